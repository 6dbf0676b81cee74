// The graph and result-list tabs of the main window and the result list in them: the tab commands and
// their numbering, the page changes, the grid a result builds, its clicks and cell edits, and what
// each drawing leaves in the selected graph tab.
#include "app_frame_testing.h"
#include "view_testing.h"

#include "graphcanvas.h"
#include "layoutworker.h"
#include "resultlist.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Reads the titles by page index, so a single comparison checks how many tabs there are, their
// order and their numbers.
Texts PageTitles(wxNotebook* notebook) {
    Texts titles;
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
        titles.push_back(Utf8(notebook->GetPageText(i)));
    return titles;
}

// The sub-paths of `k` chain vertices starting at v0, v1, ..., up to `count` of them, as a search with
// capacity `capacity` would keep them.
PathSet ChainPaths(const Graph& network, unsigned k, unsigned count, unsigned capacity) {
    PathSet set(capacity, k);
    // Each path starts one vertex after the previous one, so the chain must have at least count +
    // k - 1 vertices: 5 paths of 8 reach v11, the last vertex of a chain of 12.
    for (unsigned first = 0; first < count; ++first) {
        std::vector<unsigned> path;
        float weight = 0;
        for (unsigned i = 0; i < k; ++i) {
            // The id is looked up by name, so the helper does not depend on how the network
            // numbers its vertices. The result is dereferenced unchecked, so the name has to
            // exist.
            path.push_back(*network.lookup_vertex("v" + std::to_string(first + i)));
            if (i > 0)
                weight += network.edge_weight(path[i - 1], path[i]);
        }
        // More paths than the capacity may be offered; the set decides what it keeps, which
        // WeightListLabelsAndCapacity uses.
        set.add(path, weight);
    }
    return set;
}

// Fixture whose helpers act on the frame as a user would and then wait until the layout worker is
// idle, so a test can check the grid, the diagram and the written dot file straight after a call.
class TabTest : public AppFrameTest {
protected:
    void Command(int id) {
        // ProcessEvent runs the handler before it returns, so the effect of a command can be
        // checked on the next line. In these tests 302 adds a graph tab, 303 deletes the selected
        // one and 110 deletes a result-list tab.
        wxCommandEvent event(wxEVT_MENU, id);
        frm->GetEventHandler()->ProcessEvent(event);
    }
    // Fills a new graph tab and a new result-list tab as a search's hand-over does and builds the grid.
    ResultList* NewList(Graph& network, const PathSet& set, bool probabilities) {
        // The graph tab has to be there before the create event below, because building the grid
        // also draws row 0 into the selected graph tab.
        frm->AddGraphTab(frm->ntbGraphs);
        frm->AddResListTab(frm->ntbResults);
        ResultList* list = frm->resultLists.back();
        // The paths, network and mode must be set before the event is sent, since the grid is
        // built from them. The list gets its own copy of the set but only the address of the
        // network, so the caller's Graph must outlive the list's use of it.
        list->paths = std::make_unique<PathSet>(set);
        list->graph = &network;
        list->modIsQLV = probabilities;
        wxCommandEvent create(EVT_CREATE_LIST, 0);
        list->GetEventHandler()->ProcessEvent(create);
        WaitForDrawings();
        return list;
    }
    // Moves the grid cursor to `row`, as a click does, and waits for the drawing.
    static void ClickRow(ResultList* list, int row) {
        list->SetGridCursor(row, 0);
        WaitForDrawings();
    }
    // Writes `text` into a cell and reports the change, as the cell editor does, and waits for the drawing.
    static void EditCell(ResultList* list, int row, int col, const char* text) {
        list->SetCellValue(row, col, text);
        // SetCellValue only stores the text and sends no change event, so the event is made by
        // hand. The text goes in first because the handler works from the cell's new content.
        wxGridEvent changed(list->GetId(), wxEVT_GRID_CELL_CHANGED, list, row, col);
        list->GetEventHandler()->ProcessEvent(changed);
        WaitForDrawings();
    }
    // Rows are laid out off the GUI thread and drawn when the layout comes.
    static void WaitForDrawings() { EXPECT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000)); }
    // Marks the selected graph tab's drawing so that a later drawing shows: every drawing empties xPos.
    GraphDiagram* MarkDrawing() {
        // Needs a selected graph tab: without one GetSelection gives -1, which is no valid index.
        // Earlier drawings must be finished, or a late one would remove the mark and look like a
        // new drawing.
        GraphDiagram* diagram = frm->graphDiagrams[frm->ntbGraphs->GetSelection()].get();
        diagram->xPos.insert(-123456);
        return diagram;
    }
    // Means something only after MarkDrawing on the same diagram; on an unmarked one it is true
    // whether or not anything was drawn.
    static bool Drawn(const GraphDiagram* diagram) { return diagram->xPos.count(-123456) == 0; }
    bool LegendShown() const { return frm->legendLabels.front()->IsShown(); }

    ScopedWorkingDirectory cwd; // for "./currentgraph.dot"
};

