// Searches run from the main window: Search, Pause, Resume and Stop, the hand-over of the paths to a new
// graph tab and a new result-list tab, the end texts, closing the window during a search, and many
// quick cycles of all of it. Long searches run on the real network with parameters that give hundreds
// of trials; the tests wait for what the window shows, never for a time.
#include "app_frame_testing.h"
#include "real_data.h"
#include "view_testing.h"

#include "paramset.h"
#include "resultlist.h"
#include "searchthread.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int ID_BTN_LOADGRAPH = 1004;
constexpr int ID_BTN_SEARCHPATHS = 1029;
constexpr int ID_BTN_STOPSEARCH = 1030;
// Long enough for anything a search or a stop waits for, also under the sanitizers.
constexpr int LONG_WAIT_MS = 120000;

using Texts = std::vector<std::string>;

class SearchTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        wxGetApp().modIsQLV = true;
    }
    void TearDown() override {
        if (!frm) {
            frm = NewMainWindow();
            wxGetApp().frame = frm;
        }
        // A search still running ends before the window goes, so that no test leaves one behind.
        if (frm && frm->searchState != 0) {
            Click(ID_BTN_STOPSEARCH);
            WaitIdle();
        }
        AppFrameTest::TearDown();
    }

    void Load(const std::filesystem::path& file) {
        wxTEST_DIALOG(Click(ID_BTN_LOADGRAPH), ExpectFileChoice(file.string()), ExpectColumns(true));
        ASSERT_TRUE(frm->btn_SearchPaths->IsEnabled()) << file;
    }
    std::filesystem::path Chain(unsigned n) {
        const auto file = dir.path() / ("chain" + std::to_string(n) + ".txt");
        WriteFile(file, ChainNetwork(n));
        return file;
    }
    void Parameters(int pathLength, int numPaths = 50) {
        frm->edt_Pathlength->SetValue(std::to_string(pathLength));
        frm->edt_NumPaths->SetValue(std::to_string(numPaths));
    }
    std::string Status() const { return Utf8(frm->statusBar->GetStatusText(1)); }
    std::string Label() const { return Utf8(frm->btn_SearchPaths->GetLabel()); }
    bool WaitIdle() {
        return PumpUntil([&] { return frm->searchState == 0; }, LONG_WAIT_MS);
    }
    // Searches and waits for the end.
    void SearchToTheEnd() {
        Click(ID_BTN_SEARCHPATHS);
        ASSERT_TRUE(WaitIdle());
        PumpEvents(20); // the new list builds its grid
    }
    // The long search on the real network: 10-vertex paths, whose final search runs well over a hundred
    // trials, started and run until it is past its pre-heating, which has found paths by then.
    void StartLongSearch() {
        const auto network = RealDataFile("yeast-krogan.txt");
        Load(network);
        Parameters(10);
        Click(ID_BTN_SEARCHPATHS);
        ASSERT_EQ(frm->searchState, 1);
        ASSERT_TRUE(PumpUntil([&] { return Status().rfind("Final search", 0) == 0; }, LONG_WAIT_MS))
            << Status();
    }
    void ExpectIdleButtons() {
        EXPECT_EQ(Label(), "Search");
        EXPECT_TRUE(frm->btn_SearchPaths->IsEnabled());
        EXPECT_FALSE(frm->btn_StopSearch->IsEnabled());
        EXPECT_EQ(frm->searchState, 0);
        EXPECT_EQ(frm->searchLink, nullptr);
    }
    // The order in which the tab events reached the window.
    void RecordTabEvents() {
        frm->Bind(EVT_ADD_GRAPH_TAB, [this](wxCommandEvent& e) {
            tabEvents.push_back("graph " + std::to_string(e.GetId()));
            e.Skip();
        });
        frm->Bind(EVT_ADD_RESLIST_TAB, [this](wxCommandEvent& e) {
            tabEvents.push_back("result list " + std::to_string(e.GetId()));
            e.Skip();
        });
    }

    Texts tabEvents;
    ScopedWorkingDirectory cwd; // for "./currentgraph.dot"
};

