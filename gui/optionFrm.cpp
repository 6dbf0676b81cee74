/*
 * Lets the user edit the usage mode and drawing settings, with the controls themselves holding the
 * pending values until OK. Building the controls ends by loading the application's values into
 * them, and a colour click changes just a button's background. OK first compares the mode with the
 * current one and resets the main window if they differ, then puts each value into both the
 * application object and the settings file. Cancel needs no undo, because the pending values
 * vanish with the controls.
 */
#include "optionFrm.h"

#include "guiApp.h"
#include "guiFrm.h"
#include "util.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/fileconf.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The event table tells the two colour buttons apart from other controls by these ids, so they
// must differ from each other and from the stock OK and Cancel ids.
enum {
    ID_RBX_SOFTWAREUSAGE = 1001,
    ID_COLORSBOX = 1002,
    ID_BTN_COLORSELV = 1003,
    ID_BTN_COLORDESELV = 1004,
    ID_MISCBOX = 1005,
    ID_EDT_LINEWIDTH = 1006,
    ID_EDT_FONTSIZE = 1007,
};

wxStaticText* NewLabel(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
}

// The button has no text because its background colour is its content; the fixed size keeps it
// visible as a swatch.
wxButton* NewColourButton(wxWindow* parent, wxWindowID id) {
    return new wxButton(parent, id, wxEmptyString, wxDefaultPosition, wxSize(50, 20), 0);
}

wxTextCtrl* NewNumberField(wxWindow* parent, wxWindowID id) {
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(50, -1), 0);
}

// Read like `atoi`: leading blanks, a sign, the digits up to the first other character; 0 without any.
int FieldNumber(const wxTextCtrl* field) { return parse_int(field->GetValue().utf8_string()); }

// Splits a colour into three integer keys, since each entry holds one number: the base
// "General/colorSelV" gives "General/colorSelV_red", "_green" and "_blue". Alpha is not stored, so
// a colour keeps only its three channels in the file.
void WriteColour(wxConfigBase& config, const wxString& base, const wxColour& colour) {
    config.Write(base + "_red", long(colour.Red()));
    config.Write(base + "_green", long(colour.Green()));
    config.Write(base + "_blue", long(colour.Blue()));
}

// The main window as a new usage mode leaves it: the load button names what is loaded in that mode, and
// no network file is chosen, so Search and the parameters wait for the next load.
void ShowUsageMode(guiFrm* frame, bool probabilities) {
    // Without a main window there is nothing to reset; the caller has stored the new mode already.
    if (!frame)
        return;
    if (probabilities) {
        frame->btn_LoadGraph->SetLabel("Load Network");
        frame->btn_LoadGraph->SetToolTip("Loads the network file to be searched in");
    } else {
        frame->btn_LoadGraph->SetLabel("Load Graph");
        frame->btn_LoadGraph->SetToolTip("Loads the graph file to be searched in");
    }
    frame->edt_GraphFile->Clear();
    frame->btn_SearchPaths->Disable();
    frame->EnableParameters(false);
    // The button takes the width of its new label.
    frame->mainPageSizer->Layout();
}

} // namespace

wxBEGIN_EVENT_TABLE(optionFrm, wxDialog)
    EVT_BUTTON(wxID_OK, optionFrm::OnBtnOKClick)
    EVT_BUTTON(wxID_CANCEL, optionFrm::OnBtnCancelClick)
    EVT_BUTTON(ID_BTN_COLORSELV, optionFrm::OnBtnColorClick)
    EVT_BUTTON(ID_BTN_COLORDESELV, optionFrm::OnBtnColorClick)
wxEND_EVENT_TABLE()

optionFrm::optionFrm(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style, "dialog");
    CreateOptionControls();
}

optionFrm::~optionFrm() = default;

