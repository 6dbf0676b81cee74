/*
 * Builds the column dialog and, on OK, copies its four fields into the application object, where a
 * later load finds them. The same object carries the flag `loadOk`, which has two uses here: OK
 * sets it to confirm the dialog, and read_network_file sets it again before parsing and tests it
 * afterwards.
 */
#include "loadNetFrm.h"

#include "graph.h"
#include "guiApp.h"
#include "util.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>

namespace {

// These lie below the range wxWidgets keeps for its stock ids, so they cannot clash with wxID_OK
// or wxID_CANCEL in the same dialog.
enum {
    ID_EDT_COLVERTEX1 = 1001,
    ID_EDT_COLVERTEX2 = 1002,
    ID_EDT_COLWEIGHT = 1003,
    ID_EDT_SKIPLINES = 1004,
    ID_COLUMNBOX = 1005,
    ID_SKIPBOX = 1006,
};

wxStaticText* NewLabel(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

// There is no validator, so the field accepts any text; it becomes a number only when OK is
// clicked.
wxTextCtrl* NewNumberField(wxWindow* parent, wxWindowID id, const wxString& name, const wxString& text) {
    return new wxTextCtrl(parent, id, text, wxDefaultPosition, wxSize(50, -1), 0, wxDefaultValidator, name);
}

int FieldNumber(const wxTextCtrl* field) { return parse_int(field->GetValue().utf8_string()); }

} // namespace

wxBEGIN_EVENT_TABLE(loadNetFrm, wxDialog)
    EVT_BUTTON(wxID_OK, loadNetFrm::OnBtnOKClick)
    EVT_BUTTON(wxID_CANCEL, loadNetFrm::OnBtnCancelClick)
wxEND_EVENT_TABLE()

loadNetFrm::loadNetFrm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style) {
    // The base was default-constructed, so the window exists only after Create; the controls need
    // it as their parent.
    Create(parent, id, title, pos, size, style, "dialog");
    CreateLoadNetControls();
}

loadNetFrm::~loadNetFrm() = default;

void loadNetFrm::CreateLoadNetControls() {
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer);
    SetAutoLayout(true);

    columnBox = new wxStaticBox(this, ID_COLUMNBOX, wxEmptyString);
    auto* columnSizer = new wxStaticBoxSizer(columnBox, wxVERTICAL);
    topSizer->Add(columnSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    columnSizer->Add(NewLabel(columnBox, "Please define in which columns the required data is stored!"), 0,
                     wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    // One heading row and three field rows. The sizer fills row by row, so the blank label is what
    // puts "Column" above the fields.
    auto* grid = new wxFlexGridSizer(4, 2, 0, 30);
    columnSizer->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    grid->Add(NewLabel(columnBox, " "), 0, wxEXPAND | wxALL, 2);
    grid->Add(NewLabel(columnBox, "Column"), 0, wxEXPAND | wxALL, 2);
    // `field` is the address of a dialog member: the loop stores each new control through it, and
    // OnBtnOKClick reads the controls from those members.
    struct Row {
        const char* label;
        wxTextCtrl** field;
        wxWindowID id;
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"Vertex 1", &edt_ColVertex1, ID_EDT_COLVERTEX1, "edt_ColVertex1", "1"},
        {"Vertex 2", &edt_ColVertex2, ID_EDT_COLVERTEX2, "edt_ColVertex2", "2"},
        {"Probability / Weight", &edt_ColWeight, ID_EDT_COLWEIGHT, "edt_ColWeight", "3"},
    };
    for (const Row& row : rows) {
        grid->Add(NewLabel(columnBox, row.label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        *row.field = NewNumberField(columnBox, row.id, row.name, row.text);
        grid->Add(*row.field, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 2);
    }

    skipBox = new wxStaticBox(this, ID_SKIPBOX, wxEmptyString);
    auto* skipSizer = new wxStaticBoxSizer(skipBox, wxVERTICAL);
    topSizer->Add(skipSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 3);
    auto* skipRow = new wxBoxSizer(wxHORIZONTAL);
    skipSizer->Add(skipRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    skipRow->Add(NewLabel(skipBox, "Ignore the first"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    edt_SkipLines = NewNumberField(skipBox, ID_EDT_SKIPLINES, "edt_SkipLines", "0");
    skipRow->Add(edt_SkipLines, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    skipRow->Add(NewLabel(skipBox, "line(s) of the file."), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    // The buttons get the ids wxID_OK and wxID_CANCEL, which the event table binds to the
    // handlers.
    buttonRow = CreateButtonSizer(wxOK | wxCANCEL);
    topSizer->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    Fit();
}

void loadNetFrm::OnBtnOKClick(wxCommandEvent&) {
    guiFrmApp& app = wxGetApp();
    app.colVertex1 = FieldNumber(edt_ColVertex1);
    app.colVertex2 = FieldNumber(edt_ColVertex2);
    app.colWeight = FieldNumber(edt_ColWeight);
    app.skipLines = FieldNumber(edt_SkipLines);
    // Cancel leaves this flag untouched, so it tells OK from Cancel only if it was false before
    // the dialog opened.
    app.loadOk = true;
    Show(false);
}

void loadNetFrm::OnBtnCancelClick(wxCommandEvent&) { Show(false); }

void loadNetFrm::loadNetFrmClose(wxCloseEvent&) { Show(false); }

std::unique_ptr<Graph> read_network_file(const wxString& path, bool weightsGiven, long emptyStyle) {
    guiFrmApp& app = wxGetApp();
    std::ifstream in(path.fn_str());
    // Must precede the constructor, which has no return value and reports a bad line by clearing
    // the flag; a false left by an earlier load would otherwise reject a good file.
    app.loadOk = true;
    auto network = std::make_unique<Graph>(in, weightsGiven);
    // Tested before the vertex count, so a bad line does not bring up the "Graph is empty" message
    // as well.
    if (!app.loadOk)
        return nullptr;
    if (network->num_vertices() == 0) {
        wxMessageDialog message(nullptr, "Error while loading graph!\nGraph is empty.\nLoading aborted.",
                                "Error", emptyStyle);
        message.ShowModal();
        return nullptr;
    }
    return network;
}
