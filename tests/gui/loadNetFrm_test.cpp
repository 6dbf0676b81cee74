// The column dialog and the Load Network command: file dialog, column dialog, the reader's messages over
// the main window, the "Graph is empty" message, and which network is current afterwards.
#include "app_frame_testing.h"

#include "graph.h"
#include "real_data.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int ID_BTN_LOADGRAPH = 1004;
constexpr int ID_MNU_LOADNETWORK = 102;

using Texts = ExpectColumns::Texts;

// Drives Load Network through its dialogs and compares application state before and after. Load
// covers the runs that succeed and LoadWithMessage those that end in a message box. Now takes a
// snapshot, so a test can copy it, change the one field it expects to move and compare the whole.
class LoadNetworkTest : public AppFrameTest {
protected:
    // Returns the full path, because the same string is later typed into the file dialog and
    // compared with networkFile.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = dir.path() / name;
        WriteFile(path, text);
        return path;
    }

    // Load Network with `path` chosen and the column dialog confirmed with `texts`; no message expected.
    void Load(const fs::path& path, Texts texts = {}) {
        // The expectations are matched in order while the click is handled: the file dialog first,
        // then the column dialog. An extra dialog, or an expected one that never opens, fails the
        // test. A null entry in `texts` leaves that field as it stands, and the fields keep their
        // text from one load to the next.
        wxTEST_DIALOG(Click(ID_BTN_LOADGRAPH), ExpectFileChoice(path.string()), ExpectColumns(true, texts));
    }

    // Load Network that ends in a message box; returns what it showed.
    ShownMessage LoadWithMessage(const fs::path& path, Texts texts = {}) {
        ShownMessage shown;
        // ExpectMessage writes through the pointer while the box is up, so `shown` is filled once
        // the macro has finished.
        wxTEST_DIALOG(Click(ID_BTN_LOADGRAPH), ExpectFileChoice(path.string()), ExpectColumns(true, texts),
                      ExpectMessage(&shown));
        return shown;
    }

    // The state a load may change, to show what one left alone.
    struct State {
        // Compared by address, so equality means the same network object is still current, not
        // merely one with equal contents.
        Graph* graph;
        // Reveals a rejected network that was kept in the list even though the current one did not
        // change.
        size_t networks;
        std::string networkFile;
        std::string shownFile;
        bool searchEnabled;
        bool parametersEnabled;
        // Compares member by member, so a field added to State joins the comparison by itself, but
        // Now must fill it.
        bool operator==(const State&) const = default;
    };
    State Now() const {
        const guiFrmApp& app = wxGetApp();
        // The application's file name and the text in the window are taken separately because they
        // can part: a load that is cancelled or fails moves the first and not the second.
        // IsThisEnabled gives the control's own state, whatever its parent's is.
        return {app.graph,
                app.networks.size(),
                Utf8(app.networkFile),
                Utf8(frm->edt_GraphFile->GetValue()),
                frm->btn_SearchPaths->IsThisEnabled(),
                frm->edt_Pathlength->IsThisEnabled()};
    }
};

// Collects the static texts among the direct children, in the order they were created. Text fields
// and buttons fail the cast and are left out, and texts nested deeper are not reached.
std::vector<std::string> Labels(wxWindow* parent) {
    std::vector<std::string> labels;
    for (wxWindow* child : parent->GetChildren())
        if (dynamic_cast<wxStaticText*>(child))
            labels.push_back(Utf8(child->GetLabel()));
    return labels;
}

