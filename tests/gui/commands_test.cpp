// The main window's view and help commands: the zoom box after a fit, hiding and showing the panes,
// finding the program's directory, opening the manual and the About box.
#include "app_frame_testing.h"
#include "view_testing.h"

#include "graphcanvas.h"
#include "guiApp.h"
#include "guiFrm.h"
#include "manual.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/mimetype.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace {

// Sets an environment variable for the lifetime of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class CommandsTest : public AppFrameTest {
protected:
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frm->GetEventHandler()->ProcessEvent(event);
    }
};

// A fit that zooms beyond the last item leaves Zoom In and Zoom Out nothing to choose; choosing an item
// in the box zooms to it again.
TEST_F(CommandsTest, ZoomBoxAfterAFitBeyondTheItems) {
    Command(302); // Add Graph Tab
    ASSERT_EQ(frm->graphCanvases.size(), 1u);
    GraphCanvas* canvas = frm->graphCanvases[0];
    GraphDiagram* diagram = frm->graphDiagrams[0].get();
    ASSERT_TRUE(PumpUntil([&] { return canvas->GetSize().x > 200; }));
    Graph network = NetworkFrom("A B 0.9\n");
    Agraph_t* layout = diagram->content.ComputeLayout(network, {0, 1}, {0, 0, 0});
    diagram->modIsQLV = true;
    canvas->DrawGraph(layout, &network);
    ReleaseLayout(layout);

    Command(306); // Zoom fit
    const float fitted = diagram->zoom;
    ASSERT_GT(fitted, 2.2f) << "two vertices fill the tab only when enlarged";
    const wxString text = frm->cbx_Zoom->GetValue();
    EXPECT_EQ(text, wxString::Format("%6.2f%%", fitted * 100.0));
    const int selection = frm->cbx_Zoom->GetSelection();
    for (int command : {307, 308}) {
        Command(command);
        EXPECT_EQ(frm->cbx_Zoom->GetValue(), text) << command;
        EXPECT_EQ(frm->cbx_Zoom->GetSelection(), selection) << command;
        EXPECT_FLOAT_EQ(diagram->zoom, fitted) << command;
    }

    frm->cbx_Zoom->SetSelection(4);
    wxCommandEvent choose(wxEVT_COMBOBOX, 309);
    choose.SetEventObject(frm->cbx_Zoom);
    frm->GetEventHandler()->ProcessEvent(choose);
    EXPECT_FLOAT_EQ(diagram->zoom, 0.5f);
    EXPECT_EQ(Utf8(frm->cbx_Zoom->GetValue()), "50%");
}