TEST(OverlapLimit, IsTheTruncatedShareOfThePathLength) {
    struct Case {
        double filter;
        int k;
        unsigned limit;
    };
    const Case cases[] = {{70, 8, 5},  {50, 8, 4},    {100, 8, 8}, {0, 8, 0},
                          {70, 10, 7}, {99.9, 10, 9}, {12.5, 8, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(OverlapLimit(c.filter, c.k), c.limit) << c.filter << "% of " << c.k;
}

TEST_F(SearchTest, VertexListsWarnOfUnknownAndRepeatedNames) {
    Graph network = NetworkFrom("a b 0.5\nb c 0.5\n");
    wxGetApp().graph = &network;
    for (const char* name : {"b", "zz", "b", "c"})
        frm->lbx_EndNodes->Append(name);
    testing::internal::CaptureStderr();
    const std::set<unsigned> ids = read_vertex_list(false, network);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "1: warning: unknown vertex 'zz'\n2: warning: ignoring duplicate vertex 'b'\n");
    EXPECT_EQ(ids, (std::set<unsigned>{*network.lookup_vertex("b"), *network.lookup_vertex("c")}));
    EXPECT_TRUE(read_vertex_list(true, network).empty());
}

TEST_F(SearchTest, FoundPathsArriveInANewGraphTabAndResultListTab) {
    const auto file = Chain(12);
    Load(file);
    Parameters(4);
    RecordTabEvents();
    SearchToTheEnd();

    EXPECT_EQ(tabEvents, (Texts{"graph 0", "result list 0"}));
    EXPECT_EQ(Status(), "Ready");
    ExpectIdleButtons();
    ASSERT_EQ(frm->ntbGraphs->GetPageCount(), 1u);
    ASSERT_EQ(frm->resultLists.size(), 1u);
    ResultList* list = frm->resultLists[0];
    EXPECT_EQ(list->graph, wxGetApp().graph);
    EXPECT_EQ(Utf8(list->graphFile), file.string());
    EXPECT_TRUE(list->modIsQLV);
    EXPECT_EQ(list->GetNumberCols(), 9);
    // Four-vertex sub-paths of the chain sharing at most 70 % (2 vertices): v0-v3, v2-v5, ...
    ASSERT_GE(list->GetNumberRows(), 4);
    const std::set<std::string> ends = {Utf8(list->GetCellValue(0, 1)), Utf8(list->GetCellValue(0, 4))};
    EXPECT_EQ(ends, (std::set<std::string>{"v0", "v3"}));
    EXPECT_EQ(list->lastRow, 0);
    EXPECT_EQ(frm->graphDiagrams[0]->GetCount(), 4u + 3u);

    // A second search adds a second pair of tabs and leaves the first list as it was. Its list names the
    // network that was searched, also after a load of another file was cancelled in the column dialog.
    const auto other = Chain(5);
    wxTEST_DIALOG(Click(ID_BTN_LOADGRAPH), ExpectFileChoice(other.string()), ExpectColumns(false));
    ASSERT_EQ(Utf8(wxGetApp().networkFile), other.string());
    Parameters(3);
    SearchToTheEnd();
    EXPECT_EQ(Utf8(frm->resultLists.back()->graphFile), file.string());
    EXPECT_EQ(frm->resultLists.size(), 2u);
    EXPECT_EQ(frm->resultLists[1]->GetNumberCols(), 8);
    EXPECT_EQ(list->GetNumberCols(), 9);
    EXPECT_EQ(Status(), "Ready");
}

TEST_F(SearchTest, WeightModeAndNoPaths) {
    wxGetApp().modIsQLV = false;
    Load(Chain(8));
    Parameters(3);
    SearchToTheEnd();
    ASSERT_EQ(frm->resultLists.size(), 1u);
    EXPECT_EQ(Utf8(frm->resultLists[0]->GetColLabelValue(0)), "Weight");
    EXPECT_EQ(Utf8(frm->resultLists[0]->GetColLabelValue(7)), "Max Weight");
    EXPECT_FALSE(frm->resultLists[0]->modIsQLV);

    // The chain has no simple path of 20 vertices.
    RecordTabEvents();
    Parameters(20);
    SearchToTheEnd();
    EXPECT_EQ(Status(), "No paths found!");
    EXPECT_TRUE(tabEvents.empty());
    EXPECT_EQ(frm->resultLists.size(), 1u);
    ExpectIdleButtons();

    // Only unknown start names: nothing to start from.
    Parameters(3);
    frm->rbt_StartSome->SetValue(true);
    frm->lbx_StartNodes->Append("nowhere");
    testing::internal::CaptureStderr();
    SearchToTheEnd();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "0: warning: unknown vertex 'nowhere'\n");
    EXPECT_EQ(Status(), "No paths found!");
    EXPECT_EQ(frm->resultLists.size(), 1u);
}

