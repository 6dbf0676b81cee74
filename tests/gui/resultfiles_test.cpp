// Saving result lists (".rsl" and the ".csv" export) and loading them from the main window: the file
// dialogs, the cells as they are written, the network read again for a loaded list, its new graph tab,
// and every way a load fails without leaving a tab behind.
#include "app_frame_testing.h"
#include "view_testing.h"

#include "evthandler.h"
#include "find_path.h"
#include "graphcanvas.h"
#include "layoutworker.h"
#include "real_data.h"
#include "resultfile.h"
#include "resultlist.h"
#include "util.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/grid.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A B C D E (ids 0 to 4 in this order) with the chain A-B-C-D-E and the chord A-C.
const char* const FIVE = "A B 0.9\n"
                         "B C 0.8\n"
                         "C D 0.7\n"
                         "A C 0.5\n"
                         "D E 0.6\n";

// Cancel in a file dialog.
wxExpectModal<wxFileDialog> Cancel() { return wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL); }

std::string G(double value) { return Utf8(wxString::Format("%g", value)); }

float Weight(const Graph& network, const std::vector<unsigned>& path) {
    float w = 0;
    for (size_t i = 1; i < path.size(); ++i)
        w += network.edge_weight(path[i - 1], path[i]);
    return w;
}

struct NoMonitor : SearchMonitor {
    void show_status(const std::string&) override {}
    bool stop_requested() override { return false; }
};

class ResultFilesTest : public AppFrameTest {
protected:
    // A network file in the test's directory, and the network read from it.
    fs::path NetworkFile(const std::string& name, const std::string& text) {
        const fs::path path = dir.path() / name;
        fs::create_directories(path.parent_path());
        WriteFile(path, text);
        return path;
    }
    Graph* Read(const fs::path& path, bool probabilities) {
        std::ifstream in(path);
        networks_.push_back(std::make_unique<Graph>(in, !probabilities));
        return networks_.back().get();
    }

    // A graph tab and a list filled as a search hands its result over.
    ResultList* NewList(Graph* network, const fs::path& file, const PathSet& set, bool probabilities) {
        frm->AddGraphTab(frm->ntbGraphs);
        frm->AddResListTab(frm->ntbResults);
        ResultList* list = frm->resultLists.back();
        list->paths = std::make_unique<PathSet>(set);
        list->graph = network;
        list->graphFile = wxString(file.string());
        list->modIsQLV = probabilities;
        wxCommandEvent create(EVT_CREATE_LIST, 0);
        list->GetEventHandler()->ProcessEvent(create);
        return list;
    }
    // The paths of FIVE: A-B-C, B-C-D, A-C-D, C-D-E.
    ResultList* FiveList(const fs::path& file, bool probabilities) {
        Graph* network = Read(file, probabilities);
        PathSet set(10, 3);
        for (const std::vector<unsigned>& path :
             std::vector<std::vector<unsigned>>{{0, 1, 2}, {1, 2, 3}, {0, 2, 3}, {2, 3, 4}})
            set.add(path, Weight(*network, path));
        return NewList(network, file, set, probabilities);
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frm->GetEventHandler()->ProcessEvent(event);
    }
    // File › Save Result List into `path` with the filter `filter`.
    void Save(const fs::path& path, int filter = RESULT_FILTER_RSL) {
        wxTEST_DIALOG(Command(wxID_SAVE), ExpectSaveChoice(wxString(path.string()), filter));
    }
    // The result list that Load Result List made, or null when it left none.
    ResultList* Loaded(size_t listsBefore) {
        return frm->resultLists.size() == listsBefore + 1 ? frm->resultLists.back() : nullptr;
    }
    static std::string Cell(const ResultList* list, int row, int col) {
        return Utf8(list->GetCellValue(row, col));
    }

    ScopedWorkingDirectory cwd; // for "./currentgraph.dot"

private:
    std::vector<std::unique_ptr<Graph>> networks_;
};

