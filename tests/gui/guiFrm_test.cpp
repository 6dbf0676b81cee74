// The main window as construction leaves it: the window tree, the menus, the toolbar, the status bar,
// the legend, the parameter switch, and the frame's sizing.
#include "gui_testing.h"

#include "debug.h"
#include "graphcanvas.h"
#include "guiApp.h"
#include "guiFrm.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

namespace {

// Builds real guiFrm windows through NewMainWindow and compares them, part by part, with tables of
// literal values, so a change in the constructor shows up as a named row. The fixture gives a test
// a fresh hidden frame and destroys it afterwards, while tests that must set globals first, or
// that let the window destroy itself, use plain TEST and handle the frame themselves. Child lists
// and sizers are first turned into strings, which makes a mismatch readable. Tests about real
// sizes use a derived fixture that shows the frame and pumps events, because panes get their final
// sizes only once events are processed.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { frm = NewMainWindow(); }
    void TearDown() override { DestroyFrame(frm); }

    // Belongs to the fixture from SetUp to TearDown, so a test body must not destroy it. TearDown
    // also runs after a failed ASSERT in the body, which is why the bodies need no cleanup of
    // their own.
    guiFrm* frm = nullptr;
};

// Converts to std::string so that expectations compare with plain literals and failures print
// readable text.
std::string Utf8(const wxString& s) { return s.utf8_string(); }

// A control's text: the value of a text field, the label of anything else.
std::string TextOf(wxWindow* w) {
    // The typed content of a text field is its value, not its label, so edt_Pathlength yields "8"
    // here. Whatever is not a text control, list boxes, splitters and notebooks included, falls
    // through to the label.
    if (auto* field = dynamic_cast<wxTextCtrl*>(w))
        return Utf8(field->GetValue());
    return Utf8(w->GetLabel());
}

TEST_F(MainWindowTest, Controls) {
    struct Row {
        wxWindow* window;
        // The same number that the event table binds: 1004 here is the button id in the row for
        // wxEVT_BUTTON further down. Changing one without the other cuts the control off from its
        // handler.
        int id;
        // The window name, which need not be unique: four controls are called "radioButton", and
        // the id tells them apart.
        const char* name;
        const char* text;
        const char* tip;
        bool enabled;
    };
    // The first row expects the wording of the mode in which modIsQLV is true, so this test
    // depends on the application object still being in that mode when it runs.
    const Row rows[] = {
        {frm->btn_LoadGraph, 1004, "btn_LoadGraph", "Load Network",
         "Loads the network file to be searched in", true},
        {frm->edt_GraphFile, 1003, "edt_GraphFile", "",
         "Filename and -path of the currently loaded network file.", true},
        {frm->stt_Pathlength, 1006, "stt_Pathlength", "Path length", "", true},
        {frm->edt_Pathlength, 1005, "edt_Pathlength", "8", "The length of the requested paths.", false},
        {frm->stt_NumPaths, 1008, "stt_NumPaths", "Number of paths", "", true},
        {frm->edt_NumPaths, 1007, "edt_NumPaths", "50", "Number of paths in the result list.", false},
        {frm->stt_Filter, 1010, "stt_Filter", "Filter", "", true},
        {frm->edt_Filter, 1009, "edt_Filter", "70", "Maximal similarity of two paths in a result list.",
         false},
        {frm->stt_SuccessProb, 1012, "stt_SuccessProb", "Success\nprobability", "", true},
        {frm->edt_SuccessProb, 1011, "edt_SuccessProb", "99.9",
         "Probability that the best found path is really the best path.", false},
        {frm->rbt_StartAll, 1013, "radioButton", "All vertices", "", false},
        {frm->rbt_StartSome, 1014, "radioButton", "Some vertices:", "", false},
        {frm->lbx_StartNodes, 1015, "listBox", "", "List of all possible start vertices", true},
        {frm->btn_AddStartNode, 1016, "btn_AddStartNode", "Add",
         "Adds the vertex in the text box to the list.", false},
        {frm->edt_StartNode, 1017, "edt_StartNode", "", "Vertex which should be added to the list.", false},
        {frm->btn_DelStartNode, 1018, "btn_DelStartNode", "Remove",
         "Removes the selected vertex/vertices from the list.", false},
        {frm->btn_LoadStartNodeFile, 1019, "btn_LoadStartNodeFile", "File",
         "Loads the start vertices from a file.", false},
        {frm->rbt_EndAll, 1020, "radioButton", "All vertices", "", false},
        {frm->rbt_EndSome, 1021, "radioButton", "Some vertices:", "", false},
        {frm->lbx_EndNodes, 1022, "listBox", "", "List of all possible end vertices", true},
        {frm->btn_AddEndNode, 1023, "btn_AddEndNode", "Add", "Add the vertex in the text box to the list",
         false},
        {frm->edt_EndNode, 1024, "edt_EndNode", "", "Vertex which should be added to the list", false},
        {frm->btn_DelEndNode, 1025, "btn_DelEndNode", "Remove",
         "Remove the selected vertex/vertices from the list", false},
        {frm->btn_LoadEndNodeFile, 1026, "btn_LoadEndNodeFile", "File", "Loads the end vertices from a file.",
         false},
        {frm->edt_NodeEdgeInfo, 1027, "edt_NodeEdgeInfo", "", "Information about selected vertices and edges",
         true},
        {frm->legendBox, 1028, "groupBox", "Edge probabilities", "", true},
        {frm->btn_SearchPaths, 1029, "btn_SearchPaths", "Search", "Starts and pauses the search", false},
        {frm->btn_StopSearch, 1030, "btn_StopSearch", "Stop", "Stops the current running search", false},
        {frm->btn_DelResultTab, 305, "btn_DelResultTab", "Del tab",
         "Removes the currently selected result list tab", false},
        {frm->splitterTB, 201, "splitter", "", "", true},
        {frm->splitterLR, 202, "splitter", "", "", true},
        {frm->paramPanel, 203, "panel", "", "", true},
        {frm->graphPanel, 204, "panel", "", "", true},
        {frm->resultPanel, 205, "panel", "", "", true},
        {frm->ntbParameters, 1001, "notebook", "", "", true},
        {frm->ntbSettings, 1002, "notebook", "", "", true},
        {frm->ntbGraphs, 1031, "notebook", "", "", true},
        {frm->ntbResults, 1032, "notebook", "", "", true},
    };
    for (const Row& row : rows) {
        // Must stop the test, because the lines below dereference the pointer. The row's own name
        // is printed since there is no window to ask.
        ASSERT_NE(row.window, nullptr) << row.name;
        // Adds name and id to any failure in this round, for example "radioButton 1013", as the
        // name alone would not identify the row.
        SCOPED_TRACE(Utf8(row.window->GetName()) + " " + std::to_string(row.window->GetId()));
        EXPECT_EQ(row.window->GetId(), row.id);
        EXPECT_EQ(Utf8(row.window->GetName()), row.name);
        EXPECT_EQ(TextOf(row.window), row.text);
        EXPECT_EQ(Utf8(row.window->GetToolTipText()), row.tip);
        // Reads the control's own flag. IsEnabled would also turn false when a parent is disabled
        // and so hide which window was switched.
        EXPECT_EQ(row.window->IsThisEnabled(), row.enabled);
        // IsShown is likewise the window's own flag. It holds although the frame is still hidden
        // and although some controls sit on notebook pages that are not selected.
        EXPECT_TRUE(row.window->IsShown());
    }

    EXPECT_FALSE(frm->edt_GraphFile->IsEditable());
    EXPECT_TRUE(frm->edt_NodeEdgeInfo->IsMultiLine());
    EXPECT_TRUE(frm->edt_NodeEdgeInfo->IsEditable());
    // Without this style the toolkit sends no wxEVT_TEXT_ENTER, and the event table rows for 1017
    // and 1024 would have nothing to react to.
    for (wxTextCtrl* field : {frm->edt_StartNode, frm->edt_EndNode})
        EXPECT_TRUE(field->HasFlag(wxTE_PROCESS_ENTER));
    for (wxListBox* list : {frm->lbx_StartNodes, frm->lbx_EndNodes}) {
        // Extended selection lets several entries be marked at once, which the "vertex/vertices"
        // in the Remove tips relies on.
        EXPECT_TRUE(list->HasFlag(wxLB_EXTENDED));
        EXPECT_EQ(list->GetCount(), 0u);
    }
    EXPECT_TRUE(frm->rbt_StartAll->GetValue());
    EXPECT_FALSE(frm->rbt_StartSome->GetValue());
    EXPECT_TRUE(frm->rbt_EndAll->GetValue());
    EXPECT_FALSE(frm->rbt_EndSome->GetValue());
    for (wxButton* button : {frm->btn_SearchPaths, frm->btn_StopSearch, frm->btn_DelResultTab})
        EXPECT_EQ(button->GetSize().x, 70) << Utf8(button->GetName());
}

