#include "guiFrm.h"

#include "debug.h"
#include "graph.h"
#include "graphcanvas.h"
#include "chosenpath.h"
#include "guiApp.h"
#include "loadNetFrm.h"
#include "manual.h"
#include "optionFrm.h"
#include "paramset.h"
#include "resultlist.h"
#include "searchthread.h"
#include "vertexlist.h"
#include "util.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <cmath>

#include "icons/add.xpm"
#include "icons/del.xpm"
#include "icons/find.xpm"
#include "icons/open.xpm"
#include "icons/save.xpm"
#include "icons/savegraph.xpm"
#include "icons/zoom.xpm"
#include "icons/zoomin.xpm"
#include "icons/zoomout.xpm"

namespace {

// Command ids of the menus, the toolbar and the controls. A menu item and a tool that do the same thing
// share one id. Open, Save, Exit and the unused print command are the toolkit's standard ids.
enum {
    ID_MNU_LOADNETWORK = 102,
    ID_MNU_OPTIONS = 105,
    ID_MNU_REDRAW = 107,
    ID_MNU_SPLITLR = 108,
    ID_MNU_SPLITTB = 109,
    ID_MNU_DELRESULTTAB = 110,
    ID_MNU_CONTENTS = 112,
    ID_MNU_ABOUT = 113,
    ID_SAVEGRAPH = 301,
    ID_ADDGRAPHTAB = 302,
    ID_DELGRAPHTAB = 303,
    ID_ADDRESULTTAB = 304, // carried by no control
    ID_BTN_DELRESULTTAB = 305,
    ID_ZOOMFIT = 306,
    ID_ZOOMIN = 307,
    ID_ZOOMOUT = 308,
    ID_CBX_ZOOM = 309,
    ID_STATUSBAR = 11,
    ID_TOOLBAR = 12,
    ID_SPLITTERTB = 201,
    ID_SPLITTERLR = 202,
    ID_PARAMPANEL = 203,
    ID_GRAPHPANEL = 204,
    ID_RESULTPANEL = 205,
    ID_NTB_PARAMETERS = 1001,
    ID_NTB_SETTINGS = 1002,
    ID_EDT_GRAPHFILE = 1003,
    ID_BTN_LOADGRAPH = 1004,
    ID_EDT_PATHLENGTH = 1005,
    ID_STT_PATHLENGTH = 1006,
    ID_EDT_NUMPATHS = 1007,
    ID_STT_NUMPATHS = 1008,
    ID_EDT_FILTER = 1009,
    ID_STT_FILTER = 1010,
    ID_EDT_SUCCESSPROB = 1011,
    ID_STT_SUCCESSPROB = 1012,
    ID_RBT_STARTALL = 1013,
    ID_RBT_STARTSOME = 1014,
    ID_LBX_STARTNODES = 1015,
    ID_BTN_ADDSTARTNODE = 1016,
    ID_EDT_STARTNODE = 1017,
    ID_BTN_DELSTARTNODE = 1018,
    ID_BTN_LOADSTARTNODEFILE = 1019,
    ID_RBT_ENDALL = 1020,
    ID_RBT_ENDSOME = 1021,
    ID_LBX_ENDNODES = 1022,
    ID_BTN_ADDENDNODE = 1023,
    ID_EDT_ENDNODE = 1024,
    ID_BTN_DELENDNODE = 1025,
    ID_BTN_LOADENDNODEFILE = 1026,
    ID_EDT_NODEEDGEINFO = 1027,
    ID_LEGENDBOX = 1028,
    ID_BTN_SEARCHPATHS = 1029,
    ID_BTN_STOPSEARCH = 1030,
    ID_NTB_GRAPHS = 1031,
    ID_NTB_RESULTS = 1032,
};

const char* const ABOUT_TEXT = "Lombix Interaction Search 1.0\nApril 15, 2007\n\n"
                               "Written by the LOMBIX project.\n"
                               "Questions and problem reports: see \"Getting in touch\" in the README.";

// Sash positions the window opens with: the parameter pane's width, and the result pane's height
// counted from the bottom edge. The result pane shows a list's tabs, its column labels and six rows.
constexpr int SASH_LR = 300;
constexpr int RESULT_PANE_HEIGHT = 260;
constexpr int SASH_TB = -RESULT_PANE_HEIGHT;
// The window opens taller than its least size by what the result pane has beyond the 150 pixels that
// the least size leaves it, so that the panes above keep all the room they need.
constexpr int EXTRA_FIRST_HEIGHT = RESULT_PANE_HEIGHT - 150;

wxPanel* NewPage(wxNotebook* notebook, const wxString& title) {
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    notebook->AddPage(page, title, true);
    return page;
}

wxScrolledWindow* NewPane(wxWindow* parent, wxWindowID id) {
    auto* pane = new wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL,
                                      "panel");
    pane->SetSizer(new wxBoxSizer(wxVERTICAL));
    return pane;
}

wxButton* NewButton(wxWindow* parent, wxWindowID id, const wxString& name, const wxString& label,
                    const wxString& tip, const wxSize& size = wxDefaultSize) {
    auto* button = new wxButton(parent, id, label, wxDefaultPosition, size, 0, wxDefaultValidator, name);
    button->SetToolTip(tip);
    return button;
}

wxTextCtrl* NewField(wxWindow* parent, wxWindowID id, const wxString& name, const wxString& text, long style,
                     const wxString& tip) {
    auto* field = new wxTextCtrl(parent, id, text, wxDefaultPosition, wxDefaultSize, style,
                                 wxDefaultValidator, name);
    field->SetToolTip(tip);
    return field;
}

wxStaticText* NewLabel(wxWindow* parent, wxWindowID id, const wxString& name, const wxString& text) {
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, 0, name);
}

} // namespace

// The ids, window names and tool tips in which the start and end vertex pages differ.
struct guiFrm::VertexPage {
    wxRadioButton** all;
    wxRadioButton** some;
    wxListBox** list;
    wxButton** add;
    wxTextCtrl** field;
    wxButton** remove;
    wxButton** file;
    wxWindowID firstId; // of the "All vertices" button; the other six follow
    const char* addName;
    const char* fieldName;
    const char* removeName;
    const char* fileName;
    const char* listTip;
    const char* addTip;
    const char* fieldTip;
    const char* removeTip;
    const char* fileTip;
};