// The three filters under every kind of chosen name; the ".rsl" text and the ".csv" export exactly as
// they are written, and a file made for data (0644 less the umask), not a program.
TEST_F(ResultFilesTest, SaveWritesTheChosenFiltersFormatUnderItsName) {
    const fs::path net = NetworkFile("net work.txt", FIVE);
    ResultList* list = FiveList(net, true);
    ASSERT_EQ(list->GetNumberRows(), 4);
    // Row 1 ticked with its parameters; the others keep the defaults.
    list->SetCellValue(1, 4, "1");
    list->SetCellValue(1, 5, "1");
    list->SetCellValue(1, 6, "2");
    list->SetCellValue(1, 7, "0.5");

    std::string rsl = "0\r\n" + net.string() + "\r\n4 3\r\n";
    std::string csv;
    int row = 0;
    for (auto e = list->paths->entries.begin(); e != list->paths->end(); ++e, ++row) {
        rsl += RoundTripText(e->weight);
        csv += Cell(list, row, 0);
        for (unsigned id : e->path) {
            rsl += " " + std::to_string(id);
            csv += ";" + list->graph->vertex_name(id);
        }
        rsl += row == 1 ? " 1 1 2 0.5\r\n" : " 0 0 0 0.7\r\n";
        csv += "\r\n";
    }
    // The scores of the export are the probabilities, the weights of the file -ln p.
    EXPECT_EQ(csv.substr(0, csv.find(';')), G(std::exp(-double(list->paths->entries.begin()->weight))));

    const mode_t umaskBefore = umask(0);
    struct Case {
        const char* chosen;
        int filter;
        const char* saved;
    } const cases[] = {
        {"result", RESULT_FILTER_RSL, "result.rsl"},
        {"kept.rsl", RESULT_FILTER_RSL, "kept.rsl"},
        {"upper.RSL", RESULT_FILTER_RSL, "upper.RSL.rsl"},
        {"data.csv", RESULT_FILTER_RSL, "data.csv.rsl"},
        {"export", RESULT_FILTER_CSV, "export.csv"},
        {"export2.csv", RESULT_FILTER_CSV, "export2.csv"},
        {"plain", RESULT_FILTER_ALL, "plain"},
        {"plain.csv", RESULT_FILTER_ALL, "plain.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        Save(dir.path() / c.chosen, c.filter);
        const fs::path saved = dir.path() / c.saved;
        ASSERT_TRUE(fs::is_regular_file(saved));
        EXPECT_EQ(ReadFile(saved), c.filter == RESULT_FILTER_CSV ? csv : rsl);
        struct stat info {};
        ASSERT_EQ(stat(saved.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "result.rsl.rsl"));

    // An existing file is replaced without a question; the umask takes its bits.
    umask(027);
    Save(dir.path() / "fresh.rsl");
    struct stat info {};
    ASSERT_EQ(stat((dir.path() / "fresh.rsl").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    WriteFile(dir.path() / "result.rsl", "old");
    Save(dir.path() / "result");
    EXPECT_EQ(ReadFile(dir.path() / "result.rsl"), rsl);
    umask(umaskBefore);

    // Cancel, a name that cannot be created (a folder is there) and a list without a result write
    // nothing and say nothing.
    wxTEST_DIALOG(Command(wxID_SAVE), Cancel());
    fs::create_directory(dir.path() / "folder.rsl");
    Save(dir.path() / "folder");
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder.rsl"));
    frm->AddResListTab(frm->ntbResults);
    Save(dir.path() / "empty.rsl");
    EXPECT_FALSE(fs::exists(dir.path() / "empty.rsl"));
}

// Every cell text the grid may hold is written as the number the row is drawn with, so that the file
// loads again with the values the row had.
TEST_F(ResultFilesTest, CellsAreSavedAsTheirNumbersAndLoadBack) {
    const fs::path net = NetworkFile("net.txt", FIVE);
    ResultList* list = FiveList(net, true);
    struct Case {
        const char* cells[4]; // "Selected", "MaxDist Con", "MaxDist Uncon", "Min Prob"
        const char* fields;   // as written
    } const cases[] = {
        {{"", "0", "0", "0.7"}, "0 0 0 0.7"}, // a tick cleared in the grid
        {{"1", " ", "\t", ""}, "1 0 0 0"},    // blanks and an empty threshold
        {{"0", "abc", "-1", " 0.25x"}, "0 0 4294967295 0.25"},
        {{"2", "3 4", "+7", "1e-3"}, "0 3 7 0.001"}, // only 1 is a tick
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            list->SetCellValue(r, 4 + c, cases[r].cells[c]);
    Save(dir.path() / "cells.rsl");

    ResultFile read;
    ASSERT_EQ(ParseResultFile(ReadFile(dir.path() / "cells.rsl"), read), ResultFileError::None);
    const std::string text = ReadFile(dir.path() / "cells.rsl");
    int row = 0;
    for (auto e = list->paths->entries.begin(); e != list->paths->end(); ++e, ++row) {
        std::string line = RoundTripText(e->weight);
        for (unsigned id : e->path)
            line += " " + std::to_string(id);
        line += std::string(" ") + cases[row].fields + "\r\n";
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }

    const size_t lists = frm->resultLists.size();
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString((dir.path() / "cells.rsl").string())));
    ResultList* loaded = Loaded(lists);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetNumberRows(), 4);
    // The thresholds as the list showed them, not as "%f" would write them.
    const char* const shown[4][4] = {{"0", "0", "0", "0.7"},
                                     {"1", "0", "0", "0"},
                                     {"0", "0", "4294967295", "0.25"},
                                     {"0", "3", "7", "0.001"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Cell(loaded, r, 4 + c), shown[r][c]) << r << ", " << c;
}

// 50 paths of a real search survive saving and loading: the same rows with the same vertex names, ticks
// and parameters, in a new graph tab with row 0 drawn, while the main window keeps its own network.
TEST_F(ResultFilesTest, FiftyRealPathsRoundTrip) {
    const fs::path krogan = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(krogan);
    Graph* network = Read(krogan, true);
    ASSERT_EQ(network->num_vertices(), 2702u);

    Problem problem;
    problem.graph = *network;
    problem.start_vertices.assign(network->num_vertices(), true);
    problem.end_vertices.assign(network->num_vertices(), true);
    problem.path_length = 5;
    problem.success_probability = 0.5;
    problem.auto_preheat = false;
    problem.preheat_rounds = 1;
    problem.trials_from_probability = false;
    problem.num_trials = 4;
    problem.color_fallback = false;
    problem.num_colors = 5;
    NoMonitor monitor;
    const SearchResult result = lightest_path(problem, 50, 3, Bounds::DYNPROG, 2, monitor);
    ASSERT_GE(result.paths.entries.size(), 50u);

    ResultList* list = NewList(network, krogan, result.paths, true);
    ASSERT_EQ(list->GetNumberRows(), 50);
    const int k = 5;
    for (int r = 0; r < 50; ++r) {
        list->SetCellValue(r, k + 1, r % 3 == 0 ? "1" : r % 3 == 1 ? "0" : "");
        // The ticked paths are drawn with every row: their neighbourhoods stay small.
        list->SetCellValue(r, k + 2, std::to_string(r % 3 == 0 ? r % 2 : r % 4));
        list->SetCellValue(r, k + 3, std::to_string(r % 3 == 0 ? 0 : r % 5));
        list->SetCellValue(r, k + 4, Utf8(wxString::Format("%g", 0.05 + 0.01 * r)));
    }

    // The main window has its own current network and file field, which the load leaves alone.
    guiFrmApp& app = wxGetApp();
    Graph* current = Read(NetworkFile("current.txt", FIVE), true);
    app.graph = current;
    frm->edt_GraphFile->SetValue("current.txt");

    Save(dir.path() / "krogan");
    const size_t graphTabs = frm->graphCanvases.size();
    const size_t lists = frm->resultLists.size();
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString((dir.path() / "krogan.rsl").string())));
    ResultList* loaded = Loaded(lists);
    ASSERT_NE(loaded, nullptr);

    EXPECT_EQ(app.graph, current);
    EXPECT_EQ(Utf8(frm->edt_GraphFile->GetValue()), "current.txt");
    EXPECT_EQ(Utf8(loaded->graphFile), krogan.string());
    ASSERT_NE(loaded->graph, nullptr);
    EXPECT_NE(loaded->graph, network); // read again for the list
    EXPECT_EQ(loaded->graph->num_vertices(), 2702u);
    EXPECT_TRUE(loaded->modIsQLV);
    EXPECT_EQ(loaded->paths->max_paths, 50u);
    EXPECT_EQ(Utf8(frm->ntbResults->GetPageText(frm->ntbResults->GetSelection())),
              "Result list " + std::to_string(frm->resListTabCount));

    ASSERT_EQ(loaded->GetNumberRows(), 50);
    ASSERT_EQ(loaded->GetNumberCols(), k + 5);
    // Every cell as the list showed it: the same scores in the same order, the same ticks and parameters.
    for (int r = 0; r < 50; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        for (int c = 0; c <= k; ++c)
            EXPECT_EQ(Cell(loaded, r, c), Cell(list, r, c));
        EXPECT_EQ(Cell(loaded, r, k + 1), r % 3 == 0 ? "1" : "0");
        for (int c = k + 2; c <= k + 4; ++c)
            EXPECT_EQ(Cell(loaded, r, c), Cell(list, r, c));
    }

    // A new graph tab, selected, with row 0 drawn in it once laid out, together with the ticked paths.
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));
    ASSERT_EQ(frm->graphCanvases.size(), graphTabs + 1);
    EXPECT_EQ(static_cast<size_t>(frm->ntbGraphs->GetSelection()), graphTabs);
    const GraphDiagram* diagram = frm->graphDiagrams.back().get();
    EXPECT_GT(diagram->GetCount(), 0);
    EXPECT_EQ(diagram->content.selectedPaths.size(), 17u);
    EXPECT_EQ(loaded->lastRow, 0);
    EXPECT_TRUE(fs::is_regular_file(cwd.path() / "currentgraph.dot"));
    PumpEvents(200);
    SaveScreenshot(frm, "result-list-loaded.png");
}

