// The whole road a researcher takes, in the program's own main window, on the real yeast network: the
// network loaded, start vertices chosen, a search run, rows clicked and a path ticked, the list saved,
// its tabs deleted and the list loaded again, exported as ".csv", the drawing exported as PNG and DOT,
// the options changed, and the program left while a second search runs. The screenshots it takes are
// the pictures of the user manual.
#include "app_frame_testing.h"
#include "real_data.h"
#include "view_testing.h"

#include "evthandler.h"
#include "graph.h"
#include "graphcanvas.h"
#include "guiApp.h"
#include "guiFrm.h"
#include "layoutworker.h"
#include "loadNetFrm.h"
#include "optionFrm.h"
#include "resultlist.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

namespace {

// Answers the options dialog: sets the line width and the font size, then clicks OK.
class ExpectOptions : public wxExpectModalBase<optionFrm, ExpectOptions> {
public:
    ExpectOptions(const char* lineWidth, const char* fontSize) : lineWidth_(lineWidth), fontSize_(fontSize) {}

protected:
    int OnInvoked(optionFrm* dialog) const override {
        dialog->edt_LineWidth->SetValue(lineWidth_);
        dialog->edt_FontSize->SetValue(fontSize_);
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->GetEventHandler()->ProcessEvent(click);
        return wxID_OK;
    }

private:
    const char* lineWidth_;
    const char* fontSize_;
};

std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class Walkthrough : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        const guiFrmApp& app = wxGetApp();
        savedLineWidth_ = app.lineWidth;
        savedFontSize_ = app.fontSize;
        frm->SetSize(0, 0, 1200, 860);
        ASSERT_TRUE(PumpUntil([&] { return frm->IsShownOnScreen() && frm->resultPanel->GetSize().y > 1; }));
        PumpEvents(100);
    }
    void TearDown() override {
        guiFrmApp& app = wxGetApp();
        app.lineWidth = savedLineWidth_;
        app.fontSize = savedFontSize_;
        std::filesystem::remove(TestHome() / ".LOMBIX");
        AppFrameTest::TearDown();
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frm->GetEventHandler()->ProcessEvent(event);
    }
    void Type(wxTextCtrl* field, const char* text, int addButton) {
        field->SetValue(text);
        Click(addButton);
    }
    // Clicks Search and waits until the search has handed its result over.
    ResultList* SearchAndWait() {
        const size_t lists = frm->resultLists.size();
        Click(1029);
        EXPECT_NE(frm->searchState, 0);
        const bool done = PumpUntil([&] { return frm->searchState == 0; }, 120000);
        EXPECT_TRUE(done) << "the search did not end";
        EXPECT_EQ(frm->resultLists.size(), lists + 1);
        if (frm->resultLists.size() != lists + 1)
            return nullptr;
        WaitForDrawings();
        return frm->resultLists.back();
    }
    GraphDiagram* SelectedDiagram() const {
        const int s = frm->ntbGraphs->GetSelection();
        return s < 0 ? nullptr : frm->graphDiagrams[s].get();
    }
    GraphCanvas* SelectedCanvas() const {
        const int s = frm->ntbGraphs->GetSelection();
        return s < 0 ? nullptr : frm->graphCanvases[s];
    }
    // Rows are laid out off the GUI thread; these wait until every drawing asked for is on the canvas.
    static void WaitForDrawings() { EXPECT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000)); }
    static void ClickRow(ResultList* list, int row) {
        list->SetGridCursor(row, 0);
        WaitForDrawings();
    }
    static void EditCell(ResultList* list, int row, int col, const char* text) {
        list->SetCellValue(row, col, text);
        wxGridEvent changed(list->GetId(), wxEVT_GRID_CELL_CHANGED, list, row, col);
        list->GetEventHandler()->ProcessEvent(changed);
        WaitForDrawings();
    }
    // The vertex shapes of the selected graph tab.
    std::vector<EllipseShape*> Vertices() const {
        std::vector<EllipseShape*> vertices;
        if (GraphDiagram* diagram = SelectedDiagram())
            for (const auto& shape : diagram->GetShapes())
                if (auto* e = dynamic_cast<EllipseShape*>(shape.get()))
                    vertices.push_back(e);
        return vertices;
    }
    std::vector<LineShape*> DrawnLines() const {
        std::vector<LineShape*> lines;
        if (GraphDiagram* diagram = SelectedDiagram())
            for (const auto& shape : diagram->GetShapes())
                if (auto* l = dynamic_cast<LineShape*>(shape.get()))
                    lines.push_back(l);
        return lines;
    }

private:
    int savedLineWidth_ = 0;
    int savedFontSize_ = 0;
};