wxBEGIN_EVENT_TABLE(guiFrm, wxFrame)
    EVT_MENU(wxID_EXIT, guiFrm::OnMenuExit)
    EVT_MENU(ID_MNU_CONTENTS, guiFrm::OnHelpContent)
    EVT_MENU(ID_MNU_ABOUT, guiFrm::OnAbout)
    EVT_MENU(ID_MNU_OPTIONS, guiFrm::OnMenuOptions)
    EVT_MENU(ID_MNU_DELRESULTTAB, guiFrm::OnBtnDelResultTabClick)
    EVT_MENU(ID_MNU_LOADNETWORK, guiFrm::OnBtnLoadGraphClick)
    EVT_MENU(ID_MNU_REDRAW, guiFrm::OnMenuRedraw)
    EVT_MENU(ID_MNU_SPLITLR, guiFrm::OnMenuSplitLR)
    EVT_MENU(ID_MNU_SPLITTB, guiFrm::OnMenuSplitTB)
    EVT_MENU(wxID_SAVE, guiFrm::OnBtnSaveResultsClick)
    EVT_MENU(wxID_OPEN, guiFrm::OnBtnLoadResultsClick)
    EVT_MENU(wxID_PRINT, guiFrm::OnBtnPrintGraphClick)
    EVT_MENU(ID_SAVEGRAPH, guiFrm::OnBtnExportGraphClick)
    EVT_MENU(ID_ADDGRAPHTAB, guiFrm::OnBtnAddGraphTabClick)
    EVT_MENU(ID_DELGRAPHTAB, guiFrm::OnBtnDelGraphTabClick)
    EVT_MENU(ID_ZOOMFIT, guiFrm::OnBtnZoomFitClick)
    EVT_MENU(ID_ZOOMOUT, guiFrm::OnBtnZoomOutClick)
    EVT_MENU(ID_ZOOMIN, guiFrm::OnBtnZoomInClick)
    EVT_COMBOBOX(ID_CBX_ZOOM, guiFrm::OnCbxZoomChange)
    EVT_BUTTON(ID_BTN_LOADGRAPH, guiFrm::OnBtnLoadGraphClick)
    EVT_BUTTON(ID_BTN_ADDSTARTNODE, guiFrm::OnBtnAddStartNodeClick)
    EVT_BUTTON(ID_BTN_LOADSTARTNODEFILE, guiFrm::OnBtnLoadStartNodeFileClick)
    EVT_BUTTON(ID_BTN_DELSTARTNODE, guiFrm::OnBtnDelStartNodeClick)
    EVT_TEXT_ENTER(ID_EDT_STARTNODE, guiFrm::OnBtnAddStartNodeClick)
    EVT_BUTTON(ID_BTN_ADDENDNODE, guiFrm::OnBtnAddEndNodeClick)
    EVT_BUTTON(ID_BTN_LOADENDNODEFILE, guiFrm::OnBtnLoadEndNodeFileClick)
    EVT_BUTTON(ID_BTN_DELENDNODE, guiFrm::OnBtnDelEndNodeClick)
    EVT_TEXT_ENTER(ID_EDT_ENDNODE, guiFrm::OnBtnAddEndNodeClick)
    EVT_BUTTON(ID_BTN_SEARCHPATHS, guiFrm::OnBtnSearchPathsClick)
    EVT_BUTTON(ID_BTN_STOPSEARCH, guiFrm::OnBtnStopSearchClick)
    EVT_BUTTON(ID_ADDRESULTTAB, guiFrm::OnBtnAddResultTabClick)
    EVT_BUTTON(ID_BTN_DELRESULTTAB, guiFrm::OnBtnDelResultTabClick)
    EVT_NOTEBOOK_PAGE_CHANGED(ID_NTB_GRAPHS, guiFrm::OnNtbGraphsTabChanged)
    EVT_NOTEBOOK_PAGE_CHANGED(ID_NTB_RESULTS, guiFrm::OnNtbResultsTabChanged)
    EVT_CLOSE(guiFrm::guiFrmClose)
    EVT_COMMAND(wxID_ANY, EVT_ADD_GRAPH_TAB, guiFrm::OnAddGraphTab)
    EVT_COMMAND(wxID_ANY, EVT_ADD_RESLIST_TAB, guiFrm::OnAddResListTab)
wxEND_EVENT_TABLE()

guiFrm::guiFrm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style)
    : wxFrame(parent, id, title, pos, size, style, "frame") {
    // "*" lists every file: GTK's "*.*" would hide the names without a dot, which network and vertex
    // files often have.
    fileDialog = new wxFileDialog(this, "Choose a file", wxEmptyString, wxEmptyString, "*", wxFD_OPEN,
                                  wxDefaultPosition);

    // Nothing of the engine's diagnostics reaches the standard error stream while the window exists.
    debug.enabled = false;
    info.enabled = false;

    graphTabCount = 0;
    searchState = 0;
    resListTabCount = 0;
    // Each of these is written before it is first read; they start in a known state all the same.
    savedSashLR = SASH_LR;
    savedSashTB = SASH_TB;
    searchThread = nullptr;
    searchStopping = false;
    closeAfterSearch = false;
    handOverList = nullptr;
    loadNetDialog = nullptr;

    CreateControls();
    CreateToolBar();
    CreateMenu();
    CreateStatusBar();
    ManageWindow();

    // Hidden until a network load shows it; it has no parent, so the close commands destroy it.
    loadNetDialog = new loadNetFrm(nullptr, 1, "Network File Parameter", wxDefaultPosition, wxDefaultSize,
                                   wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
}

// A search still running (the window was destroyed without a close command) no longer reaches it; it
// ends at its next stop check.
guiFrm::~guiFrm() {
    if (searchLink)
        searchLink->Detach();
    // Made while the window was hidden, the file dialog has no parent and would outlive the window.
    if (fileDialog && fileDialog->GetParent() != this)
        fileDialog->Destroy();
}

void guiFrm::SetZoomText(const wxString& text) { cbx_Zoom->SetValue(text); }

void guiFrm::ShowInformation(const wxString& information, const wxString& status) {
    edt_NodeEdgeInfo->SetValue(information);
    SetStatusText(status, 0);
}

void guiFrm::ManageWindow() {
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    // GTK sizes notebook pages only when it first draws them; until then the nested notebook sits on a
    // 20 x 20 page, which GTK reports as a negative allocation. Give the pages their notebook's size now.
    for (wxNotebook* notebook : {ntbParameters, ntbSettings}) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            notebook->GetPage(i)->SetSize(notebook->GetClientSize());
            notebook->GetPage(i)->Layout();
        }
    }
    SetSize(GetSize() + wxSize(0, EXTRA_FIRST_HEIGHT));
    Centre(wxBOTH);
    SetIcon(wxNullIcon);
    splitterTB->SetSashPosition(SASH_TB, true);
    splitterLR->SetSashPosition(std::max(SASH_LR, ParameterPaneWidth()), true);
    ntbSettings->GetParent()->Bind(wxEVT_SIZE, &guiFrm::WidenParameterPaneOnce, this);
}