TEST_F(LoadNetworkTest, ColumnDialogAsBuilt) {
    loadNetFrm* dialog = frm->loadNetDialog;
    ASSERT_NE(dialog, nullptr);
    // Read before any load, so the values below are the ones the dialog starts with: columns 1, 2
    // and 3 and no skipped lines.
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetParent(), nullptr);
    EXPECT_EQ(dialog->GetId(), 1);
    EXPECT_EQ(Utf8(dialog->GetTitle()), "Network File Parameter");
    EXPECT_EQ(Utf8(dialog->GetName()), "dialog");
    for (long flag : {wxCAPTION, wxCLOSE_BOX, wxRESIZE_BORDER})
        EXPECT_TRUE(dialog->HasFlag(flag)) << flag;

    struct Field {
        wxTextCtrl* field;
        int id;
        const char* name;
        const char* text;
    };
    for (const Field& f : {Field{dialog->edt_ColVertex1, 1001, "edt_ColVertex1", "1"},
                           Field{dialog->edt_ColVertex2, 1002, "edt_ColVertex2", "2"},
                           Field{dialog->edt_ColWeight, 1003, "edt_ColWeight", "3"},
                           Field{dialog->edt_SkipLines, 1004, "edt_SkipLines", "0"}}) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.field->GetId(), f.id);
        EXPECT_EQ(Utf8(f.field->GetName()), f.name);
        EXPECT_EQ(Utf8(f.field->GetValue()), f.text);
        EXPECT_EQ(f.field->GetSize().x, 50);
        EXPECT_FALSE(f.field->IsMultiLine());
    }
    EXPECT_EQ(dialog->columnBox->GetId(), 1005);
    EXPECT_EQ(dialog->skipBox->GetId(), 1006);
    EXPECT_EQ(Utf8(dialog->columnBox->GetLabel()), "");
    EXPECT_EQ(Utf8(dialog->skipBox->GetLabel()), "");
    // The texts are children of the static box itself, not of the dialog, so the box is what has
    // to be searched.
    EXPECT_EQ(Labels(dialog->columnBox),
              (std::vector<std::string>{"Please define in which columns the required data is stored!", " ",
                                        "Column", "Vertex 1", "Vertex 2", "Probability / Weight"}));
    EXPECT_EQ(Labels(dialog->skipBox),
              (std::vector<std::string>{"Ignore the first", "line(s) of the file."}));
    EXPECT_NE(dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK)), nullptr);
    EXPECT_NE(dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL)), nullptr);

    // The dialog's sizer: the column box, the skip box, the button row, centred with borders 5, 3, 10.
    wxSizer* top = dialog->GetSizer();
    ASSERT_EQ(top->GetItemCount(), 3u);
    const int borders[] = {5, 3, 10};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(top->GetItem(i)->GetBorder(), borders[i]);
        // The mask drops other sizer flags; both the centring and the border on all four sides
        // must be present.
        EXPECT_EQ(top->GetItem(i)->GetFlag() & (wxALIGN_CENTER_HORIZONTAL | wxALL),
                  wxALIGN_CENTER_HORIZONTAL | wxALL);
    }
    EXPECT_EQ(top->GetItem(2)->GetSizer(), dialog->buttonRow);
    // The cast on 0 is needed: a plain 0 is also a null pointer constant, which makes the call
    // ambiguous between the overloads for an index, a window and a sizer. A plain 1 has no such
    // reading.
    auto* grid = dynamic_cast<wxFlexGridSizer*>(top->GetItem(size_t(0))->GetSizer()->GetItem(1)->GetSizer());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCols(), 2);
    EXPECT_EQ(grid->GetHGap(), 30);
    EXPECT_EQ(grid->GetVGap(), 0);
    // Eight cells in two columns make four rows: the blank text with "Column", then three
    // captions, each with its field.
    EXPECT_EQ(grid->GetItemCount(), 8u);

    dialog->Show();
    PumpUntil([&] { return dialog->IsShownOnScreen(); });
    SaveScreenshot(dialog, "column-dialog.png");
    dialog->Show(false);
}