TEST_F(TabTest, GraphTabsAreNumberedAndKeepTheirObjectsInStep) {
    wxCommandEvent none;
    frm->OnBtnDelGraphTabClick(none); // no tab: nothing happens
    EXPECT_EQ(frm->ntbGraphs->GetPageCount(), 0u);

    for (int i = 0; i < 3; ++i)
        Command(302);
    EXPECT_EQ(PageTitles(frm->ntbGraphs), (Texts{"Graph 1", "Graph 2", "Graph 3"}));
    EXPECT_EQ(frm->ntbGraphs->GetSelection(), 2);
    ASSERT_EQ(frm->graphCanvases.size(), 3u);
    ASSERT_EQ(frm->graphDiagrams.size(), 3u);
    // Index i must name the same tab in the notebook, in graphCanvases and in graphDiagrams, and
    // canvas and diagram must point at each other. MarkDrawing depends on this when it picks a
    // diagram by the notebook's selection.
    for (size_t i = 0; i < 3; ++i) {
        GraphCanvas* canvas = frm->graphCanvases[i];
        EXPECT_EQ(canvas->GetParent(), frm->ntbGraphs->GetPage(i));
        EXPECT_EQ(canvas->GetDiagram(), frm->graphDiagrams[i].get());
        EXPECT_EQ(frm->graphDiagrams[i]->GetCanvas(), canvas);
        EXPECT_FLOAT_EQ(frm->graphDiagrams[i]->zoom, 1.0f);
        EXPECT_TRUE(frm->graphDiagrams[i]->content.selectedPaths.empty());
        EXPECT_EQ(Utf8(frm->ntbGraphs->GetPage(i)->GetName()), "panel");
    }

    // Deleting from the middle shows that the matching canvas and diagram go, not the last ones.
    // The next tab is then 4: a number taken from the page count would give a second "Graph 3".
    frm->ntbGraphs->SetSelection(1);
    Command(303);
    EXPECT_EQ(PageTitles(frm->ntbGraphs), (Texts{"Graph 1", "Graph 3"}));
    Command(302);
    EXPECT_EQ(PageTitles(frm->ntbGraphs), (Texts{"Graph 1", "Graph 3", "Graph 4"}));
    for (size_t i = 0; i < frm->graphCanvases.size(); ++i)
        EXPECT_EQ(frm->graphCanvases[i]->GetParent(), frm->ntbGraphs->GetPage(i));

    // Down to none; nothing disables the command.
    for (int i = 0; i < 4; ++i)
        Command(303);
    // Three tabs were left for four deletions, so the last command ran on an empty notebook and
    // had to change nothing.
    EXPECT_EQ(frm->ntbGraphs->GetPageCount(), 0u);
    EXPECT_TRUE(frm->graphCanvases.empty());
    EXPECT_TRUE(frm->graphDiagrams.empty());
}

TEST_F(TabTest, DeletingTheLastResultTabDisablesDelTab) {
    wxCommandEvent none;
    frm->OnBtnDelResultTabClick(none);
    EXPECT_FALSE(frm->btn_DelResultTab->IsEnabled());

    frm->AddResListTab(frm->ntbResults);
    frm->AddResListTab(frm->ntbResults);
    EXPECT_EQ(PageTitles(frm->ntbResults), (Texts{"Result list 1", "Result list 2"}));
    EXPECT_TRUE(frm->btn_DelResultTab->IsEnabled());
    ASSERT_EQ(frm->resultLists.size(), 2u);
    EXPECT_EQ(frm->resultLists[1]->GetParent(), frm->ntbResults->GetPage(1));
    EXPECT_EQ(frm->resultLists[1]->GetNumberRows(), 0); // empty until filled

    // The button and the menu command both delete a result tab. One tab remains after this click,
    // so the button stays enabled until the menu command removes that one too.
    Click(305);
    EXPECT_TRUE(frm->btn_DelResultTab->IsEnabled());
    Command(110); // the menu's Delete Result List Tab
    EXPECT_EQ(frm->ntbResults->GetPageCount(), 0u);
    EXPECT_TRUE(frm->resultLists.empty());
    EXPECT_FALSE(frm->btn_DelResultTab->IsEnabled());

    // The number goes on from the deleted tabs, although the notebook is empty again.
    frm->AddResListTab(frm->ntbResults);
    EXPECT_EQ(PageTitles(frm->ntbResults), (Texts{"Result list 3"}));
}