// Names of a window's children in creation order, which is also the keyboard order.
std::vector<std::string> ChildNames(wxWindow* parent) {
    std::vector<std::string> names;
    // Dialogs and other top-level windows can appear among a window's children without being part
    // of its layout, so they are left out.
    for (wxWindow* child : parent->GetChildren())
        if (!child->IsTopLevel())
            names.push_back(Utf8(child->GetName()));
    return names;
}

// Pins the order of the creation statements. Moving one in the constructor can leave the picture
// unchanged, as the sizers place the controls, and still change where the Tab key goes next.
TEST_F(MainWindowTest, CreationOrder) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(ChildNames(frm->ntbSettings->GetPage(0)),
              (Names{"btn_LoadGraph", "edt_GraphFile", "stt_Pathlength", "edt_Pathlength", "stt_Empty1",
                     "stt_NumPaths", "edt_NumPaths", "stt_Empty2", "stt_Filter", "edt_Filter", "stt_Percent1",
                     "stt_SuccessProb", "edt_SuccessProb", "stt_Percent2"}));
    EXPECT_EQ(ChildNames(frm->ntbSettings->GetPage(1)),
              (Names{"radioButton", "radioButton", "listBox", "btn_AddStartNode", "edt_StartNode",
                     "btn_DelStartNode", "btn_LoadStartNodeFile"}));
    EXPECT_EQ(ChildNames(frm->ntbSettings->GetPage(2)),
              (Names{"radioButton", "radioButton", "listBox", "btn_AddEndNode", "edt_EndNode",
                     "btn_DelEndNode", "btn_LoadEndNodeFile"}));
    // Two fixed names and then eleven pairs, 24 in total. The swatches and labels stand beside
    // "groupBox" in this list because their parent is the page and not the static box.
    Names information{"edt_NodeEdgeInfo", "groupBox"};
    for (int i = 0; i <= 10; ++i) {
        information.push_back("panel");
        information.push_back("staticText");
    }
    EXPECT_EQ(ChildNames(frm->ntbParameters->GetPage(1)), information);
    EXPECT_EQ(ChildNames(frm->paramPanel),
              (Names{"notebook", "btn_SearchPaths", "btn_StopSearch", "btn_DelResultTab"}));
    // The top/bottom splitter holds the left/right splitter and then the result panel; the
    // left/right one holds the parameter and graph panels.
    EXPECT_EQ(ChildNames(frm->splitterTB), (Names{"splitter", "panel"}));
    EXPECT_EQ(ChildNames(frm->splitterLR), (Names{"panel", "panel"}));
}

// One sizer's items as "what proportion flags border": a window by its name, a nested sizer as "sizer".
std::vector<std::string> Layout(wxSizer* sizer) {
    std::vector<std::string> items;
    for (wxSizerItem* item : sizer->GetChildren()) {
        // Anything that is not a window reads "sizer", so a nested sizer shows up here as one item
        // and its contents need their own call through NestedSizer.
        std::string text = item->IsWindow() ? Utf8(item->GetWindow()->GetName()) : "sizer";
        text += " " + std::to_string(item->GetProportion());
        const int flags = item->GetFlag();
        std::string names;
        // Joins the flag names with "|" in the order of the calls below, and expected strings must
        // follow that order. Proportion 1, wxEXPAND with wxALL and border 5 on a notebook give
        // "notebook 1 EXPAND|ALL 5".
        const auto add = [&](bool on, const char* name) {
            if (on)
                names += (names.empty() ? "" : "|") + std::string(name);
        };
        add(flags & wxEXPAND, "EXPAND");
        // wxALIGN_CENTER is the horizontal and vertical centre bits together. Comparing the masked
        // value for equality lets at most one of these three names match: the vertical bit alone
        // gives CENTER_V, while a plain bit test against wxALIGN_CENTER would also have reported
        // CENTER.
        add((flags & wxALIGN_CENTER) == wxALIGN_CENTER, "CENTER");
        add((flags & wxALIGN_CENTER) == wxALIGN_CENTER_HORIZONTAL, "CENTER_H");
        add((flags & wxALIGN_CENTER) == wxALIGN_CENTER_VERTICAL, "CENTER_V");
        // wxALL is four side bits, and all four must be set. A border on the left side alone would
        // add no name here, and an item with no name at all prints "0".
        add((flags & wxALL) == wxALL, "ALL");
        text += " " + (names.empty() ? "0" : names) + " " + std::to_string(item->GetBorder());
        items.push_back(text);
    }
    return items;
}