// GTK's tabs are wider than the old toolkit's: at the classic 300 pixels the vertex pages' tabs hide
// behind scroll arrows. The pane is made as wide as the tab row of the vertex notebook needs, measured with
// GTK's tab scrolling off, plus what the pane puts around that notebook. That border is known only once
// GTK has given the notebooks their real sizes, so the width is first estimated from the sizers and set
// again when the shown pane first gets its size.
int guiFrm::ParameterPaneWidth() const {
    GtkNotebook* tabs = GTK_NOTEBOOK(ntbSettings->GetHandle());
    const gboolean scrollable = gtk_notebook_get_scrollable(tabs);
    gtk_notebook_set_scrollable(tabs, FALSE);
    gint minimum = 0;
    gint natural = 0;
    gtk_widget_get_preferred_width(GTK_WIDGET(tabs), &minimum, &natural);
    gtk_notebook_set_scrollable(tabs, scrollable);
    const int around = paramPanel->GetSize().x - ntbSettings->GetSize().x;
    return minimum + std::max(around, 0);
}

void guiFrm::WidenParameterPaneOnce(wxSizeEvent& event) {
    event.Skip();
    if (!ntbSettings->IsShownOnScreen() || ntbSettings->GetSize().x <= 1)
        return;
    ntbSettings->GetParent()->Unbind(wxEVT_SIZE, &guiFrm::WidenParameterPaneOnce, this);
    const int width = ParameterPaneWidth();
    if (splitterLR->IsSplit() && splitterLR->GetSashPosition() < width)
        CallAfter([this, width] { splitterLR->SetSashPosition(width, true); });
}