// Sends the OK event straight to the dialog without showing it. The table follows atoi: leading
// white space and one sign are accepted, reading stops at the first character that is not a digit,
// and no digits give 0. So " -2" stores -2, "2.9" stores 2 and "- 1" stores 0.
TEST_F(LoadNetworkTest, OkStoresTheFieldsAsAtoiReadsThem) {
    struct Row {
        const char* text;
        int stored;
    };
    const Row rows[] = {{"4", 4}, {"abc", 0}, {"3x", 3},  {" -2", -2}, {"+5", 5},
                        {"", 0},  {"2.9", 2}, {"\t7", 7}, {"- 1", 0},  {"0012", 12}};
    guiFrmApp& app = wxGetApp();
    loadNetFrm* dialog = frm->loadNetDialog;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        for (wxTextCtrl* field :
             {dialog->edt_ColVertex1, dialog->edt_ColVertex2, dialog->edt_ColWeight, dialog->edt_SkipLines})
            field->SetValue(row.text);
        // Cleared for each row, so that the check below proves this OK set it and not an earlier
        // one.
        app.loadOk = false;
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(ok);
        EXPECT_TRUE(app.loadOk);
        EXPECT_EQ(app.colVertex1, row.stored);
        EXPECT_EQ(app.colVertex2, row.stored);
        EXPECT_EQ(app.colWeight, row.stored);
        EXPECT_EQ(app.skipLines, row.stored);
    }
    // Each field goes to its own setting.
    dialog->edt_ColVertex1->SetValue("4");
    dialog->edt_ColVertex2->SetValue("3");
    dialog->edt_ColWeight->SetValue("2");
    dialog->edt_SkipLines->SetValue("1");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog->GetEventHandler()->ProcessEvent(ok);
    // The rows above put one text in all four fields and would not notice two being swapped. Here
    // the four values differ from each other and from the starting 1, 2, 3, 0.
    EXPECT_EQ((std::array<int, 4>{app.colVertex1, app.colVertex2, app.colWeight, app.skipLines}),
              (std::array<int, 4>{4, 3, 2, 1}));
}

// Cancel, the close box and Escape hide the dialog and store nothing.
TEST_F(LoadNetworkTest, CancelCloseAndEscapeStoreNothing) {
    guiFrmApp& app = wxGetApp();
    loadNetFrm* dialog = frm->loadNetDialog;
    const auto cancel = [&] {
        wxCommandEvent event(wxEVT_BUTTON, wxID_CANCEL);
        dialog->GetEventHandler()->ProcessEvent(event);
    };
    const auto close = [&] { dialog->Close(); };
    const auto escape = [&] {
        // Escape arrives as a char hook event, which wxDialog turns into a press of its Cancel
        // button. The key code is set through the public member because wxKeyEvent has no setter
        // for it.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(key);
    };
    for (const auto& [how, act] : {std::pair<const char*, std::function<void()>>{"Cancel", cancel},
                                   {"close box", close},
                                   {"Escape", escape}}) {
        SCOPED_TRACE(how);
        dialog->Show();
        PumpUntil([&] { return dialog->IsShown(); });
        // Differs from the stored 1, so the checks below can tell the two apart: the field keeps 9
        // while the setting stays 1.
        dialog->edt_ColVertex1->SetValue("9");
        app.loadOk = false;
        act();
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_FALSE(app.loadOk);
        EXPECT_EQ(app.colVertex1, 1);
        EXPECT_EQ(Utf8(dialog->edt_ColVertex1->GetValue()), "9");
        // The same dialog object serves the next pass and later loads, so closing must hide it and
        // not destroy it.
        EXPECT_FALSE(dialog->IsBeingDeleted());
    }
}