// Gives null when the item at that place holds a window. The index must exist, because the item is
// dereferenced directly.
wxSizer* NestedSizer(wxSizer* sizer, size_t index) { return sizer->GetItem(index)->GetSizer(); }

TEST_F(MainWindowTest, Sizers) {
    using Items = std::vector<std::string>;
    EXPECT_EQ(Layout(frm->GetSizer()), Items{"splitter 1 EXPAND|ALL 0"});
    // GetMinSize returns the larger of the set minimum and what the contents need, per axis.
    // Equality therefore also says that the contents fit into 700 by 600.
    EXPECT_EQ(frm->GetSizer()->GetMinSize(), wxSize(700, 600));

    wxSizer* param = frm->paramPanel->GetSizer();
    EXPECT_EQ(Layout(param), (Items{"notebook 1 EXPAND|ALL 5", "sizer 0 CENTER_H|ALL 5"}));
    EXPECT_EQ(Layout(NestedSizer(param, 1)),
              (Items{"btn_SearchPaths 0 EXPAND|ALL 5", "btn_StopSearch 0 EXPAND|ALL 5",
                     "btn_DelResultTab 0 EXPAND|ALL 5"}));
    // Layout does not record a box sizer's direction, so that the buttons sit in a row is checked
    // separately.
    EXPECT_EQ(static_cast<wxBoxSizer*>(NestedSizer(param, 1))->GetOrientation(), wxHORIZONTAL);
    EXPECT_EQ(Layout(frm->ntbParameters->GetPage(0)->GetSizer()), Items{"notebook 1 EXPAND|ALL 5"});
    EXPECT_EQ(Layout(frm->graphPanel->GetSizer()), Items{"notebook 1 EXPAND|ALL 5"});
    EXPECT_EQ(Layout(frm->resultPanel->GetSizer()), Items{"notebook 1 EXPAND|ALL 5"});

    // The member must be the very sizer installed on the page, not merely one with the same items,
    // since code working through the member would otherwise change nothing on screen.
    EXPECT_EQ(frm->ntbSettings->GetPage(0)->GetSizer(), frm->mainPageSizer);
    EXPECT_EQ(Layout(frm->mainPageSizer),
              (Items{"btn_LoadGraph 0 ALL 5", "edt_GraphFile 0 EXPAND|ALL 5", "sizer 0 EXPAND|ALL 5"}));
    auto* grid = dynamic_cast<wxFlexGridSizer*>(NestedSizer(frm->mainPageSizer, 2));
    ASSERT_NE(grid, nullptr);
    // Counts the rows the items really fill: 12 items in 3 columns make 4.
    EXPECT_EQ(grid->GetEffectiveRowsCount(), 4);
    EXPECT_EQ(grid->GetCols(), 3);
    // Built in two passes. The first adds the eight label and field entries in pairs, and the
    // second slips in the third column.
    Items gridItems;
    for (const char* row : {"Pathlength", "NumPaths", "Filter", "SuccessProb"}) {
        gridItems.push_back(std::string("stt_") + row + " 0 CENTER_V|ALL 5");
        gridItems.push_back(std::string("edt_") + row + " 0 CENTER|ALL 5");
    }
    // The sizer fills its cells strictly in order, so rows without a percent sign need an empty
    // text as third item; otherwise the next row's label would move up into the gap.
    const char* second[] = {"stt_Empty1", "stt_Empty2", "stt_Percent1", "stt_Percent2"};
    // The insert position is 3 * row + 2, which gives 2, 5, 8 and 11. It comes out right only when
    // rows are handled from the top, because each insertion shifts the later entries by one and
    // the last lands exactly at the end of the list.
    for (int row = 0; row < 4; ++row)
        gridItems.insert(gridItems.begin() + 3 * row + 2, std::string(second[row]) + " 0 CENTER_V|ALL 5");
    EXPECT_EQ(Layout(grid), gridItems);

    // Pages 1 and 2 have the same structure and differ in one word of the control names: with
    // "End", "btn_Load" + p + "NodeFile" becomes btn_LoadEndNodeFile.
    for (const auto& [page, prefix] : {std::pair{1, "Start"}, std::pair{2, "End"}}) {
        SCOPED_TRACE(prefix);
        wxSizer* sizer = frm->ntbSettings->GetPage(page)->GetSizer();
        // The list box is the one item with proportion 1, so it takes the page's spare height
        // while the radio buttons and the button row keep theirs.
        EXPECT_EQ(Layout(sizer), (Items{"radioButton 0 EXPAND|ALL 2", "radioButton 0 EXPAND|ALL 2",
                                        "listBox 1 EXPAND|ALL 5", "sizer 0 CENTER_H|ALL 5"}));
        const std::string p = prefix;
        EXPECT_EQ(Layout(NestedSizer(sizer, 3)),
                  (Items{"btn_Add" + p + "Node 0 CENTER|ALL 5", "edt_" + p + "Node 0 EXPAND|CENTER_V|ALL 5",
                         "btn_Del" + p + "Node 0 CENTER|ALL 5", "btn_Load" + p + "NodeFile 0 CENTER|ALL 5"}));
    }

    EXPECT_EQ(frm->ntbParameters->GetPage(1)->GetSizer(), frm->infoPageSizer);
    EXPECT_EQ(Layout(frm->infoPageSizer), (Items{"edt_NodeEdgeInfo 1 EXPAND|ALL 5", "sizer 0 EXPAND|ALL 5"}));
    auto* box = dynamic_cast<wxStaticBoxSizer*>(NestedSizer(frm->infoPageSizer, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetStaticBox(), frm->legendBox);
    EXPECT_EQ(Layout(box), Items{"sizer 0 CENTER_H|ALL 0"});
    // The grid lies inside the static box's sizer, although its windows are children of the page.
    EXPECT_EQ(NestedSizer(box, 0), frm->legendGrid);
    EXPECT_EQ(frm->legendGrid->GetRows(), 11);
    EXPECT_EQ(frm->legendGrid->GetCols(), 2);
    EXPECT_EQ(frm->legendGrid->GetVGap(), 0);
    // The items carry no border of their own, so this gap is what separates a swatch from its
    // label.
    EXPECT_EQ(frm->legendGrid->GetHGap(), 10);
    // The labels are hidden at start but still count here: hiding a window does not take its item
    // out of the sizer.
    Items legend;
    for (int i = 0; i <= 10; ++i) {
        legend.push_back("panel 0 CENTER_V|ALL 0");
        legend.push_back("staticText 0 CENTER_V|ALL 0");
    }
    EXPECT_EQ(Layout(frm->legendGrid), legend);
}

TEST_F(MainWindowTest, PanesAndNotebooks) {
    EXPECT_TRUE(frm->splitterTB->IsSplit());
    // wxSPLIT_HORIZONTAL means a horizontal sash, so window 1 is the upper pane and window 2 the
    // lower.
    EXPECT_EQ(frm->splitterTB->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(frm->splitterTB->GetWindow1(), frm->splitterLR);
    EXPECT_EQ(frm->splitterTB->GetWindow2(), frm->resultPanel);
    // Gravity is the share of a size change that goes to window 1. With 1.0 here the result pane
    // keeps its height, and with 0.0 on the inner splitter the parameter pane keeps its width,
    // which leaves the graph pane to absorb resizing.
    EXPECT_EQ(frm->splitterTB->GetSashGravity(), 1.0);
    EXPECT_TRUE(frm->splitterLR->IsSplit());
    EXPECT_EQ(frm->splitterLR->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_EQ(frm->splitterLR->GetWindow1(), frm->paramPanel);
    EXPECT_EQ(frm->splitterLR->GetWindow2(), frm->graphPanel);
    EXPECT_EQ(frm->splitterLR->GetSashGravity(), 0.0);
    for (wxSplitterWindow* splitter : {frm->splitterTB, frm->splitterLR}) {
        // A minimum above zero keeps a dragged sash from closing a pane, which would unsplit the
        // window.
        EXPECT_EQ(splitter->GetMinimumPaneSize(), 1);
        EXPECT_TRUE(splitter->HasFlag(wxSP_3D));
    }
    for (wxScrolledWindow* pane : {frm->paramPanel, frm->graphPanel, frm->resultPanel}) {
        EXPECT_TRUE(pane->HasFlag(wxHSCROLL));
        EXPECT_TRUE(pane->HasFlag(wxVSCROLL));
    }

    struct Book {
        wxNotebook* notebook;
        std::vector<std::string> pages;
    };
    // The graph and result notebooks start without pages, matching the zero tab counts and empty
    // containers checked in ConstructionState.
    for (const Book& book : {Book{frm->ntbParameters, {"Parameters", "Information"}},
                             Book{frm->ntbSettings, {"Main", "Start vertices", "End vertices"}},
                             Book{frm->ntbGraphs, {}}, Book{frm->ntbResults, {}}}) {
        std::vector<std::string> pages;
        for (size_t i = 0; i < book.notebook->GetPageCount(); ++i) {
            pages.push_back(Utf8(book.notebook->GetPageText(i)));
            wxWindow* page = book.notebook->GetPage(i);
            // typeid compares the exact dynamic type, so a class derived from wxPanel would fail
            // where a dynamic_cast would pass.
            EXPECT_EQ(typeid(*page), typeid(wxPanel));
            EXPECT_EQ(Utf8(page->GetName()), "panel");
        }
        EXPECT_EQ(pages, book.pages);
        // An empty notebook has no selected page and no pages[0] to print, so both are used just
        // for the filled ones.
        if (!pages.empty()) {
            EXPECT_EQ(book.notebook->GetSelection(), 0) << pages[0];
        }
    }
}

TEST_F(MainWindowTest, ConstructionState) {
    // The two counters and the three containers must start out empty together.
    EXPECT_EQ(frm->graphTabCount, 0u);
    EXPECT_EQ(frm->resListTabCount, 0u);
    EXPECT_EQ(frm->searchState, 0);
    EXPECT_TRUE(frm->graphCanvases.empty());
    EXPECT_TRUE(frm->graphDiagrams.empty());
    EXPECT_TRUE(frm->resultLists.empty());

    // The dialog already exists after construction, hidden. The assertion guards the dereferences
    // that follow.
    ASSERT_NE(frm->fileDialog, nullptr);
    // The toolkit keeps no parent for a dialog made while its parent is hidden; it takes the main
    // window as parent when the dialog is shown.
    EXPECT_EQ(frm->fileDialog->GetMessage(), "Choose a file");
    EXPECT_EQ(frm->fileDialog->GetWildcard(), "*");
    EXPECT_EQ(frm->fileDialog->GetDirectory(), "");
    EXPECT_EQ(frm->fileDialog->GetFilename(), "");
    EXPECT_TRUE(frm->fileDialog->HasFlag(wxFD_OPEN));
    EXPECT_FALSE(frm->fileDialog->IsShown());

    // The bars registered with the frame must be the same objects as the members. The toolkit
    // positions the registered ones, while the tests and the frame's users go through the members.
    EXPECT_EQ(frm->GetMenuBar(), frm->menuBar);
    EXPECT_EQ(frm->GetToolBar(), frm->toolBar);
    EXPECT_EQ(frm->GetStatusBar(), frm->statusBar);
    EXPECT_FALSE(frm->IsShown()) << "start-up shows the window, not its constructor";
}

TEST(MainWindow, SwitchesTheEngineDiagnosticsOff) {
    // Both flags are globals. They are switched on first because an earlier window may have left
    // them false, and the check would then pass whatever this constructor does.
    debug.enabled = true;
    info.enabled = true;
    guiFrm* frm = NewMainWindow();
    EXPECT_FALSE(debug.enabled);
    EXPECT_FALSE(info.enabled);
    DestroyFrame(frm);
}

TEST(MainWindow, LoadButtonFollowsTheUsageMode) {
    struct Case {
        bool modIsQLV;
        const char* label;
        const char* tip;
    };
    const Case cases[] = {{true, "Load Network", "Loads the network file to be searched in"},
                          {false, "Load Graph", "Loads the graph file to be searched in"}};
    guiFrmApp& app = wxGetApp();
    const bool saved = app.modIsQLV;
    for (const Case& c : cases) {
        // Has to be set before the window is built, as each case checks the wording a newly
        // constructed window ends up with.
        app.modIsQLV = c.modIsQLV;
        guiFrm* frm = NewMainWindow();
        EXPECT_EQ(Utf8(frm->btn_LoadGraph->GetLabel()), c.label);
        EXPECT_EQ(Utf8(frm->btn_LoadGraph->GetToolTipText()), c.tip);
        // The menu item keeps its text in both modes.
        EXPECT_EQ(Utf8(frm->menuBar->FindItem(102)->GetItemLabel()), "&Load &Network...\tCTRL+N");
        DestroyFrame(frm);
    }
    // The application object outlives this test. Leaving the second case's false in place would
    // make a later Controls run find "Load Graph" where it expects "Load Network".
    app.modIsQLV = saved;
}

TEST_F(MainWindowTest, EnableParametersSwitchesExactlyItsSixteenControls) {
    // Every window below the frame, with its own enabled state.
    std::vector<wxWindow*> all;
    // Declared as std::function because the lambda calls itself, which it could not do through an
    // auto variable. It walks depth first and lists a parent before its children.
    const std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (child->IsTopLevel())
                continue;
            all.push_back(child);
            collect(child);
        }
    };
    collect(frm);
    // Entry i belongs to all[i], so snapshots can be compared by index as long as no window is
    // created or destroyed in between. Own flags are read because a disabled parent would
    // otherwise make all its children look changed.
    const auto states = [&] {
        std::vector<bool> enabled;
        for (wxWindow* w : all)
            enabled.push_back(w->IsThisEnabled());
        return enabled;
    };
    // The two list boxes, the load button and the search, stop and tab buttons are left out on
    // purpose of the comparison: if EnableParameters touched one, it would turn up in the changed
    // set.
    const std::set<wxWindow*> sixteen{
        frm->edt_Pathlength,   frm->edt_NumPaths,          frm->edt_Filter,       frm->edt_SuccessProb,
        frm->rbt_StartAll,     frm->rbt_StartSome,         frm->btn_AddStartNode, frm->edt_StartNode,
        frm->btn_DelStartNode, frm->btn_LoadStartNodeFile, frm->rbt_EndAll,       frm->rbt_EndSome,
        frm->btn_AddEndNode,   frm->edt_EndNode,           frm->btn_DelEndNode,   frm->btn_LoadEndNodeFile};

    const std::vector<bool> before = states();
    frm->EnableParameters(true);
    const std::vector<bool> after = states();
    std::set<wxWindow*> changed;
    for (size_t i = 0; i < all.size(); ++i) {
        if (before[i] != after[i])
            changed.insert(all[i]);
        if (sixteen.count(all[i])) {
            EXPECT_TRUE(after[i]) << Utf8(all[i]->GetName());
        }
    }
    // Equality works both ways: a missing control and an extra one both fail. Together with the
    // check in the loop it shows that all sixteen went from disabled to enabled.
    EXPECT_EQ(changed, sixteen);
    EXPECT_TRUE(frm->lbx_StartNodes->IsThisEnabled());
    EXPECT_FALSE(frm->btn_SearchPaths->IsThisEnabled()) << "the callers enable Search themselves";

    frm->EnableParameters(false);
    // Switching off again must restore the state after construction completely, including the
    // windows that the call has no business with.
    EXPECT_EQ(states(), before);
}

TEST_F(MainWindowTest, Legend) {
    ASSERT_EQ(frm->legendSwatches.size(), 11u);
    ASSERT_EQ(frm->legendLabels.size(), 11u);
    for (unsigned i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        wxWindow* swatch = frm->legendSwatches[i];
        // The name below is "panel" all the same, so a check by name could not tell the two types
        // apart.
        EXPECT_EQ(typeid(*swatch), typeid(wxWindow)) << "a plain window, not a panel";
        EXPECT_EQ(Utf8(swatch->GetName()), "panel");
        EXPECT_EQ(swatch->GetSize(), wxSize(40, 5));
        // The divisor is a double: swatch 3 stands for 0.3 and carries the label "30%". Integer
        // division would give 0 for the first ten swatches.
        EXPECT_EQ(swatch->GetBackgroundColour(), GraphCanvas::GetLineColor(i / 10.0));
        EXPECT_TRUE(swatch->IsShown());
        EXPECT_EQ(swatch->GetParent(), frm->ntbParameters->GetPage(1));

        wxStaticText* label = frm->legendLabels[i];
        EXPECT_EQ(Utf8(label->GetLabel()), std::to_string(10 * i) + "%");
        EXPECT_FALSE(label->IsShown());
        EXPECT_EQ(label->GetParent(), frm->ntbParameters->GetPage(1));
    }
    // The loop compares the swatches with GetLineColor itself and would follow any change made
    // there. These three fixed colours pin the scale, from light green at 0 to dark green at 1.
    EXPECT_EQ(frm->legendSwatches.front()->GetBackgroundColour(), wxColour(200, 255, 200));
    EXPECT_EQ(frm->legendSwatches[3]->GetBackgroundColour(), wxColour(81, 255, 81));
    EXPECT_EQ(frm->legendSwatches.back()->GetBackgroundColour(), wxColour(0, 80, 0));
}

TEST_F(MainWindowTest, Menus) {
    struct Item {
        int id; // wxID_SEPARATOR for a separator
        const char* text;
        wxItemKind kind;
        int accelFlags;
        int accelKey; // 0: no accelerator
    };
    struct Menu {
        const char* title;
        std::vector<Item> items;
    };
    const Item separator{wxID_SEPARATOR, "", wxITEM_SEPARATOR, 0, 0};
    // The part after the tab is the accelerator, which the toolkit parses out of the label. Text
    // and key are listed separately so that a label whose shortcut fails to parse is noticed.
    const Menu menus[] = {
        {"&File",
         {{102, "&Load &Network...\tCTRL+N", wxITEM_NORMAL, wxACCEL_CTRL, 'N'},
          separator,
          {5000, "&Load Result List...\tCTRL+O", wxITEM_NORMAL, wxACCEL_CTRL, 'O'},
          {5003, "&Save Result List as...\tCTRL+S", wxITEM_NORMAL, wxACCEL_CTRL, 'S'},
          separator,
          {301, "S&ave Result Graph as...\tCTRL+G", wxITEM_NORMAL, wxACCEL_CTRL, 'G'},
          separator,
          {5006, "E&xit\tCTRL+Q", wxITEM_NORMAL, wxACCEL_CTRL, 'Q'}}},
        {"&Edit", {{105, "&Options...", wxITEM_NORMAL, 0, 0}}},
        {"&View",
         {{307, "Zoom &In\tCTRL++", wxITEM_NORMAL, wxACCEL_CTRL, '+'},
          {308, "Zoom &Out\tCTRL+-", wxITEM_NORMAL, wxACCEL_CTRL, '-'},
          {306, "Zoom &Fit\tCTRL+F", wxITEM_NORMAL, wxACCEL_CTRL, 'F'},
          separator,
          {107, "&Redraw\tCTRL+R", wxITEM_NORMAL, wxACCEL_CTRL, 'R'},
          separator,
          {108, "&Split Left/Right\tCTRL+L", wxITEM_CHECK, wxACCEL_CTRL, 'L'},
          {109, "&Split Top/Bottom\tCTRL+T", wxITEM_CHECK, wxACCEL_CTRL, 'T'}}},
        {"&Tabbing",
         {{302, "&Add Graph Tab", wxITEM_NORMAL, 0, 0},
          {303, "&Delete Graph Tab", wxITEM_NORMAL, 0, 0},
          separator,
          {110, "Delete &Result List Tab", wxITEM_NORMAL, 0, 0}}},
        {"&Help",
         {{112, "&Contents\tF1", wxITEM_NORMAL, wxACCEL_NORMAL, WXK_F1},
          separator,
          {113, "&About", wxITEM_NORMAL, 0, 0}}},
    };
    ASSERT_EQ(frm->menuBar->GetMenuCount(), std::size(menus));
    for (size_t m = 0; m < std::size(menus); ++m) {
        SCOPED_TRACE(menus[m].title);
        // GetMenuLabel keeps the "&" that marks the keyboard mnemonic, so a moved mnemonic fails
        // as well.
        EXPECT_EQ(Utf8(frm->menuBar->GetMenuLabel(m)), menus[m].title);
        const wxMenuItemList& items = frm->menuBar->GetMenu(m)->GetMenuItems();
        ASSERT_EQ(items.size(), menus[m].items.size());
        // The item list is walked with its iterator and the expected rows with this index. It has
        // to advance for separators too, so the increment comes before the continue; the size
        // check above keeps it in range.
        size_t i = 0;
        for (wxMenuItem* item : items) {
            const Item& expected = menus[m].items[i++];
            SCOPED_TRACE(expected.text);
            EXPECT_EQ(item->GetKind(), expected.kind);
            if (expected.kind == wxITEM_SEPARATOR)
                continue;
            EXPECT_EQ(item->GetId(), expected.id);
            EXPECT_EQ(Utf8(item->GetItemLabel()), expected.text);
            // The toolkit gives items with its standard ids (5000 and up) its standard help text.
            if (expected.id < wxID_LOWEST) {
                EXPECT_TRUE(item->GetHelp().empty());
            }
            EXPECT_TRUE(item->IsEnabled());
            // GetAccel returns a new object that the caller must delete, or null when the label
            // has no shortcut.
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (expected.accelKey == 0) {
                EXPECT_EQ(accel, nullptr);
            } else {
                ASSERT_NE(accel, nullptr);
                EXPECT_EQ(accel->GetFlags(), expected.accelFlags);
                EXPECT_EQ(accel->GetKeyCode(), expected.accelKey);
            }
            if (expected.kind == wxITEM_CHECK) {
                EXPECT_TRUE(item->IsChecked()) << "ticked at start";
            }
        }
    }
    EXPECT_EQ(frm->menuBar->FindItem(wxID_PRINT), nullptr);
}

TEST_F(MainWindowTest, ToolBar) {
    wxToolBar* bar = frm->toolBar;
    EXPECT_EQ(bar->GetId(), 12);
    EXPECT_EQ(Utf8(bar->GetName()), "toolbar");
    EXPECT_TRUE(bar->HasFlag(wxTB_HORIZONTAL));
    EXPECT_TRUE(bar->HasFlag(wxNO_BORDER));
    EXPECT_EQ(bar->GetToolBitmapSize(), wxSize(24, 24));

    struct Tool {
        int id; // wxID_SEPARATOR for a separator
        const char* label;
        const char* tip;
    };
    // The ids are those of the matching menu items. A tool click arrives as the same event type as
    // a menu choice, so one event table row serves both.
    const Tool tools[] = {
        {5000, "Open", "Open Result List..."},
        {5003, "Save", "Save Result List as..."},
        {wxID_SEPARATOR, "", ""},
        {301, "Save Graph", "Save Result Graph as..."},
        {wxID_SEPARATOR, "", ""},
        {302, "Add tab", "Add Graph Tab"},
        {303, "Delete tab", "Delete Graph Tab"},
        {wxID_SEPARATOR, "", ""},
        {306, "Zoom fit", "Zoom fit"},
        {307, "Zoom in", "Zoom in"},
        {308, "Zoom out", "Zoom out"},
    };
    // One more than the table: the 11 rows are followed by the zoom box, which makes 12.
    ASSERT_EQ(bar->GetToolsCount(), std::size(tools) + 1);
    for (size_t i = 0; i < std::size(tools); ++i) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(i);
        SCOPED_TRACE(tools[i].label);
        if (tools[i].id == wxID_SEPARATOR) {
            EXPECT_TRUE(tool->IsSeparator());
            continue;
        }
        EXPECT_TRUE(tool->IsButton());
        EXPECT_EQ(tool->GetKind(), wxITEM_NORMAL);
        EXPECT_EQ(tool->GetId(), tools[i].id);
        EXPECT_EQ(Utf8(tool->GetLabel()), tools[i].label);
        EXPECT_EQ(Utf8(tool->GetShortHelp()), tools[i].tip);
        EXPECT_TRUE(tool->GetLongHelp().empty());
        EXPECT_EQ(tool->GetClientData(), nullptr);
        // No separate picture is supplied for the disabled state, so its look is left to the
        // toolkit.
        EXPECT_FALSE(tool->GetDisabledBitmap().IsOk());
        const wxBitmap bitmap = tool->GetNormalBitmap();
        EXPECT_EQ(bitmap.GetSize(), wxSize(24, 24));
        // Transparency may survive the conversion as a mask or as an alpha channel, so either one
        // is accepted.
        EXPECT_TRUE(bitmap.ConvertToImage().HasMask() || bitmap.ConvertToImage().HasAlpha())
            << "transparent background";
    }

    // The position just past the table's rows, index 11.
    const wxToolBarToolBase* last = bar->GetToolByPos(std::size(tools));
    ASSERT_TRUE(last->IsControl());
    EXPECT_EQ(last->GetControl(), frm->cbx_Zoom);
    // The tool takes over the id of its control, and 309 is also the id in the wxEVT_COMBOBOX row.
    EXPECT_EQ(last->GetId(), 309);
}