// The network file has moved: the warning names the old place, the open dialog asks for the new one,
// and that file is read with the current column settings, with no column dialog.
TEST_F(ResultFilesTest, MovedNetworkIsAskedForAndReadWithTheCurrentColumns) {
    const fs::path old = NetworkFile("old/net.txt", FIVE);
    ResultList* list = FiveList(old, true);
    Save(dir.path() / "moved.rsl");
    fs::remove(old);
    // The same network with its columns in another order.
    const fs::path moved = NetworkFile("new/net.txt",
                                       "# moved\n0.9 A B\n0.8 B C\n0.7 C D\n0.5 A C\n0.6 D E\n");
    // Moved, not changed: a move keeps the file's time.
    fs::last_write_time(moved, fs::last_write_time(dir.path() / "moved.rsl") - std::chrono::hours(1));
    guiFrmApp& app = wxGetApp();
    app.colVertex1 = 2;
    app.colVertex2 = 3;
    app.colWeight = 1;
    app.skipLines = 1;

    ShownMessage warning;
    const size_t lists = frm->resultLists.size();
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString((dir.path() / "moved.rsl").string())),
                  ExpectMessage(&warning), ExpectFileChoice(wxString(moved.string())));
    EXPECT_EQ(warning.text, "This result list corresponds to the graph file\n" + old.string() +
                                "\nwhich does not exist anymore.\nPlease specify the new location!");
    EXPECT_EQ(warning.caption, "Warning");
    EXPECT_EQ(warning.style, wxICON_EXCLAMATION | wxOK);
    ResultList* loaded = Loaded(lists);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Utf8(loaded->graphFile), moved.string());
    ASSERT_EQ(loaded->GetNumberRows(), 4);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c <= 3; ++c)
            EXPECT_EQ(Cell(loaded, r, c), Cell(list, r, c)) << r << ", " << c;
    }

    // Cancel in the open dialog loads nothing.
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString((dir.path() / "moved.rsl").string())),
                  ExpectMessage(&warning), Cancel());
    EXPECT_EQ(frm->resultLists.size(), lists + 1);
}