TEST_F(SearchTest, EightVertexPathsOfTheRealNetwork) {
    const auto network = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(network);
    const wxRect savedRect = frm->GetRect();
    frm->SetSize(0, 0, 1200, 900);
    PumpEvents(50);
    Load(network);
    Parameters(8);
    SearchToTheEnd();

    EXPECT_EQ(Status(), "Ready");
    ExpectIdleButtons();
    ASSERT_EQ(frm->resultLists.size(), 1u);
    ResultList* list = frm->resultLists[0];
    ASSERT_EQ(list->GetNumberCols(), 13);
    Texts labels;
    for (int c = 0; c < 13; ++c)
        labels.push_back(Utf8(list->GetColLabelValue(c)));
    EXPECT_EQ(labels, (Texts{"Prob", "Prot 1", "Prot 2", "Prot 3", "Prot 4", "Prot 5", "Prot 6", "Prot 7",
                             "Prot 8", "Selected", "MaxDist Con", "MaxDist Uncon", "Min Prob"}));
    EXPECT_EQ(list->GetNumberRows(), 50);
    for (int r = 0; r < list->GetNumberRows(); ++r) {
        EXPECT_EQ(Utf8(list->GetCellValue(r, 10)), "0");
        EXPECT_EQ(Utf8(list->GetCellValue(r, 11)), "0");
        EXPECT_EQ(Utf8(list->GetCellValue(r, 12)), "0.7");
    }
    // Best first.
    EXPECT_GE(std::stod(Utf8(list->GetCellValue(0, 0))), std::stod(Utf8(list->GetCellValue(49, 0))));
    const wxArrayInt selected = list->GetSelectedRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], 0);
    // The path's vertices and the edges among them.
    EXPECT_GE(frm->graphDiagrams[0]->GetCount(), 8u + 7u);

    // More rows in sight for the picture.
    frm->splitterTB->SetSashPosition(-280);
    PumpEvents(100);
    frm->graphCanvases[0]->ZoomFit();
    SaveScreenshot(frm, "search-result-krogan.png");
    frm->SetSize(savedRect);
}

TEST_F(SearchTest, PauseHoldsTheSearchAndResumeLetsItGoOn) {
    SKIP_WITHOUT_REAL_DATA(RealDataFile("yeast-krogan.txt"));
    ASSERT_NO_FATAL_FAILURE(StartLongSearch());
    Click(ID_BTN_SEARCHPATHS);
    EXPECT_EQ(Label(), "Resume");
    EXPECT_EQ(frm->searchState, 2);
    EXPECT_TRUE(frm->btn_StopSearch->IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return frm->searchLink->Held(); }, LONG_WAIT_MS));
    PumpEvents(50); // the text of the trial it holds before
    const std::string held = Status();
    PumpEvents(1000);
    EXPECT_EQ(Status(), held) << "no progress while paused";

    Click(ID_BTN_SEARCHPATHS);
    EXPECT_EQ(Label(), "Pause");
    EXPECT_EQ(frm->searchState, 1);
    EXPECT_TRUE(PumpUntil([&] { return Status() != held; }, LONG_WAIT_MS)) << "goes on after Resume";

    // Stop while running keeps what was found.
    RecordTabEvents();
    Click(ID_BTN_STOPSEARCH);
    EXPECT_FALSE(frm->btn_SearchPaths->IsEnabled());
    EXPECT_FALSE(frm->btn_StopSearch->IsEnabled());
    ASSERT_TRUE(WaitIdle());
    PumpEvents(20);
    EXPECT_EQ(tabEvents, (Texts{"graph 0", "result list 0"}));
    EXPECT_EQ(Status(), "Aborted");
    ExpectIdleButtons();
    ASSERT_EQ(frm->resultLists.size(), 1u);
    EXPECT_EQ(frm->resultLists[0]->GetNumberCols(), 15);
    EXPECT_GT(frm->resultLists[0]->GetNumberRows(), 0);
    EXPECT_GT(frm->graphDiagrams[0]->GetCount(), 0u);
}