void guiFrm::CreateControls() {
    // The frame and its three panes.
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);
    frameSizer->SetMinSize(700, 600);

    splitterTB = new wxSplitterWindow(this, ID_SPLITTERTB, wxDefaultPosition, wxDefaultSize, wxSP_3D,
                                      "splitter");
    splitterTB->SetMinimumPaneSize(1);
    splitterTB->SetSashGravity(1.0); // the result pane keeps its height when the frame grows
    frameSizer->Add(splitterTB, 1, wxEXPAND | wxALL, 0);

    splitterLR = new wxSplitterWindow(splitterTB, ID_SPLITTERLR, wxDefaultPosition, wxDefaultSize, wxSP_3D,
                                      "splitter");
    splitterLR->SetMinimumPaneSize(1);

    paramPanel = NewPane(splitterLR, ID_PARAMPANEL);
    graphPanel = NewPane(splitterLR, ID_GRAPHPANEL);
    resultPanel = NewPane(splitterTB, ID_RESULTPANEL);
    splitterLR->SplitVertically(paramPanel, graphPanel, SASH_LR);
    splitterTB->SplitHorizontally(splitterLR, resultPanel, SASH_TB);

    // The notebooks of the parameter pane.
    ntbParameters = new wxNotebook(paramPanel, ID_NTB_PARAMETERS, wxDefaultPosition, wxDefaultSize, 0,
                                   "notebook");
    paramPanel->GetSizer()->Add(ntbParameters, 1, wxEXPAND | wxALL, 5);
    wxPanel* parametersPage = NewPage(ntbParameters, "Parameters");
    wxPanel* informationPage = NewPage(ntbParameters, "Information");
    infoPageSizer = static_cast<wxBoxSizer*>(informationPage->GetSizer());
    ntbParameters->SetSelection(0);

    ntbSettings = new wxNotebook(parametersPage, ID_NTB_SETTINGS, wxDefaultPosition, wxDefaultSize, 0,
                                 "notebook");
    parametersPage->GetSizer()->Add(ntbSettings, 1, wxEXPAND | wxALL, 5);
    wxPanel* mainPage = NewPage(ntbSettings, "Main");
    mainPageSizer = static_cast<wxBoxSizer*>(mainPage->GetSizer());
    wxPanel* startPage = NewPage(ntbSettings, "Start vertices");
    wxPanel* endPage = NewPage(ntbSettings, "End vertices");
    ntbSettings->SetSelection(0);

    CreateMainPage(mainPage);
    CreateVertexPage(
        startPage,
        {&rbt_StartAll, &rbt_StartSome, &lbx_StartNodes, &btn_AddStartNode, &edt_StartNode, &btn_DelStartNode,
         &btn_LoadStartNodeFile, ID_RBT_STARTALL, "btn_AddStartNode", "edt_StartNode", "btn_DelStartNode",
         "btn_LoadStartNodeFile", "List of all possible start vertices",
         "Adds the vertex in the text box to the list.", "Vertex which should be added to the list.",
         "Removes the selected vertex/vertices from the list.", "Loads the start vertices from a file."});
    CreateVertexPage(
        endPage,
        {&rbt_EndAll, &rbt_EndSome, &lbx_EndNodes, &btn_AddEndNode, &edt_EndNode, &btn_DelEndNode,
         &btn_LoadEndNodeFile, ID_RBT_ENDALL, "btn_AddEndNode", "edt_EndNode", "btn_DelEndNode",
         "btn_LoadEndNodeFile", "List of all possible end vertices",
         "Add the vertex in the text box to the list", "Vertex which should be added to the list",
         "Remove the selected vertex/vertices from the list", "Loads the end vertices from a file."});
    EnableParameters(false);
    CreateInformationPage(informationPage);

    // The button row below the parameter notebook; a network load enables it.
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    paramPanel->GetSizer()->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    const wxSize buttonSize(70, -1);
    btn_SearchPaths = NewButton(paramPanel, ID_BTN_SEARCHPATHS, "btn_SearchPaths", "Search",
                                "Starts and pauses the search", buttonSize);
    btn_StopSearch = NewButton(paramPanel, ID_BTN_STOPSEARCH, "btn_StopSearch", "Stop",
                               "Stops the current running search", buttonSize);
    btn_DelResultTab = NewButton(paramPanel, ID_BTN_DELRESULTTAB, "btn_DelResultTab", "Del tab",
                                 "Removes the currently selected result list tab", buttonSize);
    for (wxButton* button : {btn_SearchPaths, btn_StopSearch, btn_DelResultTab}) {
        buttonRow->Add(button, 0, wxEXPAND | wxALL, 5);
        button->Disable();
    }

    // The tab notebooks; tabs are added later.
    ntbGraphs = new wxNotebook(graphPanel, ID_NTB_GRAPHS, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    graphPanel->GetSizer()->Add(ntbGraphs, 1, wxEXPAND | wxALL, 5);
    ntbResults = new wxNotebook(resultPanel, ID_NTB_RESULTS, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    resultPanel->GetSizer()->Add(ntbResults, 1, wxEXPAND | wxALL, 5);
}

void guiFrm::CreateMainPage(wxWindow* page) {
    btn_LoadGraph = NewButton(page, ID_BTN_LOADGRAPH, "btn_LoadGraph", "Load Network",
                              "Loads the network file to be searched in");
    if (!wxGetApp().modIsQLV) {
        btn_LoadGraph->SetLabel("Load Graph");
        btn_LoadGraph->SetToolTip("Loads the graph file to be searched in");
    }
    mainPageSizer->Add(btn_LoadGraph, 0, wxALL, 5);

    edt_GraphFile = NewField(page, ID_EDT_GRAPHFILE, "edt_GraphFile", wxEmptyString, wxTE_READONLY,
                             "Filename and -path of the currently loaded network file.");
    mainPageSizer->Add(edt_GraphFile, 0, wxEXPAND | wxALL, 5);

    auto* grid = new wxFlexGridSizer(4, 3, 0, 0);
    mainPageSizer->Add(grid, 0, wxEXPAND | wxALL, 5);

    struct Row {
        wxStaticText** label;
        wxTextCtrl** field;
        wxWindowID labelId;
        const char* labelName;
        const char* labelText;
        wxWindowID fieldId;
        const char* fieldName;
        const char* fieldText;
        const char* secondName;
        const char* secondText;
        const char* tip;
    };
    const Row rows[] = {
        {&stt_Pathlength, &edt_Pathlength, ID_STT_PATHLENGTH, "stt_Pathlength", "Path length",
         ID_EDT_PATHLENGTH, "edt_Pathlength", "8", "stt_Empty1", "", "The length of the requested paths."},
        {&stt_NumPaths, &edt_NumPaths, ID_STT_NUMPATHS, "stt_NumPaths", "Number of paths", ID_EDT_NUMPATHS,
         "edt_NumPaths", "50", "stt_Empty2", "", "Number of paths in the result list."},
        {&stt_Filter, &edt_Filter, ID_STT_FILTER, "stt_Filter", "Filter", ID_EDT_FILTER, "edt_Filter", "70",
         "stt_Percent1", "%", "Maximal similarity of two paths in a result list."},
        {&stt_SuccessProb, &edt_SuccessProb, ID_STT_SUCCESSPROB, "stt_SuccessProb", "Success\nprobability",
         ID_EDT_SUCCESSPROB, "edt_SuccessProb", "99.9", "stt_Percent2", "%",
         "Probability that the best found path is really the best path."},
    };
    for (const Row& row : rows) {
        *row.label = NewLabel(page, row.labelId, row.labelName, row.labelText);
        grid->Add(*row.label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        *row.field = NewField(page, row.fieldId, row.fieldName, row.fieldText, 0, row.tip);
        grid->Add(*row.field, 0, wxALIGN_CENTER | wxALL, 5);
        grid->Add(NewLabel(page, wxID_ANY, row.secondName, row.secondText), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
}

void guiFrm::CreateVertexPage(wxWindow* page, const VertexPage& ids) {
    wxSizer* pageSizer = page->GetSizer();
    wxWindowID id = ids.firstId;

    *ids.all = new wxRadioButton(page, id++, "All vertices", wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                 wxDefaultValidator, "radioButton");
    pageSizer->Add(*ids.all, 0, wxEXPAND | wxALL, 2);
    *ids.some = new wxRadioButton(page, id++, "Some vertices:", wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "radioButton");
    pageSizer->Add(*ids.some, 0, wxEXPAND | wxALL, 2);
    (*ids.all)->SetValue(true);

    *ids.list = new wxListBox(page, id++, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED,
                              wxDefaultValidator, "listBox");
    (*ids.list)->SetToolTip(ids.listTip);
    pageSizer->Add(*ids.list, 1, wxEXPAND | wxALL, 5);

    auto* grid = new wxGridSizer(2, 2, 0, 0);
    pageSizer->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    *ids.add = NewButton(page, id++, ids.addName, "Add", ids.addTip);
    grid->Add(*ids.add, 0, wxALIGN_CENTER | wxALL, 5);
    *ids.field = NewField(page, id++, ids.fieldName, wxEmptyString, wxTE_PROCESS_ENTER, ids.fieldTip);
    grid->Add(*ids.field, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    *ids.remove = NewButton(page, id++, ids.removeName, "Remove", ids.removeTip);
    grid->Add(*ids.remove, 0, wxALIGN_CENTER | wxALL, 5);
    *ids.file = NewButton(page, id++, ids.fileName, "File", ids.fileTip);
    grid->Add(*ids.file, 0, wxALIGN_CENTER | wxALL, 5);
}

void guiFrm::CreateInformationPage(wxWindow* page) {
    edt_NodeEdgeInfo = NewField(page, ID_EDT_NODEEDGEINFO, "edt_NodeEdgeInfo", wxEmptyString, wxTE_MULTILINE,
                                "Information about selected vertices and edges");
    infoPageSizer->Add(edt_NodeEdgeInfo, 1, wxEXPAND | wxALL, 5);

    legendBox = new wxStaticBox(page, ID_LEGENDBOX, "Edge probabilities", wxDefaultPosition, wxDefaultSize, 0,
                                "groupBox");
    auto* boxSizer = new wxStaticBoxSizer(legendBox, wxVERTICAL);
    infoPageSizer->Add(boxSizer, 0, wxEXPAND | wxALL, 5);
    legendGrid = new wxGridSizer(11, 2, 0, 10);
    boxSizer->Add(legendGrid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);

    // One row per tenth of the scale, 0% at the top. The labels are shown only while a drawing uses the
    // scale.
    for (unsigned i = 0; i <= 10; ++i) {
        auto* swatch = new wxWindow(page, wxID_ANY, wxDefaultPosition, wxSize(40, 5), 0, "panel");
        swatch->SetBackgroundColour(GraphCanvas::GetLineColor(i / 10.0));
        legendSwatches.push_back(swatch);
        legendGrid->Add(swatch, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);

        auto* label = NewLabel(page, wxID_ANY, "staticText", wxString::Format("%u%%", 10 * i));
        legendLabels.push_back(label);
        legendGrid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    }
    for (wxStaticText* label : legendLabels)
        label->Show(false);
}

void guiFrm::CreateToolBar() {
    toolBar = new wxToolBar(this, ID_TOOLBAR, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxNO_BORDER,
                            "toolbar");
    toolBar->SetToolBitmapSize(wxSize(24, 24));
    const auto addTool = [this](int id, const wxString& label, const char* const* xpm, const wxString& tip) {
        toolBar->AddTool(id, label, wxBitmap(xpm), wxNullBitmap, wxITEM_NORMAL, tip, wxEmptyString, nullptr);
    };
    addTool(wxID_OPEN, "Open", open_xpm, "Open Result List...");
    addTool(wxID_SAVE, "Save", save_xpm, "Save Result List as...");
    toolBar->AddSeparator();
    addTool(ID_SAVEGRAPH, "Save Graph", savegraph_xpm, "Save Result Graph as...");
    toolBar->AddSeparator();
    addTool(ID_ADDGRAPHTAB, "Add tab", add_xpm, "Add Graph Tab");
    addTool(ID_DELGRAPHTAB, "Delete tab", del_xpm, "Delete Graph Tab");
    toolBar->AddSeparator();
    addTool(ID_ZOOMFIT, "Zoom fit", zoom_xpm, "Zoom fit");
    addTool(ID_ZOOMIN, "Zoom in", zoomin_xpm, "Zoom in");
    addTool(ID_ZOOMOUT, "Zoom out", zoomout_xpm, "Zoom out");
    (void)find_xpm; // part of the icon set, used by no tool

    // Choice i stands for the zoom factor (i + 1) / 10.
    wxArrayString zoomChoices;
    for (int percent = 10; percent <= 210; percent += 10)
        zoomChoices.Add(wxString::Format("%d%%", percent));
    cbx_Zoom = new wxComboBox(toolBar, ID_CBX_ZOOM, "100%", wxDefaultPosition, wxSize(70, -1), zoomChoices, 0,
                              wxDefaultValidator, "cbx_Zoom");
    // 70 pixels hold the text where the drop-down button is narrow; GTK's button takes half of them, so
    // the box widens until it shows the longest text it is given ("100.00%" while zooming).
    const wxSize fitted = cbx_Zoom->GetSizeFromTextSize(cbx_Zoom->GetTextExtent("100.00%").x);
    if (fitted.x > 70)
        cbx_Zoom->SetInitialSize(wxSize(fitted.x, -1));
    cbx_Zoom->SetSelection(9);
    toolBar->AddControl(cbx_Zoom);

    toolBar->Realize();
    SetToolBar(toolBar);
}

void guiFrm::CreateMenu() {
    menuBar = new wxMenuBar();

    auto* fileMenu = new wxMenu();
    menuBar->Append(fileMenu, "&File");
    fileMenu->Append(ID_MNU_LOADNETWORK, "&Load &Network...\tCTRL+N");
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_OPEN, "&Load Result List...\tCTRL+O");
    fileMenu->Append(wxID_SAVE, "&Save Result List as...\tCTRL+S");
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_SAVEGRAPH, "S&ave Result Graph as...\tCTRL+G");
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, "E&xit\tCTRL+Q");

    auto* editMenu = new wxMenu();
    menuBar->Append(editMenu, "&Edit");
    editMenu->Append(ID_MNU_OPTIONS, "&Options...");

    auto* viewMenu = new wxMenu();
    menuBar->Append(viewMenu, "&View");
    viewMenu->Append(ID_ZOOMIN, "Zoom &In\tCTRL++");
    viewMenu->Append(ID_ZOOMOUT, "Zoom &Out\tCTRL+-");
    viewMenu->Append(ID_ZOOMFIT, "Zoom &Fit\tCTRL+F");
    viewMenu->AppendSeparator();
    viewMenu->Append(ID_MNU_REDRAW, "&Redraw\tCTRL+R");
    viewMenu->AppendSeparator();
    viewMenu->AppendCheckItem(ID_MNU_SPLITLR, "&Split Left/Right\tCTRL+L");
    viewMenu->AppendCheckItem(ID_MNU_SPLITTB, "&Split Top/Bottom\tCTRL+T");
    // Ticked while the parameter pane and the result pane are shown.
    viewMenu->Check(ID_MNU_SPLITLR, true);
    viewMenu->Check(ID_MNU_SPLITTB, true);

    auto* tabbingMenu = new wxMenu();
    menuBar->Append(tabbingMenu, "&Tabbing");
    tabbingMenu->Append(ID_ADDGRAPHTAB, "&Add Graph Tab");
    tabbingMenu->Append(ID_DELGRAPHTAB, "&Delete Graph Tab");
    tabbingMenu->AppendSeparator();
    tabbingMenu->Append(ID_MNU_DELRESULTTAB, "Delete &Result List Tab");

    auto* helpMenu = new wxMenu();
    menuBar->Append(helpMenu, "&Help");
    helpMenu->Append(ID_MNU_CONTENTS, "&Contents\tF1");
    helpMenu->AppendSeparator();
    helpMenu->Append(ID_MNU_ABOUT, "&About");

    SetMenuBar(menuBar);
}

void guiFrm::CreateStatusBar() {
    statusBar = new wxStatusBar(this, ID_STATUSBAR, wxST_SIZEGRIP, wxEmptyString);
    statusBar->SetFieldsCount(2);
    statusBar->SetStatusText("Welcome to LOMBIX", 0);
    const int widths[] = {-2, -1};
    statusBar->SetStatusWidths(2, widths);
    SetStatusBar(statusBar);
}

void guiFrm::EnableParameters(bool enable) {
    wxWindow* const controls[] = {
        edt_Pathlength,   edt_NumPaths,  edt_Filter,       edt_SuccessProb,       rbt_StartAll, rbt_StartSome,
        btn_AddStartNode, edt_StartNode, btn_DelStartNode, btn_LoadStartNodeFile, rbt_EndAll,   rbt_EndSome,
        btn_AddEndNode,   edt_EndNode,   btn_DelEndNode,   btn_LoadEndNodeFile,
    };
    for (wxWindow* control : controls)
        control->Enable(enable);
}

// Leaving the program. The column dialog has no parent, so it goes first: left alone it would outlive
// the window.
void guiFrm::OnMenuExit(wxCommandEvent&) { LeaveProgram(true); }
void guiFrm::guiFrmClose(wxCloseEvent& event) {
    if (!LeaveProgram(event.CanVeto()))
        event.Veto();
}

bool guiFrm::LeaveProgram(bool mayRefuse) {
    if (closeAfterSearch)
        return false; // already waiting for the search's end
    if (searchState != 0 && mayRefuse) {
        wxMessageDialog question(
            this, "A search process is still running.\nDo you want to stop it and quit LOMBIX?",
            "Information", wxYES_NO | wxICON_INFORMATION);
        if (question.ShowModal() != wxID_YES)
            return false;
    }
    // The search may have ended while the question was shown. A running one is ended without its
    // hand-over, and the thread's last message closes the window: until then it may still post to it.
    if (searchState != 0 && mayRefuse) {
        closeAfterSearch = true;
        btn_SearchPaths->Disable();
        btn_StopSearch->Disable();
        searchLink->Abandon();
        return false;
    }
    loadNetDialog->Destroy();
    Destroy();
    return true;
}

void guiFrm::OnBtnLoadGraphClick(wxCommandEvent&) {
    guiFrmApp& app = wxGetApp();
    if (fileDialog->ShowModal() != wxID_OK)
        return;
    // Noted before the column dialog: a later Cancel or failed read still leaves it.
    app.networkFile = ChosenPath(*fileDialog);

    app.loadOk = false;
    loadNetDialog->ShowModal();
    if (!app.loadOk)
        return;

    const wxString path = ChosenPath(*fileDialog);
    auto network = read_network_file(path, !app.modIsQLV, wxICON_EXCLAMATION);
    if (!network)
        return; // after its message

    // The previous network stays alive: searches and result lists made from it still point to it.
    app.graph = network.get();
    app.networks.push_back(std::move(network));
    edt_GraphFile->SetValue(path);
    // The file name is the part that tells networks apart: show the end of a long path.
    edt_GraphFile->SetInsertionPointEnd();
    edt_GraphFile->ShowPosition(edt_GraphFile->GetLastPosition());
    btn_SearchPaths->Enable();
    EnableParameters(true);
}

void guiFrm::OnBtnAddStartNodeClick(wxCommandEvent&) {
    add_vertex({edt_StartNode, lbx_StartNodes, rbt_StartSome}, this);
}
void guiFrm::OnBtnAddEndNodeClick(wxCommandEvent&) {
    add_vertex({edt_EndNode, lbx_EndNodes, rbt_EndSome}, this);
}
void guiFrm::OnBtnDelStartNodeClick(wxCommandEvent&) {
    remove_selected_vertices({edt_StartNode, lbx_StartNodes, rbt_StartSome});
}
void guiFrm::OnBtnDelEndNodeClick(wxCommandEvent&) {
    remove_selected_vertices({edt_EndNode, lbx_EndNodes, rbt_EndSome});
}
void guiFrm::OnBtnLoadStartNodeFileClick(wxCommandEvent&) {
    load_vertex_file({edt_StartNode, lbx_StartNodes, rbt_StartSome}, fileDialog);
}
void guiFrm::OnBtnLoadEndNodeFileClick(wxCommandEvent&) {
    load_vertex_file({edt_EndNode, lbx_EndNodes, rbt_EndSome}, fileDialog);
}

void guiFrm::OnBtnSearchPathsClick(wxCommandEvent&) {
    if (searchStopping || closeAfterSearch)
        return;
    if (searchState == 1) {
        searchLink->Pause();
        btn_SearchPaths->SetLabel("Resume");
        searchState = 2;
        return;
    }
    if (searchState == 2) {
        searchLink->Resume();
        btn_SearchPaths->SetLabel("Pause");
        searchState = 1;
        return;
    }
    if (searchState != 0)
        return;

    auto params = std::make_unique<ParamSet>();
    params->read_from_gui();
    if (!params->check())
        return;
    const guiFrmApp& app = wxGetApp();
    if (!app.graph)
        return; // Search is enabled only once a network is loaded

    // Everything the thread needs of the window, read now: the thread reads no window.
    SearchInput input;
    input.network = app.graph;
    // The file field names the network that was loaded; the dialog's last choice may be a file whose
    // load was cancelled or failed.
    input.networkFile = params->graph_file;
    input.modIsQLV = app.modIsQLV;
    input.allStarts = !rbt_StartSome->GetValue();
    if (!input.allStarts)
        input.starts = read_vertex_list(true, *app.graph);
    input.allEnds = !rbt_EndSome->GetValue();
    if (!input.allEnds)
        input.ends = read_vertex_list(false, *app.graph);

    btn_SearchPaths->SetLabel("Pause");
    btn_StopSearch->Enable();
    searchLink = std::make_shared<SearchLink>(this);
    handOverList = nullptr;
    auto* thread = new SearchThread(std::move(params), std::move(input), searchLink);
    searchThread = thread;
    searchState = 1;
    // A thread that does not start is not running and does not delete itself.
    if (thread->Create() != wxTHREAD_NO_ERROR || thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        searchThread = nullptr;
        searchLink.reset();
        searchState = 0;
        btn_SearchPaths->SetLabel("Search");
        btn_StopSearch->Disable();
        statusBar->SetStatusText("error: the search could not be started", 1);
    }
}

// The thread is asked to end and the buttons wait for it; the rest happens when it reports its end, so
// that the window keeps handling the tab events of a hand-over under way.
void guiFrm::OnBtnStopSearchClick(wxCommandEvent&) {
    if (searchState == 0 || searchStopping)
        return;
    searchStopping = true;
    btn_SearchPaths->Disable();
    btn_StopSearch->Disable();
    searchLink->Stop();
}

void guiFrm::EndSearch(SearchEnd& end) {
    const bool stopped = searchStopping;
    if (!closeAfterSearch && end.paths && end.tabsAsked) {
        const auto list = std::find(resultLists.begin(), resultLists.end(), handOverList);
        // Only into the list made for these paths: the user may have deleted it since.
        if (handOverList && list != resultLists.end())
            HandOver(**list, end);
    }
    const bool outOfMemory = end.outcome == SearchOutcome::OUT_OF_MEMORY;
    const bool found = end.tabsAsked;
    wxString status = found ? "Ready" : "No paths found!";
    if (outOfMemory)
        status = "error: out of memory";
    if (stopped)
        status = "Aborted";
    statusBar->SetStatusText(status, 1);

    searchState = 0;
    searchThread = nullptr;
    searchLink.reset();
    searchStopping = false;
    handOverList = nullptr;
    btn_SearchPaths->SetLabel("Search");
    btn_StopSearch->Disable();
    if (stopped)
        btn_SearchPaths->Enable();

    if (closeAfterSearch) {
        loadNetDialog->Destroy();
        Destroy();
        return;
    }
    if (outOfMemory) {
        wxMessageDialog message(this,
                                found ? "The search ran out of memory.\nThe paths found so far are listed."
                                      : "The search ran out of memory before it found a path.",
                                "Error", wxOK | wxICON_EXCLAMATION);
        message.ShowModal();
    }
}

void guiFrm::ShowLegend(bool show) {
    for (wxStaticText* label : legendLabels)
        label->Show(show);
    if (!show)
        return;
    const int tab = ntbGraphs->GetSelection();
    if (tab < 0 || static_cast<std::size_t>(tab) >= graphDiagrams.size())
        return;

    const GraphDiagram* diagram = graphDiagrams[tab].get();
    float base = 0;
    float step = 10;
    const char* suffix = "%";
    if (!diagram->modIsQLV) {
        // Row i names the weight the drawing maps to the value i / 10.
        base = diagram->maxWeight;
        step = diagram->weightRange / -10;
        suffix = "";
    }
    for (std::size_t i = 0; i < legendLabels.size(); ++i)
        legendLabels[i]->SetLabel(wxString::Format("%6.2f", double(i) * step + base) + suffix);
    infoPageSizer->Layout();
}

GraphCanvas* guiFrm::SelectedGraphCanvas() const {
    const int tab = ntbGraphs->GetSelection();
    if (tab < 0 || static_cast<std::size_t>(tab) >= graphCanvases.size())
        return nullptr;
    return graphCanvases[tab];
}

// The zoom box: item i stands for the factor (i + 1) / 10.
void guiFrm::OnCbxZoomChange(wxCommandEvent&) {
    GraphCanvas* canvas = SelectedGraphCanvas();
    if (!canvas)
        return;
    canvas->Zoom((cbx_Zoom->GetSelection() + 1) * 0.1);
    canvas->Refresh(true);
}

// Zoom In and Zoom Out choose the neighbouring item of the zoom box, or, when the box shows a written
// factor or typed text, the item next to that value, and zoom to it at once.
void guiFrm::OnBtnZoomInClick(wxCommandEvent&) { StepZoom(true); }
void guiFrm::OnBtnZoomOutClick(wxCommandEvent&) { StepZoom(false); }

void guiFrm::StepZoom(bool zoomIn) {
    const wxString text = cbx_Zoom->GetValue();
    const int selection = cbx_Zoom->GetSelection();
    const wxString item = selection >= 0 ? cbx_Zoom->GetString(selection) : wxString();
    int target;
    if (text != item) {
        const double tenths = parse_double(text.utf8_string()) / 10;
        // Far beyond the items (or not a number at all): no item to choose.
        if (!(std::fabs(tenths) < 1e6))
            return;
        const int n = static_cast<int>(tenths);
        target = zoomIn ? n : n - 1;
    } else {
        target = zoomIn ? selection + 1 : selection - 1;
    }
    if (target < 0 || static_cast<unsigned>(target) >= cbx_Zoom->GetCount())
        return;
    cbx_Zoom->SetSelection(target);
    wxCommandEvent select(wxEVT_COMBOBOX, ID_CBX_ZOOM);
    select.SetEventObject(cbx_Zoom);
    select.SetInt(target);
    GetEventHandler()->ProcessEvent(select);
}

void guiFrm::OnBtnZoomFitClick(wxCommandEvent&) {
    if (GraphCanvas* canvas = SelectedGraphCanvas())
        canvas->ZoomFit();
}

// Places the drawing in the window anew at the tab's own scale.
void guiFrm::OnMenuRedraw(wxCommandEvent&) {
    if (GraphCanvas* canvas = SelectedGraphCanvas())
        if (GraphDiagram* diagram = canvas->GetGraphDiagram())
            canvas->Zoom(diagram->zoom);
}

void guiFrm::OnBtnExportGraphClick(wxCommandEvent&) {
    if (GraphCanvas* canvas = SelectedGraphCanvas())
        canvas->ExportGraph();
}

void guiFrm::OnBtnPrintGraphClick(wxCommandEvent&) {
    if (GraphCanvas* canvas = SelectedGraphCanvas())
        canvas->PrintGraph();
}

// Hiding a pane keeps its sash position, and showing it again puts the sash back there. The menu items'
// ticks are the toolkit's: it toggles them on every choice.
void guiFrm::OnMenuSplitLR(wxCommandEvent&) {
    if (splitterLR->IsSplit()) {
        savedSashLR = splitterLR->GetSashPosition();
        splitterLR->Unsplit(paramPanel);
    } else {
        splitterLR->SplitVertically(paramPanel, graphPanel, savedSashLR);
    }
}

void guiFrm::OnMenuSplitTB(wxCommandEvent&) {
    if (splitterTB->IsSplit()) {
        savedSashTB = splitterTB->GetSashPosition();
        splitterTB->Unsplit(resultPanel);
    } else {
        splitterTB->SplitHorizontally(splitterLR, resultPanel, savedSashTB);
    }
}

// A new dialog every time, filled from the settings as they are now; it destroys itself.
void guiFrm::OnMenuOptions(wxCommandEvent&) {
    auto* dialog = new optionFrm(nullptr, 1, "Options", wxDefaultPosition, wxDefaultSize,
                                 wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
    dialog->ShowModal();
}

// The manual lies beside the program, whose path the program was started with.
void guiFrm::OnHelpContent(wxCommandEvent&) {
    const wxString program = wxTheApp->argc > 0 ? wxString(wxTheApp->argv[0]) : wxString();
    OpenManual(this, program);
}

void guiFrm::OnAbout(wxCommandEvent&) {
    wxMessageBox(ABOUT_TEXT, "About LOMBIX", wxOK | wxICON_INFORMATION, this);
}

void guiFrm::OnBtnSaveResultsClick(wxCommandEvent&) {
    const int s = ntbResults->GetSelection();
    if (s >= 0 && static_cast<std::size_t>(s) < resultLists.size())
        resultLists[s]->SaveList();
}

// The list is loaded into a tab of its own, which goes again when nothing was loaded; its number is not
// given back.
void guiFrm::OnBtnLoadResultsClick(wxCommandEvent&) {
    AddResListTab(ntbResults);
    const int s = ntbResults->GetSelection();
    if (s < 0 || static_cast<std::size_t>(s) >= resultLists.size())
        return;
    if (resultLists[s]->LoadList())
        return;
    wxCommandEvent none;
    OnBtnDelResultTabClick(none);
}

namespace {

// A tab's page: a panel whose horizontal sizer lets its one window fill it.
wxPanel* NewTabPanel(wxNotebook* notebook) {
    auto* panel = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    panel->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    panel->SetAutoLayout(true);
    return panel;
}

// GTK sizes a new page only when it first draws it; a drawing made before that would be centred in a
// window of a few pixels.
void SizeNewPage(wxNotebook* notebook, wxPanel* panel) {
    panel->SetSize(notebook->GetClientSize());
    panel->Layout();
}

} // namespace

void guiFrm::AddGraphTab(wxNotebook* notebook) {
    wxPanel* panel = NewTabPanel(notebook);
    ++graphTabCount;
    const wxString title = wxString::Format("Graph %u", unsigned(graphTabCount));
    GraphCanvas* canvas = GraphCanvas::CreateCanvas(nullptr, panel);
    graphCanvases.push_back(canvas);
    panel->GetSizer()->Add(canvas, 1, wxEXPAND | wxALL, 0);
    graphDiagrams.push_back(std::make_unique<GraphDiagram>());
    GraphDiagram* diagram = graphDiagrams.back().get();
    diagram->SetCanvas(canvas);
    canvas->SetDiagram(diagram);
    notebook->AddPage(panel, title, true);
    SizeNewPage(notebook, panel);
}

void guiFrm::AddResListTab(wxNotebook* notebook) {
    wxPanel* panel = NewTabPanel(notebook);
    ++resListTabCount;
    const wxString title = wxString::Format("Result list %u", unsigned(resListTabCount));
    auto* list = new ResultList(panel, -1, wxDefaultPosition, wxDefaultSize);
    resultLists.push_back(list);
    panel->GetSizer()->Add(list, 1, wxEXPAND | wxALL | wxFIXED_MINSIZE, 0);
    notebook->AddPage(panel, title, true);
    SizeNewPage(notebook, panel);
    btn_DelResultTab->Enable();
}

void guiFrm::OnBtnAddGraphTabClick(wxCommandEvent&) { AddGraphTab(ntbGraphs); }

// Reached by no control.
void guiFrm::OnBtnAddResultTabClick(wxCommandEvent&) { AddResListTab(ntbResults); }

void guiFrm::OnBtnDelGraphTabClick(wxCommandEvent&) {
    const int s = ntbGraphs->GetSelection();
    if (s < 0 || static_cast<std::size_t>(s) >= graphCanvases.size())
        return;
    graphDiagrams.erase(graphDiagrams.begin() + s);
    graphCanvases[s]->Destroy();
    graphCanvases.erase(graphCanvases.begin() + s);
    ntbGraphs->DeletePage(s);
}

void guiFrm::OnBtnDelResultTabClick(wxCommandEvent&) {
    const int s = ntbResults->GetSelection();
    if (s < 0 || static_cast<std::size_t>(s) >= resultLists.size())
        return;
    resultLists[s]->Destroy();
    resultLists.erase(resultLists.begin() + s);
    ntbResults->DeletePage(s);
    if (ntbResults->GetPageCount() == 0)
        btn_DelResultTab->Disable();
}

// The result list shows the ticks of the selected graph tab, and the zoom box that tab's zoom. Nothing
// changes while either notebook has no page.
void guiFrm::ShowTabPair(int graphTab, int resultTab, bool legend) {
    if (graphTab < 0 || resultTab < 0 || static_cast<std::size_t>(graphTab) >= graphDiagrams.size() ||
        static_cast<std::size_t>(resultTab) >= resultLists.size())
        return;
    GraphDiagram* diagram = graphDiagrams[graphTab].get();
    if (legend)
        ShowLegend(diagram->GetCount() > 0);
    resultLists[resultTab]->UpdateParam(&diagram->content);
    cbx_Zoom->SetValue(wxString::Format("%6.2f%%", double(diagram->zoom) * 100));
}

void guiFrm::OnNtbGraphsTabChanged(wxNotebookEvent& event) {
    ShowTabPair(event.GetSelection(), ntbResults->GetSelection(), true);
}

void guiFrm::OnNtbResultsTabChanged(wxNotebookEvent& event) {
    ShowTabPair(ntbGraphs->GetSelection(), event.GetSelection(), false);
}

void guiFrm::OnAddGraphTab(wxCommandEvent&) { AddGraphTab(ntbGraphs); }

void guiFrm::OnAddResListTab(wxCommandEvent&) {
    AddResListTab(ntbResults);
    if (searchLink) {
        handOverList = resultLists.back();
        searchLink->SetResListTabReady();
    }
}