TEST_F(MainWindowTest, ZoomBox) {
    wxComboBox* zoom = frm->cbx_Zoom;
    EXPECT_EQ(zoom->GetParent(), frm->toolBar);
    EXPECT_EQ(zoom->GetId(), 309);
    EXPECT_EQ(Utf8(zoom->GetName()), "cbx_Zoom");
    // With none of these styles the user can type a value that is not in the list, and the entries
    // keep their order. Sorted as text, "100%" would come before "20%".
    EXPECT_EQ(zoom->GetWindowStyleFlag() & (wxCB_READONLY | wxCB_SORT | wxCB_SIMPLE), 0);
    ASSERT_EQ(zoom->GetCount(), 21u);
    // Entry i is 10 * (i + 1) percent, running from "10%" to "210%". The preselected index 9 is
    // therefore "100%".
    for (unsigned i = 0; i < 21; ++i)
        EXPECT_EQ(Utf8(zoom->GetString(i)), std::to_string(10 * (i + 1)) + "%");
    EXPECT_EQ(Utf8(zoom->GetValue()), "100%");
    EXPECT_EQ(zoom->GetSelection(), 9);
}

TEST_F(MainWindowTest, StatusBar) {
    wxStatusBar* bar = frm->statusBar;
    EXPECT_EQ(bar->GetId(), 11);
    EXPECT_EQ(Utf8(bar->GetName()), "");
    EXPECT_TRUE(bar->HasFlag(wxSTB_SIZEGRIP));
    ASSERT_EQ(bar->GetFieldsCount(), 2);
    EXPECT_EQ(Utf8(bar->GetStatusText(0)), "Welcome to LOMBIX");
    EXPECT_EQ(Utf8(bar->GetStatusText(1)), "");
    // Negative widths are shares of the free space and not pixels. With -2 and -1, a free width of
    // 300 would be divided into 200 and 100.
    EXPECT_EQ(bar->GetStatusWidth(0), -2);
    EXPECT_EQ(bar->GetStatusWidth(1), -1);
}