TEST_F(SearchTest, StopWhilePausedKeepsThePathsOfTheSearchedNetwork) {
    const auto network = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(network);
    ASSERT_NO_FATAL_FAILURE(StartLongSearch());
    Graph* searched = wxGetApp().graph;
    Click(ID_BTN_SEARCHPATHS);
    ASSERT_TRUE(PumpUntil([&] { return frm->searchLink->Held(); }, LONG_WAIT_MS));

    // Another network loaded meanwhile is not the one the list receives.
    const auto other = Chain(6);
    Load(other);
    ASSERT_NE(wxGetApp().graph, searched);
    EXPECT_EQ(Label(), "Resume") << "a load does not touch the search buttons";

    Click(ID_BTN_STOPSEARCH);
    ASSERT_TRUE(WaitIdle());
    PumpEvents(20);
    EXPECT_EQ(Status(), "Aborted");
    ExpectIdleButtons();
    ASSERT_EQ(frm->resultLists.size(), 1u);
    EXPECT_EQ(frm->resultLists[0]->graph, searched);
    EXPECT_EQ(Utf8(frm->resultLists[0]->graphFile), network.string());
    EXPECT_GT(frm->resultLists[0]->GetNumberRows(), 0);
    EXPECT_EQ(frm->graphTabCount, 1u);
}

// A search held before its first trial, as Search would start it: the stop finds nothing to hand over.
TEST_F(SearchTest, StopBeforeAnyPathAddsNoTab) {
    const auto file = Chain(12);
    Load(file);
    auto params = std::make_unique<ParamSet>();
    params->read_from_gui();
    ASSERT_TRUE(params->check());
    SearchInput input;
    input.network = wxGetApp().graph;
    input.networkFile = file.string();
    frm->searchLink = std::make_shared<SearchLink>(frm);
    frm->searchLink->Pause();
    frm->btn_SearchPaths->SetLabel("Resume");
    frm->btn_StopSearch->Enable();
    frm->searchState = 2;
    auto* thread = new SearchThread(std::move(params), input, frm->searchLink);
    frm->searchThread = thread;
    ASSERT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(PumpUntil([&] { return frm->searchLink->Held(); }, LONG_WAIT_MS));

    RecordTabEvents();
    Click(ID_BTN_STOPSEARCH);
    ASSERT_TRUE(WaitIdle());
    PumpEvents(20);
    EXPECT_EQ(Status(), "Aborted");
    EXPECT_TRUE(tabEvents.empty());
    EXPECT_EQ(frm->ntbGraphs->GetPageCount(), 0u);
    EXPECT_EQ(frm->ntbResults->GetPageCount(), 0u);
    ExpectIdleButtons();
}

