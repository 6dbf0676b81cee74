// Test main of the shape library: a plain toolkit application object on the virtual display. Listing the
// tests (as CTest's discovery does at build time, without a display) does not start the toolkit.
#include <wx/app.h>
#include <wx/init.h>

#include <gtest/gtest.h>

namespace {

// A failed toolkit assertion would otherwise open a message box and stop the run.
void fail_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg) {
    ADD_FAILURE() << "toolkit assertion " << cond.utf8_string() << " (" << msg.utf8_string() << ") in "
                  << func.utf8_string() << " at " << file.utf8_string() << ":" << line;
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit: is there a display?\n");
        return 1;
    }
    wxSetAssertHandler(fail_on_assert);
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