// The network file rewritten after the list was saved, its lines in another order: the same
// interactions, but the vertex numbers of the file now name other proteins. Loading asks first; No
// leaves no tab, Yes loads the list as the file's numbers say.
TEST_F(ResultFilesTest, ChangedNetworkFileIsAskedAbout) {
    const fs::path net = NetworkFile("net.txt", FIVE);
    FiveList(net, true);
    const fs::path saved = dir.path() / "list.rsl";
    Save(saved);
    WriteFile(net, "D E 0.6\nA C 0.5\nC D 0.7\nB C 0.8\nA B 0.9\n");
    fs::last_write_time(net, fs::last_write_time(saved) + std::chrono::seconds(10));

    const size_t lists = frm->resultLists.size();
    const size_t graphTabs = frm->graphCanvases.size();
    ShownMessage question;
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString(saved.string())),
                  ExpectMessage(&question, wxID_NO));
    EXPECT_EQ(question.text,
              "The network file\n" + net.string() +
                  "\nhas changed since this list was saved, so its vertex numbers may now name "
                  "other proteins.\nLoad the list anyway?");
    EXPECT_EQ(question.caption, "Warning");
    EXPECT_EQ(question.style, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
    EXPECT_EQ(frm->resultLists.size(), lists);
    EXPECT_EQ(frm->graphCanvases.size(), graphTabs);

    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString(saved.string())),
                  ExpectMessage(&question, wxID_YES));
    ResultList* loaded = Loaded(lists);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetNumberRows(), 4);
    EXPECT_EQ(Cell(loaded, 0, 1), "D"); // vertex 0 is D now
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));

    // A list saved after the change loads without a question.
    const fs::path again = dir.path() / "again.rsl";
    Save(again);
    fs::last_write_time(again, fs::last_write_time(net) + std::chrono::seconds(1));
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString(again.string())));
    EXPECT_EQ(frm->resultLists.size(), lists + 2);
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));
}