TEST_F(LoadNetworkTest, LoadsTheKroganNetwork) {
    const fs::path path = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(path);
    // The starting state matters: without it, the enabled button further down would not show that
    // the load enabled it.
    ASSERT_FALSE(frm->btn_SearchPaths->IsThisEnabled());
    Load(path);
    const guiFrmApp& app = wxGetApp();
    ASSERT_NE(app.graph, nullptr);
    EXPECT_EQ(app.graph->num_vertices(), 2702u);
    EXPECT_EQ(app.graph->num_edges(), 7123u);
    // The list owns the networks; `graph` is a plain pointer to the newest entry.
    EXPECT_EQ(app.graph, app.networks.back().get());
    EXPECT_EQ(Utf8(app.networkFile), path.string());
    EXPECT_EQ(Utf8(frm->edt_GraphFile->GetValue()), path.string());
    EXPECT_EQ(frm->edt_GraphFile->GetInsertionPoint(), frm->edt_GraphFile->GetLastPosition())
        << "the field shows the end of the path, its file name";
    EXPECT_TRUE(frm->btn_SearchPaths->IsThisEnabled());
    for (wxWindow* w :
         {(wxWindow*)frm->edt_Pathlength, (wxWindow*)frm->rbt_StartSome, (wxWindow*)frm->btn_LoadEndNodeFile})
        EXPECT_TRUE(w->IsThisEnabled()) << Utf8(w->GetName());
    // Loading enables the search controls but starts no search, so there is nothing to stop yet.
    EXPECT_FALSE(frm->btn_StopSearch->IsThisEnabled());
    SaveScreenshot(frm, "network-loaded.png");
}

TEST_F(LoadNetworkTest, MenuCommandLoadsToo) {
    const fs::path path = Write("net", "A B 0.5\n");
    wxCommandEvent menu(wxEVT_MENU, ID_MNU_LOADNETWORK);
    wxTEST_DIALOG(frm->GetEventHandler()->ProcessEvent(menu), ExpectFileChoice(path.string()),
                  ExpectColumns(true));
    ASSERT_NE(wxGetApp().graph, nullptr);
    EXPECT_EQ(wxGetApp().graph->num_vertices(), 2u);
}

TEST_F(LoadNetworkTest, CancelAtTheFileDialogChangesNothing) {
    Load(Write("first", "A B 0.5\n"));
    const State before = Now();
    // With a single expectation, a column dialog that opened after the cancel would fail the test.
    wxTEST_DIALOG(Click(ID_BTN_LOADGRAPH), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_EQ(Now(), before);
}

TEST_F(LoadNetworkTest, CancelAtTheColumnDialogNotesOnlyTheFileName) {
    Load(Write("first", "A B 0.5\n"));
    const State before = Now();
    const fs::path second = Write("second", "C D 0.5\n");
    // All four differ from the settings in force, 1, 2, 3 and 0, so a value stored in spite of the
    // cancel would show.
    const Texts typed{"7", "8", "9", "10"};
    wxTEST_DIALOG(Click(ID_BTN_LOADGRAPH), ExpectFileChoice(second.string()), ExpectColumns(false, typed));
    State expected = before;
    // The application takes the file name before the column dialog is answered. The window still
    // shows the first file, as shownFile is left at its old value.
    expected.networkFile = second.string();
    EXPECT_EQ(Now(), expected);
    EXPECT_FALSE(wxGetApp().loadOk);
    const guiFrmApp& app = wxGetApp();
    EXPECT_EQ((std::array<int, 4>{app.colVertex1, app.colVertex2, app.colWeight, app.skipLines}),
              (std::array<int, 4>{1, 2, 3, 0}));

    // The next load shows what was typed, although it was cancelled.
    std::array<std::string, 4> shown;
    wxTEST_DIALOG(Click(ID_BTN_LOADGRAPH), ExpectFileChoice(second.string()),
                  ExpectColumns(false, {}, &shown));
    EXPECT_EQ(shown, (std::array<std::string, 4>{"7", "8", "9", "10"}));
}

TEST_F(LoadNetworkTest, EmptyOrMissingFileLeavesTheCurrentNetwork) {
    Load(Write("first", "A B 0.5\n"));
    const State before = Now();
    // Three ways to end with no edges: no file, nothing but comments and blank lines, and a header
    // that is skipped.
    const fs::path cases[] = {dir.path() / "no such file", Write("comments", "# only a comment\n\n   \n"),
                              Write("header", "name1 name2 p\n")};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].string());
        // Only the header case skips a line. The others type "0" explicitly, because the field
        // would otherwise keep what an earlier load left in it.
        const ShownMessage shown = LoadWithMessage(cases[i], {nullptr, nullptr, nullptr, i == 2 ? "1" : "0"});
        EXPECT_EQ(shown.text, "Error while loading graph!\nGraph is empty.\nLoading aborted.");
        EXPECT_EQ(shown.caption, "Error");
        EXPECT_EQ(shown.style, wxICON_EXCLAMATION | wxOK);
        State expected = before;
        expected.networkFile = cases[i].string();
        EXPECT_EQ(Now(), expected);
    }
}

