// The network view in the main window: the legend's labels for the selected graph tab, the zoom, fit,
// redraw, export and print commands, and a drawn neighbourhood of the real network.
#include "gui_testing.h"
#include "real_data.h"
#include "view_testing.h"

#include "evthandler.h"
#include "graphcanvas.h"
#include "guiApp.h"
#include "guiFrm.h"

#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>

namespace {

// A graph tab made by the window's own command, deleted with it.
struct GraphTab {
    GraphTab(guiFrm* frame) : frame(frame) {
        frame->AddGraphTab(frame->ntbGraphs);
        canvas = frame->graphCanvases.back();
        diagram = frame->graphDiagrams.back().get();
    }
    ~GraphTab() {
        wxCommandEvent remove;
        frame->OnBtnDelGraphTabClick(remove);
    }

    guiFrm* frame;
    GraphCanvas* canvas;
    GraphDiagram* diagram;
};

class MainWindowViewTest : public testing::Test {
protected:
    void SetUp() override { frm = NewMainWindow(); }
    void TearDown() override { DestroyFrame(frm); }

    std::vector<std::string> LegendTexts() const {
        std::vector<std::string> texts;
        for (wxStaticText* label : frm->legendLabels)
            texts.push_back(label->GetLabel().utf8_string());
        return texts;
    }
    bool LabelsShown() const {
        for (wxStaticText* label : frm->legendLabels)
            if (!label->IsShown())
                return false;
        return true;
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frm->GetEventHandler()->ProcessEvent(event);
    }

    guiFrm* frm = nullptr;
};

const std::vector<std::string> START_TEXTS = {"0%",  "10%", "20%", "30%", "40%", "50%",
                                              "60%", "70%", "80%", "90%", "100%"};

TEST_F(MainWindowViewTest, LegendLabels) {
    // No graph tab: the labels show the texts they had.
    frm->ShowLegend(true);
    EXPECT_TRUE(LabelsShown());
    EXPECT_EQ(LegendTexts(), START_TEXTS);

    GraphTab tab(frm);
    struct Case {
        const char* what;
        bool probabilities;
        float maxWeight, weightRange;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"probabilities",
         true,
         0,
         0,
         {"  0.00%", " 10.00%", " 20.00%", " 30.00%", " 40.00%", " 50.00%", " 60.00%", " 70.00%", " 80.00%",
          " 90.00%", "100.00%"}},
        {"weights",
         false,
         3,
         2,
         {"  3.00", "  2.80", "  2.60", "  2.40", "  2.20", "  2.00", "  1.80", "  1.60", "  1.40", "  1.20",
          "  1.00"}},
        {"equal weights", false, 0.5f, 0, std::vector<std::string>(11, "  0.50")},
    };
    for (const Case& c : cases) {
        tab.diagram->modIsQLV = c.probabilities;
        tab.diagram->maxWeight = c.maxWeight;
        tab.diagram->weightRange = c.weightRange;
        frm->ShowLegend(true);
        EXPECT_TRUE(LabelsShown()) << c.what;
        EXPECT_EQ(LegendTexts(), c.texts) << c.what;
    }

    // Hiding touches only the labels.
    frm->ShowLegend(false);
    for (std::size_t i = 0; i < frm->legendLabels.size(); ++i) {
        EXPECT_FALSE(frm->legendLabels[i]->IsShown());
        EXPECT_TRUE(frm->legendSwatches[i]->IsShown());
    }
    EXPECT_EQ(LegendTexts(), cases[2].texts);
}

// Without a graph tab the view commands do nothing (no dialog comes up); Zoom In and Out still move the
// zoom box's choice.
TEST_F(MainWindowViewTest, CommandsWithoutAGraphTab) {
    for (int id : {306 /* Zoom fit */, 107 /* Redraw */, 301 /* Save Result Graph */, int(wxID_PRINT)})
        Command(id);
    frm->cbx_Zoom->SetSelection(9);
    Command(307);
    EXPECT_EQ(frm->cbx_Zoom->GetSelection(), 10);
    Command(308);
    Command(308);
    EXPECT_EQ(frm->cbx_Zoom->GetSelection(), 8);
}