// Reads the frame's static event table, which the test may see as a derived class.
struct EventTableProbe : guiFrm {
    // Inside the probe the plain name finds guiFrm's table, which hides the one of wxFrame; the
    // base table needs the qualified name. Both functions are static, so no window is created to
    // read them.
    static const wxEventTable& Table() { return sm_eventTable; }
    static const wxEventTable* FrameTable() { return &wxFrame::sm_eventTable; }
};

TEST(MainWindow, EventTableBindsEveryCommand) {
    struct Row {
        wxEventType type;
        int id;
    };
    // Compared position by position, so the rows must stand in the order of the event table.
    // Moving an entry there fails this test even if its binding stays the same.
    const Row rows[] = {
        {wxEVT_MENU, 5006},
        {wxEVT_MENU, 112},
        {wxEVT_MENU, 113},
        {wxEVT_MENU, 105},
        {wxEVT_MENU, 110},
        {wxEVT_MENU, 102},
        {wxEVT_MENU, 107},
        {wxEVT_MENU, 108},
        {wxEVT_MENU, 109},
        {wxEVT_MENU, 5003},
        {wxEVT_MENU, 5000},
        {wxEVT_MENU, 5010},
        {wxEVT_MENU, 301},
        {wxEVT_MENU, 302},
        {wxEVT_MENU, 303},
        {wxEVT_MENU, 306},
        {wxEVT_MENU, 308},
        {wxEVT_MENU, 307},
        {wxEVT_COMBOBOX, 309},
        {wxEVT_BUTTON, 1004},
        {wxEVT_BUTTON, 1016},
        {wxEVT_BUTTON, 1019},
        {wxEVT_BUTTON, 1018},
        {wxEVT_TEXT_ENTER, 1017},
        {wxEVT_BUTTON, 1023},
        {wxEVT_BUTTON, 1026},
        {wxEVT_BUTTON, 1025},
        {wxEVT_TEXT_ENTER, 1024},
        {wxEVT_BUTTON, 1029},
        {wxEVT_BUTTON, 1030},
        {wxEVT_BUTTON, 304},
        {wxEVT_BUTTON, 305},
        {wxEVT_NOTEBOOK_PAGE_CHANGED, 1031},
        {wxEVT_NOTEBOOK_PAGE_CHANGED, 1032},
        {wxEVT_CLOSE_WINDOW, wxID_ANY},
        {EVT_ADD_GRAPH_TAB, wxID_ANY},
        {EVT_ADD_RESLIST_TAB, wxID_ANY},
    };
    const wxEventTable& table = EventTableProbe::Table();
    // Events without a row in this table are looked up in the base table next. A wrong link would
    // lose the frame's standard handling.
    EXPECT_EQ(table.baseTable, EventTableProbe::FrameTable());
    size_t n = 0;
    // The table has no stored length; it ends with an entry whose function is null.
    for (; table.entries[n].m_fn; ++n) {
        // Must come before rows[n] is read, because a longer event table would run past the array.
        // A shorter one is caught by the count after the loop.
        ASSERT_LT(n, std::size(rows)) << "more rows than commands";
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(table.entries[n].m_eventType, rows[n].type);
        EXPECT_EQ(table.entries[n].m_id, rows[n].id);
        EXPECT_EQ(table.entries[n].m_lastId, wxID_ANY) << "no id ranges";
    }
    EXPECT_EQ(n, std::size(rows));

    // Drawn once, in this order, before any window existed.
    EXPECT_LT(wxEventType(EVT_CREATE_LIST), wxEventType(EVT_ADD_GRAPH_TAB));
    EXPECT_LT(wxEventType(EVT_ADD_GRAPH_TAB), wxEventType(EVT_ADD_RESLIST_TAB));
}