// The reader's own message, shown over the main window by the application; the partly read network
// is discarded.
TEST_F(LoadNetworkTest, BadLineShowsTheReadersMessage) {
    Load(Write("first", "A B 0.5\n"));
    // Taken once for all rows: a failed load changes nothing in it but networkFile, so each row
    // can be compared with the same snapshot.
    const State before = Now();
    struct Row {
        const char* file;
        Texts texts;
        const char* message;
    };
    const Row rows[] = {
        {"A B 0.5\nC D 0.5\n# comment\nE F\n",
         {},
         "Error while loading graph file!\nLine 4: syntax error\nLoading aborted."},
        {"A B 0.5\nA B 1.2\n",
         {},
         "Error while loading graph file!\nLine 2: interaction probability not between 0 and 1.\nLoading "
         "aborted."},
        // A value is a number as a whole: a decimal comma or characters after the number are refused.
        {"A B 0,989\n", {}, "Error while loading graph file!\nLine 1: syntax error\nLoading aborted."},
        {"A B 0.5\nB C 0.9abc\n",
         {},
         "Error while loading graph file!\nLine 2: syntax error\nLoading aborted."},
        {"h1\nh2\nA B 0.5\nC D 0.5\nE\n",
         {nullptr, nullptr, nullptr, "2"},
         "Error while loading graph file!\nLine 5: syntax error\nLoading aborted."},
        // Letters in "Vertex 1" store column 0, which no line has. (The dialog still shows the 2 typed
        // for the row before.)
        {"\nA B 0.5\n",
         {"abc", nullptr, nullptr, "0"},
         "Error while loading graph file!\nLine 2: syntax error\nLoading aborted."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path path = Write("bad", row.file);
        const ShownMessage shown = LoadWithMessage(path, row.texts);
        EXPECT_EQ(shown.text, row.message);
        EXPECT_EQ(shown.caption, "Error");
        EXPECT_EQ(shown.style, wxOK | wxCENTRE);
        // Confirming the column dialog sets loadOk, so false here means the failed read cleared it
        // again.
        EXPECT_FALSE(wxGetApp().loadOk);
        State expected = before;
        expected.networkFile = path.string();
        EXPECT_EQ(Now(), expected);
    }
    // The last row's "abc" was stored as 0 and stays: a failed read does not bring back the
    // earlier column settings.
    EXPECT_EQ(wxGetApp().colVertex1, 0);
}

TEST_F(LoadNetworkTest, ColumnSettingsGovernTheRead) {
    // Skips the header, then reads "0.25 x A B 0.5" with vertex 1 in column 5, vertex 2 in column
    // 3 and the value in column 1. The edge therefore runs from "0.5" to "A" with 0.25.
    Load(Write("table", "source weight target\n0.25 x A B 0.5\n"), {"5", "3", "1", "1"});
    const Graph* g = wxGetApp().graph;
    ASSERT_NE(g, nullptr);
    // "0.5" comes first because vertex 1 is numbered before vertex 2; a number is accepted as a
    // name.
    EXPECT_EQ(g->vertex_names, (std::vector<std::string>{"0.5", "A"}));
    // A probability is stored as its negative natural logarithm: 0.25 becomes about 1.386. It
    // passes through float first, as the expected value does.
    EXPECT_FLOAT_EQ(g->edge_weight(0, 1), -float(std::log(double(0.25f))));
}

TEST_F(LoadNetworkTest, SecondLoadKeepsTheFirstNetworkAlive) {
    Load(Write("first", "A B 0.5\n"));
    Graph* first = wxGetApp().graph;
    const fs::path second = Write("second", "C D 0.25\nD E 0.5\n");
    Load(second);
    const guiFrmApp& app = wxGetApp();
    // Stops here if the pointer did not change, since the checks on `first` below would then be
    // about the new network.
    ASSERT_NE(app.graph, first);
    EXPECT_EQ(app.graph->num_vertices(), 3u);
    EXPECT_EQ(Utf8(frm->edt_GraphFile->GetValue()), second.string());
    // The first network is intact for whatever still refers to it.
    EXPECT_EQ(first->vertex_names, (std::vector<std::string>{"A", "B"}));
    EXPECT_FLOAT_EQ(first->edge_weight(0, 1), -float(std::log(0.5)));
    // Must come before the index below: size() is unsigned, so with fewer than two entries size()
    // - 2 would wrap to a huge number.
    ASSERT_GE(app.networks.size(), 2u);
    EXPECT_EQ(app.networks[app.networks.size() - 2].get(), first);
}

// The value column is read by the mode in force when the file is read.
TEST_F(LoadNetworkTest, UsageModeDecidesHowTheValueColumnReads) {
    guiFrmApp& app = wxGetApp();
    const fs::path path = Write("weights", "A B -3\n");
    // With the flag off the value is a plain weight and is stored unchanged, negative or not. The
    // exact comparison below holds because -3 has an exact float form.
    app.modIsQLV = false;
    Load(path);
    ASSERT_NE(app.graph, nullptr);
    EXPECT_EQ(app.graph->edge_weight(0, 1), -3.0f);

    // Weights take no decimal comma either.
    const ShownMessage comma = LoadWithMessage(Write("commas", "A B -3\nB C 1,5\n"));
    EXPECT_EQ(comma.text, "Error while loading graph file!\nLine 2: syntax error\nLoading aborted.");
    EXPECT_EQ(app.graph->edge_weight(0, 1), -3.0f); // the network of the first load

    app.modIsQLV = true;
    // The file that loaded a moment ago is now refused: with the flag on, -3 is taken as a
    // probability and falls outside 0 to 1.
    const ShownMessage shown = LoadWithMessage(path);
    EXPECT_EQ(shown.text, "Error while loading graph file!\nLine 1: interaction probability not between 0 "
                          "and 1.\nLoading aborted.");

    const fs::path probabilities = Write("probabilities", "A B 0.5\n");
    Load(probabilities);
    EXPECT_FLOAT_EQ(app.graph->edge_weight(0, 1), -float(std::log(0.5)));
}

// The close commands take the column dialog, which has no parent, along with the window.
TEST(LoadNetworkClose, ClosingTheWindowDestroysTheColumnDialog) {
    for (const bool viaMenu : {false, true}) {
        guiFrm* frm = NewMainWindow();
        // Fetched while the window exists; after the close, `frm` may no longer be dereferenced.
        loadNetFrm* dialog = frm->loadNetDialog;
        if (viaMenu) {
            wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
            frm->GetEventHandler()->ProcessEvent(exit);
        } else {
            frm->Close();
        }
        // wxWidgets puts off deleting a top-level window until the event loop is idle, so events
        // have to be pumped. Find only compares addresses, which lets the two pointers be looked
        // up even after their windows are gone.
        EXPECT_TRUE(PumpUntil([&] {
            return !wxTopLevelWindows.Find(dialog) && !wxTopLevelWindows.Find(frm);
        })) << (viaMenu ? "File > Exit" : "close box");
    }
}

} // namespace
