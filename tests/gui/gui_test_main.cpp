// The main of every GUI test executable: a temporary HOME and system-wide settings file, the application
// started as the program starts it, then the tests.
#include "gui_testing.h"

#include "guiApp.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

wxIMPLEMENT_APP_NO_MAIN(guiFrmApp);

namespace {

std::optional<TempDir> testDir;
std::filesystem::path testHome;
std::filesystem::path testSystemSettings;

// Fails the running test for every modal dialog that no wxTEST_DIALOG expects, and cancels it.
class UnexpectedDialogGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line) << "toolkit assertion " << cond.utf8_string() << " in "
                                                     << func.utf8_string() << ": " << msg.utf8_string();
}

} // namespace

const std::filesystem::path& TestHome() { return testHome; }
const std::filesystem::path& TestSystemSettings() { return testSystemSettings; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // test discovery needs no display

    // Never the real user's settings: the application reads and writes only inside this directory.
    testDir.emplace();
    testHome = testDir->path() / "home";
    testSystemSettings = testDir->path() / "LOMBIX.conf";
    std::filesystem::create_directories(testHome);
    setenv("HOME", testHome.c_str(), 1);
    SetSystemSettingsFile(testSystemSettings.string());

    wxSetAssertHandler(FailOnAssert);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit: is there a display (xvfb-run)?\n");
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler);
    UnexpectedDialogGuard guard;
    guard.Register();
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the application did not start\n");
        return 1;
    }

    const int result = RUN_ALL_TESTS();

    for (wxWindow* window : wxTopLevelWindows)
        window->Destroy();
    PumpEvents(50);
    wxTheApp->OnExit();
    guard.Unregister();
    wxEntryCleanup();
    testDir.reset();
    return result;
}
