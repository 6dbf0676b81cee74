/*
 * Turns the way the program was started into the manual's path and passes that to the desktop's
 * PDF command. The directory search returns at its first hit, and each failure on the way to the
 * viewer comes back as false, which OpenManual turns into the message box.
 */
#include "manual.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/mimetype.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <memory>

const char* const MANUAL_FILE_NAME = "lombix-manual.pdf";

wxString wxFindAppPath(const wxString& programPath, const wxString& workingDirectory,
                       const wxString& variableName) {
    // ManualPath passes an empty name, which skips this override.
    if (!variableName.empty()) {
        wxString value;
        if (wxGetEnv(variableName, &value) && !value.empty())
            return value;
    }
    if (wxIsAbsolutePath(programPath))
        return wxPathOnly(programPath);

    wxString candidate = workingDirectory;
    if (!candidate.EndsWith(wxFILE_SEP_PATH))
        candidate += wxFILE_SEP_PATH;
    candidate += programPath;
    if (wxFileExists(candidate)) {
        // Removes dot segments left by the join: "/opt/app/" and "./prog" give "/opt/app/./prog",
        // hence "/opt/app".
        wxFileName program(candidate);
        program.Normalize(wxPATH_NORM_DOTS);
        return program.GetPath();
    }

    wxPathList searchPath;
    searchPath.AddEnvList("PATH");
    const wxString found = searchPath.FindAbsoluteValidPath(programPath);
    if (!found.empty())
        return wxPathOnly(found);
    return wxString();
}

wxString ManualPath(const wxString& programPath, const wxString& workingDirectory) {
    return wxFindAppPath(programPath, workingDirectory, wxEmptyString) + wxFILE_SEP_PATH + MANUAL_FILE_NAME;
}

bool OpenPdf(const wxString& path) {
    // The caller owns the returned wxFileType, so the unique_ptr frees it on every return.
    const std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension("pdf"));
    if (!type)
        return false;
    wxString command;
    if (!type->GetOpenCommand(&command, wxFileType::MessageParameters(path, wxEmptyString)) ||
        command.empty())
        return false;
    // An asynchronous start returns 0 on failure; success says nothing about whether the viewer
    // could show the file.
    return wxExecute(command, wxEXEC_ASYNC) != 0;
}

void OpenManual(wxWindow* parent, const wxString& programPath) {
    if (OpenPdf(ManualPath(programPath, wxGetCwd())))
        return;
    wxMessageBox("An error occured while opening the manual.\nTry to open the file lombix-manual.pdf in a "
                 "pdf-viewer.",
                 "Error", wxOK | wxICON_EXCLAMATION, parent);
}