// A tick read from the file is a tick: its path is drawn with the row shown and with every row clicked
// later, and a tab change keeps it.
TEST_F(ResultFilesTest, LoadedTicksAreDrawn) {
    const fs::path net = NetworkFile("net.txt", FIVE);
    ResultList* list = FiveList(net, true);
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));
    // Tick the row of C-D-E, the only path through E, with one unconditional hop.
    int tickedRow = -1;
    int row = 0;
    for (auto e = list->paths->entries.begin(); e != list->paths->end(); ++e, ++row)
        if (e->path == std::vector<unsigned>{2, 3, 4})
            tickedRow = row;
    ASSERT_GT(tickedRow, 0);
    list->SetCellValue(tickedRow, 4, "1");
    list->SetCellValue(tickedRow, 6, "1");
    Save(dir.path() / "ticked.rsl");

    const size_t lists = frm->resultLists.size();
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString((dir.path() / "ticked.rsl").string())));
    ResultList* loaded = Loaded(lists);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));
    const GraphDiagram* diagram = frm->graphDiagrams.back().get();
    ASSERT_EQ(diagram->content.selectedPaths.size(), 1u);
    const auto kept = diagram->content.selectedPaths.find({2, 3, 4});
    ASSERT_NE(kept, diagram->content.selectedPaths.end());
    EXPECT_EQ(kept->second.maxDistUncon, 1u);
    const auto drawnVertices = [&] {
        std::set<unsigned> vertices;
        for (const auto& shape : diagram->GetShapes())
            if (auto* vertex = dynamic_cast<EllipseShape*>(shape.get()))
                vertices.insert(HandlerOf(vertex)->vertex);
        return vertices;
    };
    for (int clicked : {0, tickedRow == 1 ? 2 : 1}) {
        loaded->SetGridCursor(clicked, 0);
        ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));
        EXPECT_EQ(drawnVertices().count(4), 1u) << "E drawn with row " << clicked;
    }
    EXPECT_EQ(Cell(loaded, tickedRow, 4), "1");
}