// The GUI side of a search's end, given what the thread reports.
class SearchEndTest : public SearchTest {
protected:
    // The window as a search leaves it just before its last message: running, its tabs made.
    SearchEnd Ending(SearchOutcome outcome, bool paths) {
        frm->searchLink = std::make_shared<SearchLink>(frm);
        frm->searchState = 1;
        frm->btn_SearchPaths->SetLabel("Pause");
        frm->btn_SearchPaths->Enable();
        frm->btn_StopSearch->Enable();
        SearchEnd end;
        end.outcome = outcome;
        end.network = &network;
        end.networkFile = "chain.txt";
        if (paths) {
            end.paths = std::make_unique<PathSet>(50, 3);
            end.paths->add({0, 1, 2}, 1.0f);
            end.tabsAsked = true;
            wxCommandEvent graphTab(EVT_ADD_GRAPH_TAB, 0);
            wxCommandEvent resultTab(EVT_ADD_RESLIST_TAB, 0);
            frm->GetEventHandler()->ProcessEvent(graphTab);
            frm->GetEventHandler()->ProcessEvent(resultTab);
            EXPECT_TRUE(frm->searchLink->ResListTabReady());
        }
        return end;
    }

    Graph network = NetworkFrom("a b 0.9\nb c 0.8\nc d 0.7\n");
};

TEST_F(SearchEndTest, OutOfMemoryListsThePathsFoundSoFar) {
    const struct {
        bool paths;
        const char* message;
    } cases[] = {
        {true, "The search ran out of memory.\nThe paths found so far are listed."},
        {false, "The search ran out of memory before it found a path."},
    };
    for (const auto& c : cases) {
        SearchEnd end = Ending(SearchOutcome::OUT_OF_MEMORY, c.paths);
        ShownMessage shown;
        wxTEST_DIALOG(frm->EndSearch(end), ExpectMessage(&shown));
        EXPECT_EQ(shown.text, c.message);
        EXPECT_EQ(shown.caption, "Error");
        EXPECT_EQ(Status(), "error: out of memory");
        ExpectIdleButtons();
        PumpEvents(20);
    }
    ASSERT_EQ(frm->resultLists.size(), 1u);
    EXPECT_EQ(frm->resultLists[0]->GetNumberRows(), 1);
    EXPECT_EQ(Utf8(frm->resultLists[0]->GetCellValue(0, 3)), "c");
}

// The hand-over writes only into the list made for it: with that tab deleted meanwhile, an older list
// keeps its own paths.
TEST_F(SearchEndTest, DeletedResultTabReleasesThePaths) {
    SearchEnd first = Ending(SearchOutcome::COMPLETED, true);
    frm->EndSearch(first);
    PumpEvents(20);
    ASSERT_EQ(frm->resultLists.size(), 1u);
    const PathSet* kept = frm->resultLists[0]->paths.get();

    SearchEnd second = Ending(SearchOutcome::COMPLETED, true);
    wxCommandEvent remove;
    frm->OnBtnDelResultTabClick(remove);
    frm->EndSearch(second);
    PumpEvents(20);
    ASSERT_EQ(frm->resultLists.size(), 1u);
    EXPECT_EQ(frm->resultLists[0]->paths.get(), kept);
    EXPECT_EQ(frm->resultLists[0]->GetNumberRows(), 1);
    EXPECT_EQ(Status(), "Ready");
    ExpectIdleButtons();
}

// Closing the window or File > Exit while a search runs asks first; on Yes the window goes once the
// thread has ended, without a hand-over.
class CloseTest : public SearchTest {
protected:
    bool Gone(const wxWindow* window) const {
        return wxTopLevelWindows.Find(const_cast<wxWindow*>(window)) == nullptr;
    }
    // The test's window is gone: a fresh one takes its place for the rest of the test.
    void Replace() {
        frm = NewMainWindow();
        frm->Show();
        wxGetApp().frame = frm;
    }
    void Exit() {
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        frm->GetEventHandler()->ProcessEvent(exit);
    }
};

