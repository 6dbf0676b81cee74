/*
 * Resolves a file dialog's answer to one path, returning an empty string when no file was named.
 */
#include "chosenpath.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

wxString ChosenPath(const wxFileDialog& dialog) {
    const wxString path = dialog.GetPath();
    if (!path.empty())
        return path;
    if (dialog.GetFilename().empty())
        return wxString();
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}
