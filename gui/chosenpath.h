// The file a file dialog's user chose.
#pragma once

#include <wx/string.h>

class wxFileDialog;

// The full path of the chosen file. GTK gives it whole in GetPath(), also for a file picked from its
// "Recent" view or typed as a full path into another folder, where GetDirectory() is the folder shown and
// joining the two would name the wrong file. Only when GetPath() is empty (a dialog answered without being
// shown, as in the tests) are directory and file name joined.
wxString ChosenPath(const wxFileDialog& dialog);