TEST_F(TabTest, GraphTabChangesWithoutAResultTabTouchNothing) {
    Command(302);
    Command(302);
    // A probe value: with a result list present, a page change writes the tab's own zoom here,
    // such as "100.00%", so an untouched "55%" shows that no update ran.
    frm->cbx_Zoom->SetValue("55%");
    frm->ntbGraphs->SetSelection(0);
    PumpEvents(20);
    EXPECT_EQ(Utf8(frm->cbx_Zoom->GetValue()), "55%");
    EXPECT_FALSE(LegendShown());
}

TEST_F(TabTest, ProbabilityListOfEightVertexPaths) {
    Graph network = NetworkFrom(ChainNetwork(12));
    ResultList* list = NewList(network, ChainPaths(network, 8, 5, 50), true);

    // One score column, eight vertex columns and four parameter columns make 13, so the parameters
    // start at column 9, which is k + 1.
    ASSERT_EQ(list->GetNumberCols(), 13);
    ASSERT_EQ(list->GetNumberRows(), 5);
    Texts labels;
    for (int c = 0; c < 13; ++c)
        labels.push_back(Utf8(list->GetColLabelValue(c)));
    EXPECT_EQ(labels, (Texts{"Prob", "Prot 1", "Prot 2", "Prot 3", "Prot 4", "Prot 5", "Prot 6", "Prot 7",
                             "Prot 8", "Selected", "MaxDist Con", "MaxDist Uncon", "Min Prob"}));
    // Edge probabilities fall along the chain, so the path from v0 has the lowest weight and comes
    // first. Row r therefore runs from v(r) to v(r+7).
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Utf8(list->GetCellValue(r, 1)), "v" + std::to_string(r));
        EXPECT_EQ(Utf8(list->GetCellValue(r, 8)), "v" + std::to_string(r + 7));
        EXPECT_EQ(Utf8(list->GetCellValue(r, 9)), "0");
        EXPECT_EQ(Utf8(list->GetCellValue(r, 10)), "0");
        EXPECT_EQ(Utf8(list->GetCellValue(r, 11)), "0");
        EXPECT_EQ(Utf8(list->GetCellValue(r, 12)), "0.7");
        for (int c = 0; c <= 8; ++c)
            EXPECT_TRUE(list->IsReadOnly(r, c)) << r << " " << c;
        for (int c = 9; c <= 12; ++c)
            EXPECT_FALSE(list->IsReadOnly(r, c)) << r << " " << c;
    }
    // The score is the product of the edge probabilities.
    double product = 1;
    // Seven edges from 0.95 down to 0.89 give about 0.557. The comparison below has a tolerance
    // because the cell holds six significant digits of a value that went through summed float
    // logarithms.
    for (int i = 0; i < 7; ++i)
        product *= 0.95 - 0.01 * i;
    EXPECT_NEAR(std::stod(Utf8(list->GetCellValue(0, 0))), product, 1e-5);
    EXPECT_EQ(list->GetCellValue(0, 0),
              wxString::Format("%g", std::exp(-double(list->paths->entries.begin()->weight))));

    // Nobody has clicked yet: building the grid itself selects row 0, records it in lastRow and
    // draws it.
    const wxArrayInt selected = list->GetSelectedRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], 0);
    EXPECT_EQ(list->lastRow, 0);
    EXPECT_EQ(list->GetRowLabelSize(), 40);
    EXPECT_EQ(list->GetColLabelSize(), 30);
    const GraphDiagram* diagram = frm->graphDiagrams.back().get();
    EXPECT_EQ(diagram->GetCount(), 8u + 7u); // the path's vertices and edges at the default parameters
    EXPECT_TRUE(diagram->modIsQLV);
    // The bounds are those of the whole network, not of the eight vertices drawn.
    EXPECT_FLOAT_EQ(diagram->minWeight, MinWeight(network));
    EXPECT_FLOAT_EQ(diagram->maxWeight, MaxWeight(network));
    EXPECT_FLOAT_EQ(diagram->weightRange, MaxWeight(network) - MinWeight(network));
    EXPECT_TRUE(std::filesystem::is_regular_file(cwd.path() / "currentgraph.dot"));
    // v7 is the last vertex of row 0, so finding it shows that this row reached the dot file.
    EXPECT_NE(ReadFile(cwd.path() / "currentgraph.dot").find("v7"), std::string::npos);
    EXPECT_TRUE(LegendShown());
}

