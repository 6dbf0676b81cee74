// What a graph canvas and its click handler tell the main window they sit in. The main window
// implements it; the canvas finds it as its top-level window, so the canvas needs no main-window header.
#pragma once

#include <wx/string.h>

class wxWindow;

class CanvasHost {
public:
    // The zoom box's text after the canvas changed its zoom itself (fit).
    virtual void SetZoomText(const wxString& text) = 0;
    // A clicked vertex or edge: the information field's text and status-bar field 0.
    virtual void ShowInformation(const wxString& information, const wxString& status) = 0;

protected:
    ~CanvasHost() = default;
};

// The main window `canvas` sits in; the application's top window when the canvas sits in another frame
// (a test's), or null when there is none. Constant time.
CanvasHost* MainWindowOf(const wxWindow* canvas);