// A shown main window, with the sizes the display gave it.
class ShownMainWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        // Creates frm, so it has to come before Show.
        MainWindowTest::SetUp();
        frm->Show();
        // Panes start out tiny and grow while events are processed, so a size above 1 is the sign
        // that layout has reached them. If that fails, the test body is skipped and TearDown still
        // runs.
        ASSERT_TRUE(
            PumpUntil([&] { return frm->resultPanel->GetSize().y > 1 && frm->paramPanel->GetSize().x > 1; }));
        PumpEvents(100);
    }

    // Asks for a new frame size and waits until the panes have taken it up.
    void Resize(const wxSize& size) {
        // Taken before SetSize, as the wait below needs the old size to recognise the change.
        const wxSize before = frm->splitterTB->GetSize();
        frm->SetSize(size);
        // The result is not checked here. If the panes do not follow, the callers' size
        // comparisons report it.
        PumpUntil([&] { return frm->splitterTB->GetSize() != before; });
        PumpEvents(200);
    }
};

// The parameter pane opens at least 300 pixels wide, and wide enough that every tab of the vertex
// notebook shows: each tab is found by a hit test along the tab row, none is behind a scroll arrow.
TEST_F(ShownMainWindowTest, OpensWithItsSashPositions) {
    EXPECT_GE(frm->splitterLR->GetSashPosition(), 300);
    EXPECT_EQ(frm->paramPanel->GetSize().x, frm->splitterLR->GetSashPosition());
    const auto tabsFound = [&] {
        std::set<int> found;
        // Samples points every 2 pixels across and 4 down over the tab row. A tab is hit many
        // times, and the set keeps its index once.
        for (int y = 2; y < 40; y += 4)
            for (int x = 0; x < frm->ntbSettings->GetSize().x; x += 2)
                found.insert(frm->ntbSettings->HitTest(wxPoint(x, y)));
        // Points beside the tabs return wxNOT_FOUND, which would count as one more tab: two
        // visible tabs plus that value would pass for three.
        found.erase(wxNOT_FOUND);
        return found.size();
    };
    // The pane is widened once GTK has given the notebooks their real sizes, which a busy display does late.
    EXPECT_TRUE(PumpUntil([&] { return tabsFound() == frm->ntbSettings->GetPageCount(); }))
        << tabsFound() << " of " << frm->ntbSettings->GetPageCount() << " tabs show";
    // The sash is placed from the bottom edge. In a splitter 600 high it sits at 340, and the
    // result pane gets the remaining 260 less the thickness of the sash.
    EXPECT_EQ(frm->splitterTB->GetSashPosition(), frm->splitterTB->GetSize().y - 260);
    EXPECT_EQ(frm->resultPanel->GetSize().y, 260 - frm->splitterTB->GetSashSize());
}