TEST_F(TabTest, WeightListLabelsAndCapacity) {
    // The flag keeps the numbers of the text as weights; without it they are read as probabilities
    // and stored as -ln p.
    Graph network = NetworkFrom(ChainNetwork(60), true);
    // 50 offered paths, capacity 20: the set keeps 20 spare ones, the grid shows 20.
    ResultList* list = NewList(network, ChainPaths(network, 4, 50, 20), false);
    EXPECT_EQ(list->GetNumberRows(), 20);
    EXPECT_EQ(list->GetNumberCols(), 9);
    EXPECT_EQ(Utf8(list->GetColLabelValue(0)), "Weight");
    EXPECT_EQ(Utf8(list->GetColLabelValue(8)), "Max Weight");
    // Column 8 is 1 score + 4 vertices + 3 parameters further on. Its default in weight mode is
    // 0.15, where a probability list has 0.7.
    EXPECT_EQ(Utf8(list->GetCellValue(0, 8)), "0.15");
    EXPECT_EQ(list->GetCellValue(0, 0), wxString::Format("%g", list->paths->entries.begin()->weight));
    EXPECT_FALSE(frm->graphDiagrams.back()->modIsQLV);
}

TEST_F(TabTest, ClicksDrawOtherRowsOnly) {
    Graph network = NetworkFrom(ChainNetwork(12));
    ResultList* list = NewList(network, ChainPaths(network, 8, 5, 50), true);
    GraphDiagram* diagram = MarkDrawing();
    // Row 0 is already in lastRow, so moving to it must leave the mark in place.
    ClickRow(list, 0);
    EXPECT_FALSE(Drawn(diagram)) << "row 0 is the one shown";
    ClickRow(list, 3);
    EXPECT_TRUE(Drawn(diagram));
    EXPECT_EQ(list->lastRow, 3);
    // Row 3 covers v3 to v10, while row 0 ends at v7, so "v10" can only come from the new drawing.
    EXPECT_NE(ReadFile(cwd.path() / "currentgraph.dot").find("v10"), std::string::npos);

    // Without a selected graph tab nothing is drawn, and nothing breaks.
    Command(303);
    // The diagram was destroyed with its tab, so the pointer taken above must not be used from
    // here on. The grid still keeps its cursor row and cell texts.
    ASSERT_EQ(frm->ntbGraphs->GetPageCount(), 0u);
    ClickRow(list, 1);
    EditCell(list, 1, 9, "1");
    EXPECT_EQ(Utf8(list->GetCellValue(1, 9)), "1");
    EXPECT_EQ(list->lastRow, 1);
}

