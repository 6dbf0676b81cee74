// The user manual "lombix-manual.pdf", which lies beside the program, and how Help › Contents finds the
// program's directory and opens the manual in the desktop's PDF viewer.
#pragma once

#include <wx/string.h>

class wxWindow;

// The file name of the manual in the program's directory.
extern const char* const MANUAL_FILE_NAME;

// The directory of the running program, without a trailing separator: the value of the environment
// variable `variableName` when that name is not empty and the variable is set and not empty; else the
// directory part of `programPath` when it is absolute; else that of `workingDirectory` joined with
// `programPath` when that file exists; else that of the first directory in "PATH" (':'-separated) that
// holds `programPath`; else an empty string. Each step looks at the file system at most once per
// directory of "PATH".
wxString wxFindAppPath(const wxString& programPath, const wxString& workingDirectory,
                       const wxString& variableName);

// The manual's path for a program started as `programPath` from `workingDirectory`.
wxString ManualPath(const wxString& programPath, const wxString& workingDirectory);

// Starts, without waiting for it, the desktop's open command for PDF files on `path`. False when the
// desktop knows no such command or no process could be started.
bool OpenPdf(const wxString& path);

// Opens the manual of the program started as `programPath`; when that does not come about, says so in a
// message box over `parent`.
void OpenManual(wxWindow* parent, const wxString& programPath);