TEST_F(Walkthrough, TheWholeRoad) {
    const std::filesystem::path network = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(network);
    guiFrmApp& app = wxGetApp();
    ScopedWorkingDirectory cwd; // for "./currentgraph.dot"
    const std::filesystem::path files = dir.path();

    // The column dialog as it comes up, for the manual.
    frm->loadNetDialog->Show();
    PumpEvents(200);
    SaveScreenshot(frm->loadNetDialog, "manual-columns.png");
    frm->loadNetDialog->Hide();

    // Load Network, with the default columns.
    wxTEST_DIALOG(Click(1004), ExpectFileChoice(network.string()), ExpectColumns(true));
    ASSERT_NE(app.graph, nullptr);
    EXPECT_EQ(app.graph->num_vertices(), 2702u);
    EXPECT_EQ(frm->edt_GraphFile->GetValue(), wxString(network.string()));
    EXPECT_TRUE(frm->btn_SearchPaths->IsEnabled());

    // Start vertices typed in, end vertices left at "All vertices".
    frm->ntbSettings->SetSelection(1);
    for (const char* name : {"yor061w", "yil035c", "ylr418c"})
        Type(frm->edt_StartNode, name, 1016);
    EXPECT_TRUE(frm->rbt_StartSome->GetValue());
    EXPECT_EQ(frm->lbx_StartNodes->GetCount(), 3u);
    SaveScreenshot(frm->paramPanel, "manual-vertices.png");
    frm->ntbSettings->SetSelection(0);
    frm->edt_Pathlength->SetValue("6");
    frm->edt_NumPaths->SetValue("20");
    SaveScreenshot(frm, "manual-main.png");

    // The search: a graph tab and a result list with the best paths, the best one drawn.
    ResultList* list = SearchAndWait();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(frm->GetStatusBar()->GetStatusText(1), "Ready");
    EXPECT_EQ(Utf8(frm->btn_SearchPaths->GetLabel()), "Search");
    EXPECT_FALSE(frm->btn_StopSearch->IsEnabled());
    ASSERT_EQ(list->GetNumberRows(), 20);
    const int k = 6;
    EXPECT_EQ(list->GetNumberCols(), k + 5);
    EXPECT_EQ(Utf8(list->GetColLabelValue(0)), "Prob");
    const std::set<std::string> starts = {"yor061w", "yil035c", "ylr418c"};
    for (int row = 0; row < list->GetNumberRows(); ++row)
        EXPECT_TRUE(starts.count(Utf8(list->GetCellValue(row, 1))) ||
                    starts.count(Utf8(list->GetCellValue(row, k))))
            << "row " << row << " joins a start vertex";
    ASSERT_EQ(frm->graphCanvases.size(), 1u);
    EXPECT_FALSE(Vertices().empty());

    // Rows clicked: each draws its own path.
    for (int row : {3, 1}) {
        ClickRow(list, row);
        EXPECT_EQ(list->lastRow, row);
        std::set<std::string> shown;
        for (EllipseShape* vertex : Vertices())
            shown.insert(Utf8(app.graph->vertex_name(HandlerOf(vertex)->vertex)));
        for (int col = 1; col <= k; ++col)
            EXPECT_TRUE(shown.count(Utf8(list->GetCellValue(row, col)))) << "row " << row << " col " << col;
    }

    // A path ticked: it stays in the tab's drawing.
    EditCell(list, 4, k + 1, "1");
    ASSERT_NE(SelectedDiagram(), nullptr);
    EXPECT_EQ(SelectedDiagram()->content.selectedPaths.size(), 1u);

    // The best path drawn with the ticked one, and a vertex clicked, for the manual's pictures.
    ClickRow(list, 0);
    list->SelectRow(0);
    EXPECT_EQ(list->lastRow, 0);
    frm->splitterTB->SetSashPosition(frm->splitterTB->GetSize().y - 240, true);
    PumpEvents(200);
    Command(306); // Zoom fit
    frm->ntbParameters->SetSelection(1);
    std::vector<EllipseShape*> vertices = Vertices();
    ASSERT_FALSE(vertices.empty());
    HandlerOf(vertices.front())->OnLeftClick(vertices.front()->GetX(), vertices.front()->GetY());
    EXPECT_EQ(frm->edt_NodeEdgeInfo->GetValue().BeforeFirst('\n'), "Vertex:");
    PumpEvents(100);
    SaveScreenshot(frm, "manual-results.png");
    SaveScreenshot(frm->paramPanel, "manual-information.png");
    frm->ntbParameters->SetSelection(0);

    // Saved as ".rsl", its tabs deleted, loaded again: every cell as it was, in the same order, and the
    // ticked path drawn with the rows again.
    const auto rowTexts = [&](ResultList* shown) {
        std::vector<std::string> rows;
        for (int row = 0; row < shown->GetNumberRows(); ++row) {
            std::string text;
            for (int col = 0; col < shown->GetNumberCols(); ++col)
                text += Utf8(shown->GetCellValue(row, col)) + "|";
            rows.push_back(text);
        }
        return rows;
    };
    const std::vector<std::string> rows = rowTexts(list);
    const std::vector<unsigned> tickedPath = SelectedDiagram()->content.selectedPaths.begin()->first;
    const std::filesystem::path saved = files / "krogan.rsl";
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectSaveChoice(wxString(saved.string()), 0));
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(FileLines(saved).size(), 3u + 20u);
    Command(303); // Delete Graph Tab
    Command(110); // Delete Result List Tab
    EXPECT_EQ(frm->ntbGraphs->GetPageCount(), 0u);
    EXPECT_EQ(frm->ntbResults->GetPageCount(), 0u);
    EXPECT_FALSE(frm->btn_DelResultTab->IsEnabled());
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileChoice(wxString(saved.string())));
    WaitForDrawings();
    ASSERT_EQ(frm->resultLists.size(), 1u);
    list = frm->resultLists.back();
    ASSERT_EQ(list->GetNumberRows(), 20);
    const std::vector<std::string> loadedRows = rowTexts(list);
    for (int row = 0; row < list->GetNumberRows(); ++row)
        EXPECT_EQ(loadedRows[row], rows[row]) << "row " << row;
    EXPECT_EQ(Utf8(list->GetCellValue(4, k + 1)), "1");
    ASSERT_EQ(frm->graphCanvases.size(), 1u);
    ASSERT_NE(SelectedDiagram(), nullptr);
    EXPECT_EQ(SelectedDiagram()->content.selectedPaths.size(), 1u);
    EXPECT_EQ(SelectedDiagram()->content.selectedPaths.count(tickedPath), 1u);
    for (int row : {0, 7}) {
        ClickRow(list, row);
        std::set<unsigned> drawn;
        for (EllipseShape* vertex : Vertices())
            drawn.insert(HandlerOf(vertex)->vertex);
        for (unsigned v : tickedPath)
            EXPECT_EQ(drawn.count(v), 1u) << "the ticked path drawn with row " << row;
    }
    ClickRow(list, 0);
    PumpEvents(200);
    SaveScreenshot(frm, "walkthrough-list-loaded.png");

    // Exported as ".csv": the score and the names of every row.
    const std::filesystem::path csv = files / "krogan.csv";
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectSaveChoice(wxString(csv.string()), 1));
    const std::vector<std::string> csvLines = FileLines(csv);
    ASSERT_EQ(csvLines.size(), 20u);
    std::string first = Utf8(list->GetCellValue(0, 0));
    for (int col = 1; col <= k; ++col)
        first += ";" + Utf8(list->GetCellValue(0, col));
    EXPECT_EQ(csvLines[0], first);

    // The drawing exported as PNG and as DOT.
    GraphCanvas* canvas = SelectedCanvas();
    ASSERT_NE(canvas, nullptr);
    const std::filesystem::path png = files / "krogan.png";
    wxTEST_DIALOG(Command(301), ExpectSaveChoice(wxString(png.string()), 1));
    wxImage picture(png.string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_GT(picture.GetWidth(), 100);
    const std::filesystem::path dot = files / "krogan.dot";
    wxTEST_DIALOG(Command(301), ExpectSaveChoice(wxString(dot.string()), 2));
    EXPECT_EQ(ReadFile(dot), ReadFile(cwd.path() / "currentgraph.dot"));
    EXPECT_NE(ReadFile(dot).find("graph"), std::string::npos);

    // The options changed: the next drawing uses them.
    wxTEST_DIALOG(Command(105), ExpectOptions("3", "9"));
    EXPECT_EQ(app.lineWidth, 3);
    EXPECT_EQ(app.fontSize, 9);
    ClickRow(list, 2);
    ASSERT_FALSE(DrawnLines().empty());
    for (LineShape* line : DrawnLines())
        EXPECT_EQ(line->GetPen().GetWidth(), 3);

    // A second, long search, left while it runs: No keeps it running, Yes stops it and closes.
    frm->edt_Pathlength->SetValue("10");
    frm->rbt_StartAll->SetValue(true);
    Click(1029);
    ASSERT_EQ(frm->searchState, 1);
    PumpEvents(300);
    ShownMessage asked;
    wxTEST_DIALOG(Command(wxID_EXIT), ExpectMessage(&asked, wxID_NO));
    EXPECT_EQ(asked.text, "A search process is still running.\nDo you want to stop it and quit LOMBIX?");
    EXPECT_EQ(frm->searchState, 1) << "No: the search goes on";
    guiFrm* leaving = frm;
    wxTEST_DIALOG(Command(wxID_EXIT), ExpectMessage(&asked, wxID_YES));
    EXPECT_TRUE(PumpUntil([&] { return !wxTopLevelWindows.Find(leaving); }, 30000)) << "the window stays";
    // The fixture's window is gone; the fixture closes a fresh one.
    frm = NewMainWindow();
    app.frame = frm;
}

} // namespace