// Each split command hides its pane and shows it again at the sash position it had; the ticks of the
// menu items are the toolkit's, not the handlers'.
TEST_F(CommandsTest, SplitsHideAndRestoreTheirPanes) {
    ASSERT_TRUE(
        PumpUntil([&] { return frm->resultPanel->GetSize().y > 1 && frm->paramPanel->GetSize().x > 1; }));
    PumpEvents(100);
    struct Case {
        const char* what;
        int command;
        wxSplitterWindow* splitter;
        wxWindow* hidden;
        wxWindow* kept;
        int sash;
        wxSplitMode mode;
    };
    const Case cases[] = {
        {"left/right", 108, frm->splitterLR, frm->paramPanel, frm->graphPanel, 240, wxSPLIT_VERTICAL},
        {"top/bottom", 109, frm->splitterTB, frm->resultPanel, frm->splitterLR,
         frm->splitterTB->GetSize().y - 200, wxSPLIT_HORIZONTAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.splitter->SetSashPosition(c.sash, true);
        PumpEvents(50);
        ASSERT_EQ(c.splitter->GetSashPosition(), c.sash);
        const bool ticked = frm->GetMenuBar()->IsChecked(c.command);
        for (int round = 0; round < 2; ++round) {
            Command(c.command);
            PumpEvents(50);
            EXPECT_FALSE(c.splitter->IsSplit());
            EXPECT_FALSE(c.hidden->IsShown());
            EXPECT_EQ(c.splitter->GetWindow1(), c.kept);

            Command(c.command);
            PumpEvents(50);
            EXPECT_TRUE(c.splitter->IsSplit());
            EXPECT_TRUE(c.hidden->IsShown());
            EXPECT_EQ(c.splitter->GetSplitMode(), c.mode);
            EXPECT_EQ(c.splitter->GetSashPosition(), c.sash) << "round " << round;
            if (c.mode == wxSPLIT_VERTICAL) {
                EXPECT_EQ(c.splitter->GetWindow1(), c.hidden);
                EXPECT_EQ(c.splitter->GetWindow2(), c.kept);
            } else {
                EXPECT_EQ(c.splitter->GetWindow1(), c.kept);
                EXPECT_EQ(c.splitter->GetWindow2(), c.hidden);
            }
        }
        EXPECT_EQ(frm->GetMenuBar()->IsChecked(c.command), ticked);
    }
}

TEST(FindAppPath, Cases) {
    TempDir dir;
    const std::string root = dir.path().string();
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::create_directories(dir.path() / "onpath");
    WriteFile(dir.path() / "bin" / "lombix", "");
    WriteFile(dir.path() / "onpath" / "lombix-probe", "");
    ScopedEnv path("PATH", "/nonexistent-dir:" + root + "/onpath:/usr/bin");
    ScopedEnv home("LOMBIX_TEST_HOME_DIR", "/opt/lombix-from-variable");
    ScopedEnv empty("LOMBIX_TEST_EMPTY", "");

    struct Case {
        const char* what;
        std::string program, cwd, variable;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute", "/usr/local/bin/lombix", root, "", "/usr/local/bin"},
        {"relative, in the working directory", "bin/lombix", root, "", root + "/bin"},
        {"relative with a dot", "./bin/lombix", root, "", root + "/bin"},
        {"working directory with its separator", "bin/lombix", root + "/", "", root + "/bin"},
        {"found through PATH", "lombix-probe", "/", "", root + "/onpath"},
        {"nowhere", "lombix-nowhere", root, "", ""},
        {"variable first", "/usr/local/bin/lombix", root, "LOMBIX_TEST_HOME_DIR",
         "/opt/lombix-from-variable"},
        {"empty variable ignored", "bin/lombix", root, "LOMBIX_TEST_EMPTY", root + "/bin"},
        {"unset variable ignored", "/usr/local/bin/lombix", root, "LOMBIX_TEST_UNSET", "/usr/local/bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(wxFindAppPath(c.program, c.cwd, c.variable)), c.expected) << c.what;

    EXPECT_EQ(Utf8(ManualPath("/usr/local/bin/lombix", root)), "/usr/local/bin/lombix-manual.pdf");
    EXPECT_EQ(Utf8(ManualPath("lombix-nowhere", root)), "/lombix-manual.pdf");
}

// The desktop's file types as they are read from a data directory of the test's own: with `viewer`, one
// program is registered to open PDF files; without, nothing is. The real desktop's types come back
// afterwards.
class DesktopTypes {
public:
    explicit DesktopTypes(const std::filesystem::path& viewer = {}) {
        const std::filesystem::path share = dir_.path() / "share";
        std::filesystem::create_directories(share / "mime");
        std::filesystem::create_directories(share / "applications");
        std::filesystem::create_directories(dir_.path() / "none");
        if (!viewer.empty()) {
            WriteFile(share / "mime" / "globs", "application/pdf:*.pdf\n");
            WriteFile(share / "applications" / "lombix-test-viewer.desktop",
                      "[Desktop Entry]\nType=Application\nName=Test viewer\nExec=" + viewer.string() +
                          " %f\nMimeType=application/pdf;\n");
            WriteFile(share / "applications" / "defaults.list",
                      "[Default Applications]\napplication/pdf=lombix-test-viewer.desktop\n");
        }
        dataHome_.emplace("XDG_DATA_HOME", share.string());
        dataDirs_.emplace("XDG_DATA_DIRS", (dir_.path() / "none").string());
        Reload();
    }
    ~DesktopTypes() {
        dataDirs_.reset();
        dataHome_.reset();
        Reload();
    }
    DesktopTypes(const DesktopTypes&) = delete;
    DesktopTypes& operator=(const DesktopTypes&) = delete;

private:
    static void Reload() {
        wxTheMimeTypesManager->ClearData();
        wxTheMimeTypesManager->Initialize();
    }

    TempDir dir_;
    std::optional<ScopedEnv> dataHome_;
    std::optional<ScopedEnv> dataDirs_;
};

// Where Help › Contents looks for the manual: beside the program, here the test executable.
std::string ExpectedManualPath() {
    const wxString program = wxTheApp->argv[0];
    wxFileName name(program);
    name.MakeAbsolute();
    return Utf8(name.GetPath() + "/lombix-manual.pdf");
}

TEST_F(CommandsTest, ContentsWithoutAViewer) {
    DesktopTypes types;
    ShownMessage shown;
    wxTEST_DIALOG(Command(112), ExpectMessage(&shown));
    EXPECT_EQ(shown.text,
              "An error occured while opening the manual.\nTry to open the file lombix-manual.pdf in a "
              "pdf-viewer.");
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.style & (wxOK | wxICON_EXCLAMATION), wxOK | wxICON_EXCLAMATION);
}

// A viewer registered for PDF files is started, without waiting for it, on the manual's path.
TEST_F(CommandsTest, ContentsStartsTheViewer) {
    // The toolkit reads the desktop's entries in lower case, the viewer's path included.
    const std::filesystem::path viewerDir = std::filesystem::temp_directory_path() /
                                            ("lombix-viewer-" + std::to_string(getpid()));
    std::filesystem::create_directories(viewerDir);
    struct Remove {
        std::filesystem::path dir;
        ~Remove() { std::filesystem::remove_all(dir); }
    } removeViewer{viewerDir};
    const std::filesystem::path viewer = viewerDir / "viewer";
    const std::filesystem::path opened = dir.path() / "opened.txt";
    WriteFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened.string() + ".part'\nmv '" +
                          opened.string() + ".part' '" + opened.string() + "'\n");
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    DesktopTypes types(viewer);

    Command(112); // any message box would fail the test
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(opened); }, 5000)) << "the viewer did not run";
    EXPECT_EQ(ReadFile(opened), ExpectedManualPath() + "\n");
}