// A list saved when one path could fill two rows (read backwards, at filter 100) loads with one row for
// it, and every other row keeps the tick and the parameters saved with its own path.
TEST_F(ResultFilesTest, RowsOfARepeatedPathLeaveTheOthersTheirTicksAndParameters) {
    const fs::path net = NetworkFile("net.txt", FIVE);
    WriteFile(dir.path() / "twice.rsl", "0\r\n" + net.string() +
                                            "\r\n3 3\r\n"
                                            "0.328504 0 1 2 0 0 0 0.7\r\n"
                                            "0.328504 2 1 0 0 3 3 0.3\r\n"
                                            "0.579818 1 2 3 1 2 0 0.5\r\n");
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString((dir.path() / "twice.rsl").string())));
    ASSERT_EQ(frm->resultLists.size(), 1u);
    const ResultList* list = frm->resultLists[0];
    ASSERT_EQ(list->GetNumberRows(), 2);
    const std::vector<std::vector<std::string>> rows = {{"A", "B", "C", "0", "0", "0", "0.7"},
                                                        {"B", "C", "D", "1", "2", "0", "0.5"}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(Cell(list, row, col + 1), rows[row][col]) << "row " << row << ", column " << col + 1;
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));
}

// Every failed load shows its message (or none, when cancelled) and takes its tab away again; the tab
// numbers it took are not given back.
TEST_F(ResultFilesTest, FailedLoadsLeaveNoTab) {
    const fs::path net = NetworkFile("net.txt", FIVE);
    const fs::path empty = NetworkFile("empty.txt", "# nothing\n");
    const fs::path bad = NetworkFile("bad.txt", "A B 0.9\nC\n");
    const std::string row = "0.328504 0 1 2 0 0 0 0.7\r\n";
    const auto file = [&](const fs::path& network, const std::string& rest) {
        return "0\r\n" + network.string() + "\r\n" + rest;
    };
    const char* const format = "Error while loading file!\nFormat incorrect.\nLoading aborted.";
    struct Case {
        const char* what;
        std::string text;    // of the chosen file
        bool missing;        // the chosen file does not exist
        std::string message; // how the message shown begins
        long style;
    } const cases[] = {
        {"line 3 reads 5 1", file(net, "5 1\r\n"), false, format, wxICON_EXCLAMATION | wxOK},
        {"no such file", "", true, format, wxICON_EXCLAMATION | wxOK},
        {"more rows than stated", file(net, "1 3\r\n" + row + row), false,
         "Error while loading file!\nNumber of data sets incorrect.\nLoading aborted.", wxICON_ERROR | wxOK},
        {"a vertex the network lacks", file(net, "1 3\r\n0.5 0 1 5 0 0 0 0.7\r\n"), false, format,
         wxICON_EXCLAMATION | wxOK},
        {"an empty network", file(empty, "1 3\r\n" + row), false,
         "Error while loading graph!\nGraph is empty.\nLoading aborted.", wxICON_ERROR | wxOK},
        {"a bad network line", file(bad, "1 3\r\n" + row), false, "Error while loading graph file!\nLine 2",
         wxOK | wxCENTRE},
    };
    frm->AddGraphTab(frm->ntbGraphs);
    unsigned attempts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path chosen = dir.path() / "case.rsl";
        fs::remove(chosen);
        if (!c.missing)
            WriteFile(chosen, c.text);
        ShownMessage shown;
        wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString(chosen.string())), ExpectMessage(&shown));
        ++attempts;
        EXPECT_EQ(shown.text.substr(0, c.message.size()), c.message);
        EXPECT_EQ(shown.caption, "Error");
        EXPECT_EQ(shown.style, c.style);
        EXPECT_EQ(frm->ntbResults->GetPageCount(), 0u);
        EXPECT_TRUE(frm->resultLists.empty());
        EXPECT_EQ(frm->graphCanvases.size(), 1u);
        EXPECT_FALSE(frm->btn_DelResultTab->IsEnabled());
    }
    wxTEST_DIALOG(Command(wxID_OPEN), Cancel());
    ++attempts;
    EXPECT_EQ(frm->ntbResults->GetPageCount(), 0u);

    // A good file after all that: the next number, and a path whose vertices are not neighbours in the
    // network (A-E) loads and is drawn all the same.
    WriteFile(dir.path() / "good.rsl", file(net, "2 2\r\n0.1 0 4 0 0 0 0.7\r\n0.2 0 1 0 0 0 0.7"));
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString((dir.path() / "good.rsl").string())));
    ASSERT_EQ(frm->resultLists.size(), 1u);
    EXPECT_EQ(Utf8(frm->ntbResults->GetPageText(0)), "Result list " + std::to_string(attempts + 1));
    EXPECT_EQ(frm->resultLists[0]->GetNumberRows(), 2);
    EXPECT_EQ(Cell(frm->resultLists[0], 0, 1), "A");
    EXPECT_EQ(Cell(frm->resultLists[0], 0, 2), "E");
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));
    EXPECT_GT(frm->graphDiagrams.back()->GetCount(), 0);
}

