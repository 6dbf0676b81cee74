// The application object: start-up, the user settings and the state every window reaches through
// wxGetApp(): the main window, the current network and the network-load settings.
#pragma once

#include <wx/app.h>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class Graph;
class guiFrm;
class wxFileConfig;

class guiFrmApp : public wxApp {
public:
    guiFrmApp();
    ~guiFrmApp() override;

    // Sets the classic locale, reads the settings and shows the main window. Always true.
    bool OnInit() override;
    int OnExit() override;

    // Reads the nine settings of the group "General" into the fields below. The mode, the line width
    // and the font size are written back with their defaults when they cannot be read; the colours never
    // are. No value is range-checked: colour parts keep their low 8 bits.
    void LoadConfig();

    guiFrm* frame; // the main window; set once by OnInit
    Graph* graph;  // the current network, null until the first load
    // Every network that has been current, and every one read for a loaded result list, oldest first.
    // A search and its result list keep pointing to the network they were made from, so none is freed
    // while the program runs.
    std::vector<std::unique_ptr<Graph>> networks;
    wxString networkFile; // path last chosen in the network load's file dialog
    bool loadOk;          // cleared by the network reader when it rejects a line
    bool modIsQLV;        // true: "Quelvar" (probabilities), false: "Minimum Path Search" (weights)
    wxColour colorSelV;   // fill of the vertices of the path shown
    wxColour colorDeSelV; // fill of every other vertex
    int fontSize;         // vertex label size in points at zoom 1.0
    int lineWidth;        // edge pen width in pixels
    // Network file columns (1-based) and leading lines to skip. Set by the column dialog, kept for the
    // run only.
    int colVertex1;
    int colVertex2;
    int colWeight;
    int skipLines;
};

wxDECLARE_APP(guiFrmApp);

// A new handle on the settings store: the per-user file ~/.LOMBIX, which receives every write, over the
// system-wide file /etc/LOMBIX.conf, which is only read and whose values the per-user ones shadow.
// Written values reach the disk when the handle is destroyed. Build one for each use; it is never
// installed as the toolkit's global configuration object.
std::unique_ptr<wxFileConfig> OpenSettings();

// Points OpenSettings at another system-wide file (tests); an empty path restores /etc/LOMBIX.conf.
void SetSystemSettingsFile(const wxString& path);

// Events the search thread posts to the main window and to the newest result list, as command events
// with id 0 and no payload.
wxDECLARE_EVENT(EVT_CREATE_LIST, wxCommandEvent);
wxDECLARE_EVENT(EVT_ADD_GRAPH_TAB, wxCommandEvent);
wxDECLARE_EVENT(EVT_ADD_RESLIST_TAB, wxCommandEvent);