TEST_F(CommandsTest, About) {
    ShownMessage shown;
    wxTEST_DIALOG(Command(113), ExpectMessage(&shown));
    const std::string head = "Lombix Interaction Search 1.0\nApril 15, 2007\n\n";
    ASSERT_EQ(shown.text.substr(0, head.size()), head);
    const std::string credits = shown.text.substr(head.size());
    EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), 1) << "two lines of credits: " << credits;
    EXPECT_EQ(credits.find('@'), std::string::npos) << "no address";
    EXPECT_EQ(shown.caption, "About LOMBIX");
    EXPECT_EQ(shown.style & (wxOK | wxICON_INFORMATION), wxOK | wxICON_INFORMATION);
}

} // namespace

namespace {

bool IsTopLevel(const wxWindow* window) {
    for (const wxWindow* w : wxTopLevelWindows)
        if (w == window)
            return true;
    return false;
}

// With no search, File › Exit and the close box ask nothing (any dialog would fail the test) and take the
// main window and its column dialog, which has no parent, along.
TEST(Leaving, WithoutASearchAsksNothing) {
    for (const bool exit : {true, false}) {
        SCOPED_TRACE(exit ? "File › Exit" : "close box");
        guiFrm* frm = NewMainWindow();
        frm->Show();
        PumpEvents(50);
        wxWindow* columns = frm->loadNetDialog;
        ASSERT_TRUE(IsTopLevel(columns));
        if (exit) {
            wxCommandEvent command(wxEVT_MENU, wxID_EXIT);
            frm->GetEventHandler()->ProcessEvent(command);
        } else {
            EXPECT_TRUE(frm->Close());
        }
        EXPECT_TRUE(PumpUntil([&] { return !IsTopLevel(frm) && !IsTopLevel(columns); }));
    }
}

} // namespace