// A weight-mode list: line 1 is 1, the export shows the weights, and the loaded list has the weight
// columns with the threshold as the file gives it.
TEST_F(ResultFilesTest, WeightModeListRoundTrip) {
    const fs::path net = NetworkFile("weights.txt", "A B 1.5\nB C 2.25\nC D 0.5\nA C 3\nD E 4\n");
    ResultList* list = FiveList(net, false);
    list->SetCellValue(0, 4, "1");
    list->SetCellValue(0, 7, "2");
    Save(dir.path() / "w.rsl");
    Save(dir.path() / "w", RESULT_FILTER_CSV);
    const std::string text = ReadFile(dir.path() / "w.rsl");
    EXPECT_EQ(text.substr(0, 3), "1\r\n");
    const std::string first = Cell(list, 0, 0) + ";" + Cell(list, 0, 1) + ";" + Cell(list, 0, 2) + ";" +
                              Cell(list, 0, 3) + "\r\n";
    EXPECT_EQ(ReadFile(dir.path() / "w.csv").substr(0, first.size()), first);
    EXPECT_EQ(Cell(list, 0, 0), G(list->paths->entries.begin()->weight));

    const size_t lists = frm->resultLists.size();
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString((dir.path() / "w.rsl").string())));
    ResultList* loaded = Loaded(lists);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->modIsQLV);
    EXPECT_EQ(Utf8(loaded->GetColLabelValue(0)), "Weight");
    EXPECT_EQ(Utf8(loaded->GetColLabelValue(7)), "Max Weight");
    EXPECT_EQ(Cell(loaded, 0, 4), "1");
    EXPECT_EQ(Cell(loaded, 0, 7), "2");
    EXPECT_EQ(Cell(loaded, 1, 7), "0.15");
    EXPECT_EQ(Cell(loaded, 0, 0), Cell(list, 0, 0));
}

} // namespace
