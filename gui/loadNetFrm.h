// The column dialog of a network load: which columns of the file hold the two vertex names and the
// probability or weight, and how many leading lines to ignore. The main window creates one, hidden, and
// shows it modally for every load; it keeps the texts typed last.
#pragma once

#include <wx/dialog.h>

#include <memory>

class Graph;
class wxSizer;
class wxStaticBox;
class wxTextCtrl;

class loadNetFrm : public wxDialog {
public:
    loadNetFrm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style);
    ~loadNetFrm() override;

    // Builds the fields, their labels and the OK / Cancel row, and fits the dialog to them.
    void CreateLoadNetControls();

    // Stores the four numbers into the application's column settings (read like `atoi`: no range check,
    // a text without a leading number is 0), marks the load as confirmed and hides the dialog, which ends
    // its modal loop.
    void OnBtnOKClick(wxCommandEvent& event);
    // Hides the dialog; the settings stay and the typed texts remain in the fields. The close box and
    // Escape arrive here too.
    void OnBtnCancelClick(wxCommandEvent& event);
    // Hides the dialog. Bound to nothing: a close request reaches OnBtnCancelClick.
    void loadNetFrmClose(wxCloseEvent& event);

    wxSizer* buttonRow; // OK and Cancel
    wxTextCtrl* edt_ColVertex1;
    wxTextCtrl* edt_ColVertex2;
    wxTextCtrl* edt_ColWeight;
    wxTextCtrl* edt_SkipLines;
    wxStaticBox* columnBox; // around the column grid
    wxStaticBox* skipBox;   // around the skipped-lines row

private:
    wxDECLARE_EVENT_TABLE();
};

// Reads the network file at `path` as both network loads do (the Load Network command and a result
// list's load): with the application's column settings and skipped lines, weights as they are when
// `weightsGiven`, probabilities otherwise; a file that cannot be opened reads as empty. Null when the
// reader stopped at a bad line (it has shown its message) or the network has no vertex, after the
// message "Graph is empty" with the icon `emptyStyle`, without a parent window. Linear in the file.
std::unique_ptr<Graph> read_network_file(const wxString& path, bool weightsGiven, long emptyStyle);