TEST_F(CloseTest, AskFirstWhileASearchRuns) {
    SKIP_WITHOUT_REAL_DATA(RealDataFile("yeast-krogan.txt"));
    ASSERT_NO_FATAL_FAILURE(StartLongSearch());
    for (const bool byExit : {false, true}) {
        ShownMessage shown;
        wxTEST_DIALOG(byExit ? Exit() : (void)frm->Close(), ExpectMessage(&shown, wxID_NO));
        EXPECT_EQ(shown.text, "A search process is still running.\nDo you want to stop it and quit LOMBIX?");
        EXPECT_EQ(shown.caption, "Information");
        EXPECT_EQ(shown.style & (wxYES_NO | wxICON_INFORMATION), wxYES_NO | wxICON_INFORMATION);
        PumpEvents(20);
        EXPECT_FALSE(Gone(frm));
        EXPECT_EQ(frm->searchState, 1) << "the search goes on";
    }

    // Paused and past its pre-heating: the paths found are not handed over.
    Click(ID_BTN_SEARCHPATHS);
    RecordTabEvents();
    guiFrm* closing = frm;
    loadNetFrm* columns = frm->loadNetDialog;
    ShownMessage shown;
    wxTEST_DIALOG(frm->Close(), ExpectMessage(&shown, wxID_YES));
    EXPECT_FALSE(frm->btn_SearchPaths->IsEnabled());
    EXPECT_FALSE(frm->btn_StopSearch->IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return Gone(closing) && Gone(columns); }, LONG_WAIT_MS));
    Replace();
    EXPECT_TRUE(tabEvents.empty());
}

TEST_F(CloseTest, ExitDuringASearchAndCloseWhileIdle) {
    Load(Chain(40));
    Parameters(12);
    Click(ID_BTN_SEARCHPATHS);
    guiFrm* closing = frm;
    wxTEST_DIALOG(Exit(), wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(PumpUntil([&] { return Gone(closing); }, LONG_WAIT_MS));
    Replace();

    // No search: nothing is asked (an unexpected box would fail the test).
    closing = frm;
    frm->Close();
    ASSERT_TRUE(PumpUntil([&] { return Gone(closing); }));
    Replace();
}

// Many quick cycles: whatever state each command meets (running, paused, in the hand-over, ended), none
// hangs, crashes or leaves a thread behind.
TEST_F(CloseTest, StressSearchPauseResumeStopAndClose) {
#ifndef __SANITIZE_ADDRESS__
    // Minutes of cycles, run where they find the most: in the sanitizer build, which sees a use after
    // free or a race on the window as well as a hang.
    GTEST_SKIP() << "run in the sanitizer build";
#endif
    Load(Chain(12));
    Parameters(5, 5);
    for (int cycle = 0; cycle < 200; ++cycle) {
        SCOPED_TRACE(cycle);
        Click(ID_BTN_SEARCHPATHS);
        if (cycle % 3 == 1)
            PumpEvents(2);
        Click(ID_BTN_SEARCHPATHS); // pause, or a new search if it has ended
        Click(ID_BTN_SEARCHPATHS);
        if (cycle % 5 == 2)
            PumpEvents(2);
        Click(ID_BTN_STOPSEARCH);
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Status() == "Aborted" || Status() == "Ready") << Status();
        while (frm->ntbResults->GetPageCount() > 0)
            Click(305);
        while (frm->ntbGraphs->GetPageCount() > 0) {
            wxCommandEvent remove;
            frm->OnBtnDelGraphTabClick(remove);
        }
    }

    // Each new window takes the loaded network as a load leaves it (the file dialog's answer alone
    // takes half a second).
    Graph* network = wxGetApp().graph;
    const wxString file = frm->edt_GraphFile->GetValue();
    for (int cycle = 0; cycle < 200; ++cycle) {
        SCOPED_TRACE(cycle);
        wxGetApp().graph = network;
        frm->edt_GraphFile->SetValue(file);
        frm->btn_SearchPaths->Enable();
        frm->EnableParameters(true);
        Parameters(5, 5);
        Click(ID_BTN_SEARCHPATHS);
        if (cycle % 2 == 1)
            PumpEvents(2);
        guiFrm* closing = frm;
        if (frm->searchState != 0) {
            wxTEST_DIALOG(frm->Close(), wxExpectModal<wxMessageDialog>(wxID_YES));
        } else {
            frm->Close();
        }
        ASSERT_TRUE(PumpUntil([&] { return Gone(closing); }, LONG_WAIT_MS));
        Replace();
    }
}

} // namespace