TEST_F(ShownMainWindowTest, ResizingChangesOnlyTheGraphPane) {
    const wxSize param = frm->paramPanel->GetSize();
    const wxSize graph = frm->graphPanel->GetSize();
    const wxSize result = frm->resultPanel->GetSize();

    Resize(frm->GetSize() + wxSize(120, 100));
    EXPECT_EQ(frm->paramPanel->GetSize().x, param.x) << "the parameter pane keeps its width";
    EXPECT_EQ(frm->resultPanel->GetSize().y, result.y) << "the result pane keeps its height";
    // The whole change lands in the graph pane, in both directions.
    EXPECT_EQ(frm->graphPanel->GetSize(), graph + wxSize(120, 100));
    // The result pane spans the full width below the inner splitter, so it keeps its height but
    // grows wider with the frame.
    EXPECT_EQ(frm->resultPanel->GetSize().x, result.x + 120);

    // Going back by the same amount must restore all three sizes exactly, so that repeated
    // resizing does not let the sashes drift.
    Resize(frm->GetSize() - wxSize(120, 100));
    EXPECT_EQ(frm->paramPanel->GetSize(), param);
    EXPECT_EQ(frm->graphPanel->GetSize(), graph);
    EXPECT_EQ(frm->resultPanel->GetSize(), result);
}