// The zoom box and Zoom In / Zoom Out zoom the selected tab; a written factor or typed text counts by
// its value.
TEST_F(MainWindowViewTest, ZoomCommands) {
    frm->Show();
    GraphTab tab(frm);
    ASSERT_TRUE(PumpUntil([&] { return tab.canvas->GetSize().x > 200; }));
    Graph network = NetworkFrom("A B 0.9\nB C 0.8\n");
    Agraph_t* layout = tab.diagram->content.ComputeLayout(network, {0, 1, 2}, {0, 0, 0});
    tab.diagram->modIsQLV = true;
    tab.canvas->DrawGraph(layout, &network);
    ReleaseLayout(layout);

    frm->cbx_Zoom->SetSelection(4);
    wxCommandEvent choose(wxEVT_COMBOBOX, 309);
    choose.SetEventObject(frm->cbx_Zoom);
    frm->GetEventHandler()->ProcessEvent(choose);
    EXPECT_FLOAT_EQ(tab.diagram->zoom, 0.5f);

    struct Case {
        const char* text; // written into the box; null: keep the selection
        int selection;
        int command;
        int expectedSelection; // -1: left as it was
        float expectedZoom;
    };
    const Case cases[] = {
        {nullptr, 4, 307, 5, 0.6f},    {nullptr, 4, 308, 3, 0.4f},    {" 87.50%", 4, 307, 8, 0.9f},
        {" 87.50%", 4, 308, 7, 0.8f},  {" 80.00%", 4, 308, 7, 0.8f},  {"45", 4, 307, 4, 0.5f},
        {"45", 6, 308, 3, 0.4f},       {nullptr, 20, 307, -1, 0.4f},  {nullptr, 0, 308, -1, 0.4f},
        {"350.00%", 4, 307, -1, 0.4f}, {"350.00%", 4, 308, -1, 0.4f},
    };
    for (const Case& c : cases) {
        frm->cbx_Zoom->SetSelection(c.selection);
        if (c.text)
            frm->cbx_Zoom->SetValue(c.text);
        const int before = frm->cbx_Zoom->GetSelection();
        Command(c.command);
        const std::string what = std::string(c.text ? c.text : "item") + (c.command == 307 ? " in" : " out");
        EXPECT_EQ(frm->cbx_Zoom->GetSelection(), c.expectedSelection < 0 ? before : c.expectedSelection)
            << what;
        EXPECT_FLOAT_EQ(tab.diagram->zoom, c.expectedZoom) << what;
    }

    // Redraw keeps the factor; Zoom fit writes the box.
    Command(107);
    EXPECT_FLOAT_EQ(tab.diagram->zoom, 0.4f);
    Command(306);
    EXPECT_NE(tab.diagram->zoom, 0.4f);
    EXPECT_EQ(frm->cbx_Zoom->GetValue(), wxString::Format("%6.2f%%", tab.diagram->zoom * 100.0));

    wxTEST_DIALOG(Command(wxID_PRINT), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("printing"));
}

// A neighbourhood of the real network in the program's own main window: drawn, fitted, a vertex clicked,
// then exported as a picture. The screenshots are looked at.
TEST(RealNetwork, DrawnNeighbourhood) {
    const auto networkFile = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(networkFile);
    std::ifstream file(networkFile);
    Graph network(file, false);
    std::vector<unsigned> path;
    for (const char* name : {"yor061w", "yor039w", "yil035c", "ylr418c", "yor123c", "yol145c"}) {
        const unsigned* id = network.lookup_vertex(name);
        ASSERT_NE(id, nullptr) << name;
        path.push_back(*id);
    }

    guiFrm* frm = wxGetApp().frame;
    const wxRect savedRect = frm->GetRect();
    const int savedFontSize = wxGetApp().fontSize;
    wxGetApp().fontSize = 12;
    frm->SetSize(0, 0, 1200, 900);
    frm->Raise();
    // The tab's export dialog is made before the working directory changes, and is answered with a
    // folder that stays: GTK's file chooser loads the folders it is shown asynchronously and reports one
    // that has gone away in a dialog of its own.
    auto tabOwner = std::make_unique<GraphTab>(frm);
    GraphTab& tab = *tabOwner;
    PumpUntil([&] { return tab.canvas->GetSize().x > 500; });
    PumpEvents(100);
    ScopedWorkingDirectory cwd;

    tab.diagram->modIsQLV = true;
    // The path with its one-vertex detours, and with the direct neighbours of a second, selected path.
    tab.diagram->content.selectedPaths[{path[2], path[3]}] = {0, 1, 0.9f};
    Agraph_t* layout = tab.diagram->content.ComputeLayout(network, path, {1, 0, 0.7f});
    WriteLayout(layout, "./currentgraph.dot");
    tab.canvas->DrawGraph(layout, &network);
    ReleaseLayout(layout);
    frm->ShowLegend(true);
    frm->ntbParameters->SetSelection(1);
    tab.canvas->ZoomFit();
    EXPECT_GT(tab.diagram->GetCount(), 20u);

    EllipseShape* vertex = nullptr;
    for (const auto& shape : tab.diagram->GetShapes())
        if (auto* e = dynamic_cast<EllipseShape*>(shape.get()); e && HandlerOf(e)->vertex == path[2])
            vertex = e;
    ASSERT_NE(vertex, nullptr);
    HandlerOf(vertex)->OnLeftClick(vertex->GetX(), vertex->GetY());
    EXPECT_EQ(frm->edt_NodeEdgeInfo->GetValue().BeforeFirst('\n'), "Vertex:");
    EXPECT_EQ(frm->GetStatusBar()->GetStatusText(0), "Vertex: yil035c");
    SaveScreenshot(frm, "network-view.png");

    const std::filesystem::path picture = std::filesystem::path(LOMBIX_SCREENSHOT_DIR) / "exported.png";
    std::filesystem::remove(picture);
    tab.canvas->exportDialog->SetFilterIndex(1);
    wxTEST_DIALOG(tab.canvas->ExportGraph(), ExpectFileChoice(picture.string()));
    EXPECT_TRUE(std::filesystem::exists(picture));
    tabOwner.reset();
    frm->ntbParameters->SetSelection(0);
    frm->ShowLegend(false);
    frm->SetSize(savedRect);
    wxGetApp().fontSize = savedFontSize;
}

} // namespace