TEST_F(TabTest, TicksAndParametersGoIntoTheSelectedGraphTab) {
    Graph network = NetworkFrom(ChainNetwork(12));
    ResultList* list = NewList(network, ChainPaths(network, 8, 5, 50), true);
    Content& content = frm->graphDiagrams.back()->content;
    // Ticked paths are keyed by their vertex ids, not by row number; row 3 is the fourth entry of
    // the set.
    const std::vector<unsigned> path3 = std::next(list->paths->entries.begin(), 3)->path;

    struct Case {
        const char* what;
        int row, col;
        const char* text;
        const char* output;
        bool inContent;
        std::uint32_t maxDistCon;
    };
    // The cases build on each other and must stay in this order. For example, the edit of unticked
    // row 1 expects path 3 to keep the distance 2 from the case before it.
    const Case cases[] = {
        {"tick row 3", 3, 9, "1", "addPath\n", true, 0},
        {"MaxDist Con of ticked row 3", 3, 10, "2", "modPath\n", true, 2},
        {"MaxDist Con of unticked row 1", 1, 10, "4", "", true, 2},
        {"untick row 3 (the editor writes an empty text)", 3, 9, "", "delPath\n", false, 0},
        {"untick it again", 3, 9, "0", "delPath\n", false, 0},
    };
    for (const Case& c : cases) {
        GraphDiagram* diagram = MarkDrawing();
        testing::internal::CaptureStdout();
        EditCell(list, c.row, c.col, c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.what;
        // Every edit here redraws, even one on an unticked row that leaves the content as it was.
        EXPECT_TRUE(Drawn(diagram)) << c.what;
        EXPECT_EQ(content.selectedPaths.count(path3), c.inContent ? 1u : 0u) << c.what;
        // The guard matters because operator[] would insert a missing path and so spoil the count
        // checked after the loop.
        if (c.inContent) {
            EXPECT_EQ(content.selectedPaths[path3].maxDistCon, c.maxDistCon) << c.what;
        }
    }
    EXPECT_EQ(content.selectedPaths.size(), 0u);

    // A ticked path's neighbourhood is drawn with every other row.
    EditCell(list, 4, 11, "1");
    EditCell(list, 4, 12, "0.4");
    EditCell(list, 4, 9, "1");
    ClickRow(list, 0);
    const GraphDiagram* diagram = frm->graphDiagrams.back().get();
    // Row 0 alone makes 8 vertices and 7 edges, which is 15 items, so anything above that comes
    // from the ticked row 4.
    EXPECT_GT(diagram->GetCount(), 15u);
    // Row 0 ends at v7, so s11 can only have been brought in by row 4, whose path ends at v11.
    EXPECT_NE(ReadFile(cwd.path() / "currentgraph.dot").find("s11"), std::string::npos);
}

TEST_F(TabTest, WeightThresholdIsKeptAsAProbabilityAndShownAsAWeight) {
    Graph network = NetworkFrom(ChainNetwork(12), true);
    ResultList* list = NewList(network, ChainPaths(network, 8, 5, 50), false);
    const std::vector<unsigned> path2 = std::next(list->paths->entries.begin(), 2)->path;
    EditCell(list, 2, 12, "2");
    EditCell(list, 2, 9, "1");
    Content& first = frm->graphDiagrams[0]->content;
    ASSERT_EQ(first.selectedPaths.count(path2), 1u);
    // The typed weight 2 is stored as exp(-2), about 0.135, so the content holds a probability in
    // both modes.
    EXPECT_FLOAT_EQ(first.selectedPaths[path2].minProb, static_cast<float>(std::exp(-2.0)));

    // A second graph tab has no ticks; going back shows the first one's, its threshold as a weight.
    Command(302);
    // Changing the graph tab rewrites the tick column from the content of the tab now selected,
    // and this one has no ticked paths.
    EXPECT_EQ(Utf8(list->GetCellValue(2, 9)), "0");
    EXPECT_EQ(Utf8(list->GetCellValue(2, 12)), "2"); // an unticked row keeps its texts
    EXPECT_EQ(Utf8(frm->cbx_Zoom->GetValue()), "100.00%");
    frm->ntbGraphs->SetSelection(0);
    EXPECT_EQ(Utf8(list->GetCellValue(2, 9)), "1");
    // The text is "2.000000" and not the typed "2" because the cell is written again from the
    // stored probability: -ln 0.135 is 2, printed with six decimals.
    EXPECT_EQ(Utf8(list->GetCellValue(2, 12)), "2.000000");
    EXPECT_EQ(frm->cbx_Zoom->GetValue(), wxString::Format("%6.2f%%", frm->graphDiagrams[0]->zoom * 100.0));
    EXPECT_TRUE(LegendShown());

    // A change of the result tab also shows the selected graph tab's ticks.
    frm->ntbGraphs->SetSelection(1);
    // The new list's tab becomes the one shown, so the first list is hidden during the next graph
    // tab change.
    frm->AddResListTab(frm->ntbResults);
    EXPECT_EQ(Utf8(list->GetCellValue(2, 9)), "0");
    frm->ntbGraphs->SetSelection(0);
    EXPECT_EQ(Utf8(list->GetCellValue(2, 9)), "0") << "not the shown result list";
    // Showing the first list again brings its ticks up to date with graph tab 0, which it missed
    // while hidden.
    frm->ntbResults->SetSelection(0);
    EXPECT_EQ(Utf8(list->GetCellValue(2, 9)), "1");
}

TEST_F(TabTest, FittedZoomBelowFortyPercentIsRaised) {
    Graph network = NetworkFrom(ChainNetwork(31));
    ResultList* list = NewList(network, ChainPaths(network, 30, 1, 50), true);
    ASSERT_EQ(list->GetNumberRows(), 1);
    // Thirty vertices would fit only at a smaller factor, so the zoom stops at 0.4. The box then
    // holds its entry "40%" rather than a text with two decimals.
    EXPECT_FLOAT_EQ(frm->graphDiagrams.back()->zoom, 0.4f);
    EXPECT_EQ(Utf8(frm->cbx_Zoom->GetValue()), "40%");
    EXPECT_EQ(frm->cbx_Zoom->GetSelection(), 3);

    // A short path fits above it and keeps the fitted factor.
    Graph small = NetworkFrom(ChainNetwork(3));
    NewList(small, ChainPaths(small, 2, 1, 50), true);
    EXPECT_GT(frm->graphDiagrams.back()->zoom, 0.4f);
    EXPECT_EQ(frm->cbx_Zoom->GetValue(),
              wxString::Format("%6.2f%%", frm->graphDiagrams.back()->zoom * 100.0));
}

TEST_F(TabTest, TabsGoWhileTheirDrawingIsShown) {
    Graph network = NetworkFrom(ChainNetwork(12));
    ResultList* first = NewList(network, ChainPaths(network, 8, 5, 50), true);
    NewList(network, ChainPaths(network, 6, 3, 50), true);
    ClickRow(first, 2); // the first list draws into the second graph tab
    // Both graph tabs go, including the one showing the first list's row, while the result lists
    // stay and must still accept a click.
    Command(303);
    Command(303);
    ClickRow(first, 4);
    frm->ntbResults->SetSelection(0);
    // The addresses are taken before the lists are deleted. Afterwards they are only compared and
    // not dereferenced, as the dialogs no longer exist.
    const wxWindow* dialogs[] = {first->saveDialog, first->loadDialog};
    Click(305);
    Click(305);
    EXPECT_TRUE(frm->resultLists.empty());
    // The list's dialogs went with it.
    PumpEvents(20);
    // wxTopLevelWindows holds the live top-level windows, so a dialog not found there is gone. The
    // events pumped before give a deferred destruction its turn.
    for (const wxWindow* dialog : dialogs)
        EXPECT_EQ(wxTopLevelWindows.Find(const_cast<wxWindow*>(dialog)), nullptr);
    Command(302);
    EXPECT_EQ(frm->graphDiagrams.size(), 1u);
}

TEST_F(TabTest, ListBeforeItsGridAndItsDialogs) {
    frm->AddResListTab(frm->ntbResults);
    ResultList* list = frm->resultLists.back();
    Content content;
    // The content has a ticked path, but the list has neither paths nor rows; all three calls
    // below must cope with that and leave it empty.
    content.selectedPaths[{0, 1}] = {1, 1, 0.5f};
    list->UpdateParam(&content);
    list->SetSelections({1, 1});
    list->SetParams({{1, 2, 0.5f}});
    EXPECT_EQ(list->GetNumberRows(), 0);
    EXPECT_EQ(list->lastRow, -1);
    EXPECT_EQ(list->paths, nullptr);
    EXPECT_EQ(list->graph, nullptr);
    EXPECT_FALSE(list->modIsQLV);
    EXPECT_TRUE(list->HasFlag(wxWANTS_CHARS));
    EXPECT_EQ(Utf8(list->GetName()), "panel");

    struct Dialog {
        wxFileDialog* dialog;
        const char* title;
        const char* wildcard;
        long style;
    };
    // The order inside a wildcard is part of the contract, since a file dialog reports the chosen
    // filter by its index.
    const Dialog dialogs[] = {
        {list->saveDialog, "Save result list to file",
         "ResultList (*.rsl)|*.rsl|Character Separated Values (*.csv)|*.csv|All files (*)|*", wxFD_SAVE},
        {list->loadDialog, "Load result list from file", "ResultList (*.rsl)|*.rsl|All files (*)|*",
         wxFD_OPEN},
    };
    for (const Dialog& d : dialogs) {
        ASSERT_NE(d.dialog, nullptr);
        EXPECT_EQ(Utf8(d.dialog->GetMessage()), d.title);
        EXPECT_EQ(Utf8(d.dialog->GetWildcard()), d.wildcard);
        EXPECT_TRUE(d.dialog->HasFlag(d.style)) << d.title;
        // Without this flag the dialog does not ask before an existing file is replaced.
        EXPECT_FALSE(d.dialog->HasFlag(wxFD_OVERWRITE_PROMPT)) << d.title;
        EXPECT_EQ(d.dialog->GetDirectory(), "");
        EXPECT_EQ(d.dialog->GetFilename(), "");
    }
}

TEST_F(TabTest, SelectionsAndParametersOfALoadedList) {
    Graph network = NetworkFrom(ChainNetwork(12));
    ResultList* list = NewList(network, ChainPaths(network, 8, 3, 50), true);
    list->SetSelections({1, 0, 1, 1, 1}); // rows 3 and 4 do not exist
    list->SetParams({{1, 2, 0.25f}, {3, 4, 0.5f}, {5, 6, 0.75f}, {7, 8, 1}});
    const Texts expected[] = {{"1", "1", "2", "0.25"}, {"0", "3", "4", "0.5"}, {"1", "5", "6", "0.75"}};
    for (int r = 0; r < 3; ++r) {
        Texts row;
        for (int c = 9; c <= 12; ++c)
            row.push_back(Utf8(list->GetCellValue(r, c)));
        EXPECT_EQ(row, expected[r]) << r;
    }
    const PathParam p = list->RowParam(2);
    EXPECT_EQ(p.maxDistCon, 5u);
    EXPECT_EQ(p.maxDistUncon, 6u);
    EXPECT_FLOAT_EQ(p.minProb, 0.75f);
    // Texts that are not numbers count as 0; a negative count becomes a very large limit.
    list->SetCellValue(0, 10, "x");
    list->SetCellValue(0, 11, "-1");
    list->SetCellValue(0, 12, "none");
    const PathParam q = list->RowParam(0);
    EXPECT_EQ(q.maxDistCon, 0u);
    EXPECT_EQ(q.maxDistUncon, 4294967295u);
    EXPECT_FLOAT_EQ(q.minProb, 0.0f);
}

// What a user sees of a weight list at the window's first size: every column label whole, at least six
// rows, and the parameter pane's buttons still in view.
TEST_F(TabTest, FirstSizeShowsWholeLabelsAndSixRows) {
    Graph network = NetworkFrom(ChainNetwork(40), true);
    ResultList* list = NewList(network, ChainPaths(network, 5, 20, 20), false);
    ASSERT_TRUE(
        PumpUntil([&] { return list->IsShownOnScreen() && list->GetGridWindow()->GetClientSize().y > 1; }));
    PumpEvents(200);
    SaveScreenshot(frm, "result-list-first-size.png");

    wxClientDC dc(list->GetGridColLabelWindow());
    dc.SetFont(list->GetLabelFont());
    for (int c = 0; c < list->GetNumberCols(); ++c) {
        const wxString label = list->GetColLabelValue(c);
        EXPECT_GE(list->GetColSize(c), dc.GetTextExtent(label).x + 4) << Utf8(label);
    }
    int rowsInView = 0;
    const int height = list->GetGridWindow()->GetClientSize().y;
    for (int r = 0; r < list->GetNumberRows(); ++r)
        if (list->CellToRect(r, 0).GetBottom() < height)
            ++rowsInView;
    EXPECT_GE(rowsInView, 6);
    const wxRect search = frm->btn_SearchPaths->GetScreenRect();
    EXPECT_TRUE(frm->paramPanel->GetScreenRect().Contains(search)) << "the Search button in view";
}

// One click on a "Selected" cell sets the tick, the next clears it, as the check box shows: the mouse
// itself, not the handler, on the real window.
TEST_F(TabTest, OneClickSetsOrClearsATick) {
    Graph network = NetworkFrom(ChainNetwork(12));
    ResultList* list = NewList(network, ChainPaths(network, 3, 5, 50), true);
    ASSERT_TRUE(PumpUntil([&] { return list->IsShownOnScreen(); }));
    PumpEvents(200);
    Content& content = frm->graphDiagrams.back()->content;
    const std::vector<unsigned> path2 = std::next(list->paths->entries.begin(), 2)->path;
    const int selected = 4;
    wxUIActionSimulator mouse;
    const auto clickCell = [&](int row, int col) {
        list->MakeCellVisible(row, col);
        PumpEvents(50);
        const wxRect cell = list->CellToRect(row, col);
        int x = 0;
        int y = 0;
        list->CalcScrolledPosition(cell.x + cell.width / 2, cell.y + cell.height / 2, &x, &y);
        mouse.MouseMove(list->GetGridWindow()->ClientToScreen(wxPoint(x, y)));
        PumpEvents(50);
        mouse.MouseClick();
        PumpEvents(100);
        WaitForDrawings();
    };
    clickCell(2, selected);
    EXPECT_EQ(Utf8(list->GetCellValue(2, selected)), "1");
    EXPECT_EQ(content.selectedPaths.count(path2), 1u);
    EXPECT_EQ(list->lastRow, 2);
    clickCell(2, selected);
    EXPECT_NE(Utf8(list->GetCellValue(2, selected)), "1");
    EXPECT_EQ(content.selectedPaths.count(path2), 0u);
    // A click elsewhere in a row only chooses the row.
    clickCell(3, 1);
    EXPECT_EQ(list->lastRow, 3);
    EXPECT_EQ(Utf8(list->GetCellValue(3, selected)), "0");
}

// Enter after typing into a parameter cell ends the edit and draws the edited row with its new value; it
// does not move on to draw the next row.
TEST_F(TabTest, EnterAfterAnEditDrawsTheEditedRow) {
    Graph network = NetworkFrom(ChainNetwork(12));
    ResultList* list = NewList(network, ChainPaths(network, 3, 5, 50), true);
    ASSERT_TRUE(PumpUntil([&] { return list->IsShownOnScreen(); }));
    const int maxDistUncon = 6;
    list->SetGridCursor(1, maxDistUncon);
    WaitForDrawings();
    ASSERT_EQ(list->lastRow, 1);
    list->EnableCellEditControl();
    ASSERT_TRUE(list->IsCellEditControlShown());
    wxGridCellEditor* editor = list->GetCellEditor(1, maxDistUncon);
    auto* field = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef(); // the grid keeps its own reference
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    field->SetValue("1");
    PumpEvents(50);
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    PumpEvents(100);
    WaitForDrawings();
    EXPECT_FALSE(list->IsCellEditControlShown());
    EXPECT_EQ(Utf8(list->GetCellValue(1, maxDistUncon)), "1");
    EXPECT_EQ(list->GetGridCursorRow(), 1);
    EXPECT_EQ(list->lastRow, 1);
    // Row 1 is v1 v2 v3; with one hop v0 is drawn too, which row 2 (v2 v3 v4) never reaches.
    EXPECT_NE(ReadFile(cwd.path() / "currentgraph.dot").find("label=v0"), std::string::npos);
}

TEST(GetWeightMinMax, EdgesCountOnceWithTheFirstEntrysWeight) {
    struct Case {
        const char* what;
        std::string text;
        float min, max;
    };
    // With parallel edges 2 and 7 the maximum is 2, because the second entry is skipped. In the
    // last case the maximum keeps its tiny positive start value, as neither 0 nor -2 exceeds it.
    const Case cases[] = {
        {"weights", "a b 2\nb c 0.5\nc a 3\n", 0.5f, 3.0f},
        {"parallel edges count with the first", "a b 2\na b 7\nb c 1\n", 1.0f, 2.0f},
        {"a self-loop", "a a 9\na b 1\n", 1.0f, 9.0f},
        {"zero and negative weights leave max at the smallest normal float", "a b 0\nb c -2\n", -2.0f,
         std::numeric_limits<float>::min()},
    };
    for (const Case& c : cases) {
        Graph network = NetworkFrom(c.text, true);
        float min = 0, max = 0;
        GetWeightMinMax(&network, min, max);
        EXPECT_FLOAT_EQ(min, c.min) << c.what;
        EXPECT_EQ(max, c.max) << c.what;
    }
    Graph empty;
    float min = 0, max = 0;
    // With no edges both results are just the start values, so min is far above max and the pair
    // is no usable range.
    GetWeightMinMax(&empty, min, max);
    EXPECT_EQ(min, std::numeric_limits<float>::max());
    EXPECT_EQ(max, 1.17549435e-38f);
}

} // namespace