void optionFrm::CreateOptionControls() {
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer);
    SetAutoLayout(true);

    const wxString modes[] = {"Quelvar", "Minimum Path Search"};
    // The order of `modes` carries meaning: index 0 stands for modIsQLV being true and index 1 for
    // false, both when the box is filled and when OK reads it. Reordering the texts alone would
    // swap the modes.
    rbx_SoftwareUsage = new wxRadioBox(this, ID_RBX_SOFTWAREUSAGE, "Software usage", wxDefaultPosition,
                                       wxDefaultSize, 2, modes, 0, wxRA_SPECIFY_COLS);
    topSizer->Add(rbx_SoftwareUsage, 0, wxEXPAND | wxALL, 5);

    colorsBox = new wxStaticBox(this, ID_COLORSBOX, "Colors");
    auto* colorsSizer = new wxStaticBoxSizer(colorsBox, wxVERTICAL);
    topSizer->Add(colorsSizer, 0, wxEXPAND | wxALL, 5);
    auto* colorsGrid = new wxFlexGridSizer(2, 2, 0, 30);
    colorsSizer->Add(colorsGrid, 0, wxALL, 5);
    colorsGrid->Add(NewLabel(colorsBox, "Vertex color for selected path"), 0, wxEXPAND | wxALL, 2);
    btn_ColorSelV = NewColourButton(colorsBox, ID_BTN_COLORSELV);
    colorsGrid->Add(btn_ColorSelV, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    colorsGrid->Add(NewLabel(colorsBox, "Color for the other vertices"), 0, wxEXPAND | wxALL, 2);
    btn_ColorDeSelV = NewColourButton(colorsBox, ID_BTN_COLORDESELV);
    colorsGrid->Add(btn_ColorDeSelV, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    miscBox = new wxStaticBox(this, ID_MISCBOX, "Miscellaneous");
    auto* miscSizer = new wxStaticBoxSizer(miscBox, wxVERTICAL);
    topSizer->Add(miscSizer, 0, wxEXPAND | wxALL, 5);
    // Unlike the flexible grid above, this one gives all its cells the same size, so labels and
    // fields share the width equally.
    auto* miscGrid = new wxGridSizer(2, 2, 0, 30);
    miscSizer->Add(miscGrid, 1, wxEXPAND | wxALL, 5);
    miscGrid->Add(NewLabel(miscBox, "Line width"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    edt_LineWidth = NewNumberField(miscBox, ID_EDT_LINEWIDTH);
    miscGrid->Add(edt_LineWidth, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 2);
    miscGrid->Add(NewLabel(miscBox, "Font size"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    edt_FontSize = NewNumberField(miscBox, ID_EDT_FONTSIZE);
    miscGrid->Add(edt_FontSize, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 2);

    buttonRow = CreateButtonSizer(wxOK | wxCANCEL);
    topSizer->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    Fit();

    // The settings can be loaded only now that the controls exist. OK reads the same controls
    // back, so a value nobody touches returns to the application as it was.
    const guiFrmApp& app = wxGetApp();
    rbx_SoftwareUsage->SetSelection(app.modIsQLV ? 0 : 1);
    btn_ColorSelV->SetBackgroundColour(app.colorSelV);
    btn_ColorDeSelV->SetBackgroundColour(app.colorDeSelV);
    edt_LineWidth->SetValue(wxString::Format("%d", app.lineWidth));
    edt_FontSize->SetValue(wxString::Format("%d", app.fontSize));
}

// One handler serves both colour buttons and finds out from the event which of them was clicked.
void optionFrm::OnBtnColorClick(wxCommandEvent& event) {
    auto* button = dynamic_cast<wxButton*>(event.GetEventObject());
    // If the event carries no button object, the id decides, and any id other than that of the
    // second button selects the first.
    if (!button)
        button = event.GetId() == ID_BTN_COLORDESELV ? btn_ColorDeSelV : btn_ColorSelV;
    wxColourData data;
    // Starts the colour dialog from the pending colour, not from the application's, so a second
    // click continues from the previous choice.
    data.SetColour(button->GetBackgroundColour());
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() == wxID_OK)
        button->SetBackgroundColour(dialog.GetColourData().GetColour());
}

void optionFrm::OnBtnOKClick(wxCommandEvent&) {
    guiFrmApp& app = wxGetApp();

    // Turns the radio index back into the flag: index 0 gives true, index 1 false.
    const bool probabilities = rbx_SoftwareUsage->GetSelection() == 0;
    // The main window is reset only on a real change; otherwise pressing OK after altering just a
    // colour would clear the chosen network file and disable Search.
    if (probabilities != app.modIsQLV) {
        app.modIsQLV = probabilities;
        // The network stays loaded, but its file name is gone: the next search needs a new load.
        ShowUsageMode(app.frame, probabilities);
    }

    // The configuration object belongs to this function. wxFileConfig writes its pending changes
    // when it is destroyed, so the entries reach the file at the latest when the handler returns.
    const std::unique_ptr<wxFileConfig> config = OpenSettings();
    config->Write("General/modIsQLV", app.modIsQLV);
    // The button backgrounds are the only place where the chosen colours are kept, so they must be
    // read before the dialog goes away.
    app.colorSelV = btn_ColorSelV->GetBackgroundColour();
    app.colorDeSelV = btn_ColorDeSelV->GetBackgroundColour();
    WriteColour(*config, "General/colorSelV", app.colorSelV);
    WriteColour(*config, "General/colorDeSelV", app.colorDeSelV);
    // No range check: a line width or font size of 0 or below is kept, and the drawing copes with it.
    app.lineWidth = FieldNumber(edt_LineWidth);
    app.fontSize = FieldNumber(edt_FontSize);
    config->Write("General/lineWidth", long(app.lineWidth));
    config->Write("General/fontSize", long(app.fontSize));

    // Deletion of a top-level window is deferred, so the handler can still return normally;
    // nothing may use the dialog once control is back in the event loop.
    Destroy();
}

void optionFrm::OnBtnCancelClick(wxCommandEvent&) { Destroy(); }

void optionFrm::optionFrmClose(wxCloseEvent&) { Destroy(); }