// It opens 110 pixels taller than its fitted size, the room the result pane has beyond 150 pixels.
TEST_F(ShownMainWindowTest, CannotBeMadeSmallerThanItsFittedSize) {
    const wxSize fitted = frm->GetMinSize();
    EXPECT_EQ(frm->GetSize(), fitted + wxSize(0, 110));
    // The 700 by 600 minimum belongs to the frame's sizer and thus to the client area; the frame
    // itself is larger by its decorations and bars.
    EXPECT_GE(frm->GetClientSize().x, 700);
    EXPECT_GE(frm->GetClientSize().y, 600);

    // Below the minimum on both axes, so width and height must both be held back.
    frm->SetSize(wxSize(300, 200));
    PumpEvents(300);
    EXPECT_EQ(frm->GetSize(), fitted);
    EXPECT_GE(frm->GetClientSize().x, 700);
    EXPECT_GE(frm->GetClientSize().y, 600);
}

TEST_F(ShownMainWindowTest, IsCentredOnTheScreen) {
    const wxRect screen = wxGetClientDisplayRect();
    const wxRect rect = frm->GetScreenRect();
    // Halving whole pixels can round the two centres differently, hence the tolerance of 2.
    EXPECT_NEAR(rect.x + rect.width / 2, screen.x + screen.width / 2, 2);
    EXPECT_NEAR(rect.y + rect.height / 2, screen.y + screen.height / 2, 2);
}

TEST(MainWindow, ClosingTheWindowDestroysIt) {
    // Made without the fixture, because Close already leads to destruction and a TearDown would
    // destroy the frame a second time.
    guiFrm* frm = NewMainWindow();
    frm->Show();
    PumpEvents(50);
    EXPECT_TRUE(frm->Close());
    // A top-level window is deleted later, from the event loop, so events must be pumped. Find
    // merely compares the pointer, which keeps the check valid after the frame is gone.
    EXPECT_TRUE(PumpUntil([&] { return !wxTopLevelWindows.Find(frm); }));
}

// The picture of the main window in the README.
TEST(MainWindow, Screenshot) {
    // The application's own frame and not a new one, so it is not destroyed here.
    guiFrm* frm = wxGetApp().frame;
    ASSERT_TRUE(PumpUntil([&] { return frm->IsShownOnScreen() && frm->resultPanel->GetSize().y > 1; }));
    const std::filesystem::path file = SaveScreenshot(frm, "main-window.png");
    // Reads the file back from disk, so the check covers what was written and not just the capture
    // in memory.
    wxImage image(file.string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), frm->GetSize());
}

} // namespace
