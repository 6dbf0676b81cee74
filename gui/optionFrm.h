// The options dialog: the usage mode, the fill colours of the path vertices and of the other vertices,
// and the line width and font size of the network drawing. Edit › Options makes a new one each time and
// shows it modally; whichever way it ends, it destroys itself.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxRadioBox;
class wxSizer;
class wxStaticBox;
class wxTextCtrl;

class optionFrm : public wxDialog {
public:
    optionFrm(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
              const wxSize& size, long style);
    ~optionFrm() override;

    // Builds the controls, fits the dialog to them and fills them from the application's settings.
    void CreateOptionControls();

    // Opens the colour dialog on the clicked colour button's colour; OK there recolours the button. Nothing
    // is stored until OK.
    void OnBtnColorClick(wxCommandEvent& event);
    // Switches the main window to the chosen usage mode when it changed (the network file has to be
    // loaded again), stores all nine settings in the application object and the settings file, and
    // destroys the dialog.
    void OnBtnOKClick(wxCommandEvent& event);
    // Destroys the dialog and keeps nothing. The close box and Escape arrive here too.
    void OnBtnCancelClick(wxCommandEvent& event);
    // Destroys the dialog. Bound to nothing: a close request reaches OnBtnCancelClick.
    void optionFrmClose(wxCloseEvent& event);

    wxRadioBox* rbx_SoftwareUsage; // "Quelvar" (0) or "Minimum Path Search" (1)
    wxSizer* buttonRow;            // OK and Cancel
    wxStaticBox* colorsBox;
    wxStaticBox* miscBox;
    wxButton* btn_ColorSelV;   // its background is the colour of the path vertices
    wxButton* btn_ColorDeSelV; // its background is the colour of the other vertices
    wxTextCtrl* edt_LineWidth;
    wxTextCtrl* edt_FontSize;

private:
    wxDECLARE_EVENT_TABLE();
};
