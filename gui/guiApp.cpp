#include "guiApp.h"

#include "graph.h"
#include "guiFrm.h"
#include "shapes/shapes.h"

#include <wx/fileconf.h>
#include <wx/msgdlg.h>

#include <clocale>
#include <locale>

// Defined here, in this order, so that their numbers are drawn before any window exists.
wxDEFINE_EVENT(EVT_CREATE_LIST, wxCommandEvent);
wxDEFINE_EVENT(EVT_ADD_GRAPH_TAB, wxCommandEvent);
wxDEFINE_EVENT(EVT_ADD_RESLIST_TAB, wxCommandEvent);

namespace {

wxString systemSettingsFile; // empty: the toolkit's system-wide file for "LOMBIX", /etc/LOMBIX.conf

// Reads `key` as a 32-bit number. False, with `value` untouched, when the entry is missing or does not
// hold a number.
bool ReadNumber(const wxConfigBase& config, const wxString& key, int* value) {
    long number;
    if (!config.Read(key, &number))
        return false;
    *value = static_cast<int>(number);
    return true;
}

// A colour stored as the three entries base + "_red", "_green" and "_blue". The parts are read only when
// the red entry exists; each missing part keeps its default.
wxColour ReadColour(const wxConfigBase& config, const wxString& base, int red, int green, int blue) {
    if (config.Exists(base + "_red")) {
        ReadNumber(config, base + "_red", &red);
        ReadNumber(config, base + "_green", &green);
        ReadNumber(config, base + "_blue", &blue);
    }
    return wxColour(red & 0xFF, green & 0xFF, blue & 0xFF);
}

// A number that is written back with its default when it cannot be read.
int ReadOrWrite(wxConfigBase& config, const wxString& key, int fallback) {
    int value;
    if (ReadNumber(config, key, &value))
        return value;
    config.Write(key, long(fallback));
    return fallback;
}

// The network reader's link to the program: the column settings of the column dialog, and a rejected
// line's message in a box over the main window, after which the load counts as failed.
void InstallReaderHost() {
    NetworkReaderHost host;
    host.settings = [] {
        const guiFrmApp& app = wxGetApp();
        ReaderSettings settings;
        settings.col_vertex1 = app.colVertex1;
        settings.col_vertex2 = app.colVertex2;
        settings.col_weight = app.colWeight;
        settings.skip_lines = app.skipLines;
        return settings;
    };
    host.report_error = [](const std::string& message) {
        guiFrmApp& app = wxGetApp();
        wxMessageDialog dialog(app.frame, wxString::FromUTF8(message), "Error", wxOK | wxCENTRE);
        dialog.ShowModal();
        app.loadOk = false;
    };
    set_network_reader_host(std::move(host));
}

} // namespace

std::unique_ptr<wxFileConfig> OpenSettings() {
    return std::make_unique<wxFileConfig>("LOMBIX", "LOMBIX", wxEmptyString, systemSettingsFile,
                                          wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
}

void SetSystemSettingsFile(const wxString& path) { systemSettingsFile = path; }

guiFrmApp::guiFrmApp()
    : frame(nullptr), graph(nullptr), loadOk(false), modIsQLV(true), colorSelV(0, 190, 0),
      colorDeSelV(0, 255, 0), fontSize(6), lineWidth(2), colVertex1(1), colVertex2(2), colWeight(3),
      skipLines(0) {}

// The reader must not reach an application object that is gone.
guiFrmApp::~guiFrmApp() { set_network_reader_host(NetworkReaderHost()); }

bool guiFrmApp::OnInit() {
    // Numbers are read and written the same way on every desktop: the C++ library's global locale, and
    // with it the C library's, is the classic "C".
    std::locale::global(std::locale::classic());
    std::setlocale(LC_NUMERIC, "C");

    ShapesInitialize();

    // Before the main window: its load button is labelled for the usage mode.
    LoadConfig();
    InstallReaderHost();

    frame = new guiFrm(nullptr, 1, "Lombix Interaction Search", wxDefaultPosition, wxDefaultSize,
                       wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX |
                           wxRESIZE_BORDER);
    SetTopWindow(frame);
    frame->Show(true);

    // The base class's OnInit would parse the command line; the program takes no arguments.
    return true;
}

int guiFrmApp::OnExit() { return 0; }

void guiFrmApp::LoadConfig() {
    const std::unique_ptr<wxFileConfig> config = OpenSettings();

    int mode;
    if (ReadNumber(*config, "General/modIsQLV", &mode)) {
        modIsQLV = mode != 0;
    } else {
        modIsQLV = true;
        config->Write("General/modIsQLV", true);
    }
    colorSelV = ReadColour(*config, "General/colorSelV", 0, 190, 0);
    colorDeSelV = ReadColour(*config, "General/colorDeSelV", 0, 255, 0);
    lineWidth = ReadOrWrite(*config, "General/lineWidth", 2);
    fontSize = ReadOrWrite(*config, "General/fontSize", 6);
}
