// The main window: the parameter pane with its notebooks, the graph tabs, the result-list tabs, the
// menus, the toolbar with the zoom box and the status bar.
#pragma once

#include "canvashost.h"

#include <wx/frame.h>
#include <wx/notebook.h>

#include <cstdint>
#include <memory>
#include <vector>

class GraphCanvas;
class GraphDiagram;
class ResultList;
class SearchLink;
class SearchThread;
struct SearchEnd;
class loadNetFrm;
class wxBoxSizer;
class wxButton;
class wxComboBox;
class wxFileDialog;
class wxGridSizer;
class wxListBox;
class wxMenuBar;
class wxRadioButton;
class wxScrolledWindow;
class wxSplitterWindow;
class wxStaticBox;
class wxStaticText;
class wxStatusBar;
class wxTextCtrl;
class wxToolBar;

class guiFrm : public wxFrame, public CanvasHost {
public:
    // Builds the whole window; it is shown by the caller.
    guiFrm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
           long style);
    ~guiFrm() override;

    void SetZoomText(const wxString& text) override;
    void ShowInformation(const wxString& information, const wxString& status) override;

    // Fits the frame to its sizer, makes that its minimum size, centres it, clears the icon and puts the
    // sashes back to their opening positions.
    void ManageWindow();

    // Enables or disables the four parameter fields and the radio buttons, vertex fields and buttons of
    // the two vertex pages; the labels, the vertex lists and everything else stay as they are.
    void EnableParameters(bool enable);

    // Shows or hides the 11 labels of the edge-colour legend; when showing, labels them for the selected
    // graph tab's diagram: percentages for probabilities, the weights of the scale's tenths otherwise.
    // The swatches are never touched.
    void ShowLegend(bool show);

    // A new graph tab in `notebook` (always ntbGraphs), titled "Graph " and the next number, with its
    // canvas and an empty diagram at the end of graphCanvases and graphDiagrams; it is selected.
    void AddGraphTab(wxNotebook* notebook);
    // A new result-list tab in `notebook` (always ntbResults), titled "Result list " and the next number,
    // holding an empty list at the end of resultLists; it is selected and "Del tab" is enabled.
    void AddResListTab(wxNotebook* notebook);

    // The search thread's last message: hands its paths to the result list made for them (when the
    // tabs were asked for and that list is still there), shows how the search ended, puts the buttons
    // back and, when a close command is waiting, closes the window. Out of memory is also told in a
    // message box. GUI thread.
    void EndSearch(SearchEnd& end);

    // Menu, tool and control handlers.
    void OnMenuExit(wxCommandEvent& event);
    void OnHelpContent(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnMenuOptions(wxCommandEvent& event);
    void OnBtnDelResultTabClick(wxCommandEvent& event);
    void OnBtnLoadGraphClick(wxCommandEvent& event);
    void OnMenuRedraw(wxCommandEvent& event);
    void OnMenuSplitLR(wxCommandEvent& event);
    void OnMenuSplitTB(wxCommandEvent& event);
    void OnBtnSaveResultsClick(wxCommandEvent& event);
    void OnBtnLoadResultsClick(wxCommandEvent& event);
    void OnBtnPrintGraphClick(wxCommandEvent& event);
    void OnBtnExportGraphClick(wxCommandEvent& event);
    void OnBtnAddGraphTabClick(wxCommandEvent& event);
    void OnBtnDelGraphTabClick(wxCommandEvent& event);
    void OnBtnZoomFitClick(wxCommandEvent& event);
    void OnBtnZoomOutClick(wxCommandEvent& event);
    void OnBtnZoomInClick(wxCommandEvent& event);
    void OnCbxZoomChange(wxCommandEvent& event);
    void OnBtnAddStartNodeClick(wxCommandEvent& event);
    void OnBtnLoadStartNodeFileClick(wxCommandEvent& event);
    void OnBtnDelStartNodeClick(wxCommandEvent& event);
    void OnBtnAddEndNodeClick(wxCommandEvent& event);
    void OnBtnLoadEndNodeFileClick(wxCommandEvent& event);
    void OnBtnDelEndNodeClick(wxCommandEvent& event);
    void OnBtnSearchPathsClick(wxCommandEvent& event);
    void OnBtnStopSearchClick(wxCommandEvent& event);
    void OnBtnAddResultTabClick(wxCommandEvent& event);
    void OnNtbGraphsTabChanged(wxNotebookEvent& event);
    void OnNtbResultsTabChanged(wxNotebookEvent& event);
    void guiFrmClose(wxCloseEvent& event);
    void OnAddGraphTab(wxCommandEvent& event);
    void OnAddResListTab(wxCommandEvent& event);

    std::uint32_t graphTabCount;   // running number of the "Graph " tab titles, never decreased
    std::uint32_t resListTabCount; // the same for the "Result list " tab titles
    int savedSashLR;               // sash of splitterLR while the parameter pane is hidden
    int savedSashTB;               // sash of splitterTB while the result pane is hidden
    SearchThread* searchThread;    // meaningful only while searchState is not 0
    loadNetFrm* loadNetDialog;     // the column dialog, reused for every network load

    // One entry per page of ntbGraphs (canvases, diagrams) and of ntbResults (lists), in page order. A
    // list grows before its page is added and shrinks before the page is deleted, since both select a
    // page and the page-change handlers index the lists. Canvases and lists belong to their pages; the
    // diagrams, which are no windows, to the main window.
    std::vector<GraphCanvas*> graphCanvases;
    std::vector<std::unique_ptr<GraphDiagram>> graphDiagrams;
    std::vector<ResultList*> resultLists;

    int searchState; // 0 idle, 1 running, 2 paused
    // Shared with the search thread while one runs (it carries the hand-over flag); null while idle.
    std::shared_ptr<SearchLink> searchLink;
    bool searchStopping;      // Stop was pressed and the thread has not ended yet
    bool closeAfterSearch;    // a close command waits for the thread's end
    ResultList* handOverList; // the result list made for the running search's paths, or null

    wxFileDialog* fileDialog; // the one open dialog for network, vertex and relocated network files
    wxMenuBar* menuBar;
    wxToolBar* toolBar;
    wxStatusBar* statusBar;
    wxSplitterWindow* splitterTB; // parameters and graphs on top, result lists below
    wxSplitterWindow* splitterLR; // parameters left, graphs right
    wxScrolledWindow* paramPanel;
    wxScrolledWindow* graphPanel;
    wxScrolledWindow* resultPanel;
    wxButton* btn_DelResultTab;
    wxComboBox* cbx_Zoom;
    wxNotebook* ntbParameters; // "Parameters", "Information"
    wxNotebook* ntbSettings;   // "Main", "Start vertices", "End vertices"
    wxBoxSizer* mainPageSizer;
    wxButton* btn_LoadGraph;
    wxTextCtrl* edt_GraphFile;
    wxTextCtrl* edt_Pathlength;
    wxStaticText* stt_Pathlength;
    wxTextCtrl* edt_NumPaths;
    wxStaticText* stt_NumPaths;
    wxTextCtrl* edt_Filter;
    wxStaticText* stt_Filter;
    wxTextCtrl* edt_SuccessProb;
    wxStaticText* stt_SuccessProb;
    wxRadioButton* rbt_StartAll;
    wxRadioButton* rbt_StartSome;
    wxListBox* lbx_StartNodes;
    wxButton* btn_AddStartNode;
    wxTextCtrl* edt_StartNode;
    wxButton* btn_DelStartNode;
    wxButton* btn_LoadStartNodeFile;
    wxRadioButton* rbt_EndAll;
    wxRadioButton* rbt_EndSome;
    wxListBox* lbx_EndNodes;
    wxButton* btn_AddEndNode;
    wxTextCtrl* edt_EndNode;
    wxButton* btn_DelEndNode;
    wxButton* btn_LoadEndNodeFile;
    wxTextCtrl* edt_NodeEdgeInfo;
    wxBoxSizer* infoPageSizer;
    wxGridSizer* legendGrid;
    wxStaticBox* legendBox;
    std::vector<wxStaticText*> legendLabels; // 11, top row ("0%") first
    std::vector<wxWindow*> legendSwatches;   // 11, top row first
    wxButton* btn_SearchPaths;
    wxButton* btn_StopSearch;
    wxNotebook* ntbGraphs;
    wxNotebook* ntbResults;

private:
    // Leaving the program: while a search runs, asks first (when `mayRefuse`), then ends the search and
    // closes once the thread has ended. True when the window is destroyed at once.
    bool LeaveProgram(bool mayRefuse);
    // The canvas of the selected graph tab, or null when no graph tab is selected.
    GraphCanvas* SelectedGraphCanvas() const;
    // The tab-change handling: the result tab's ticks and the zoom box for the graph tab, and the legend
    // when `legend`.
    void ShowTabPair(int graphTab, int resultTab, bool legend);
    // Zoom In (true) or Zoom Out (false) on the zoom box.
    void StepZoom(bool zoomIn);

    void CreateControls();
    void CreateMainPage(wxWindow* page);
    struct VertexPage;
    void CreateVertexPage(wxWindow* page, const VertexPage& ids);
    int ParameterPaneWidth() const;
    void WidenParameterPaneOnce(wxSizeEvent& event);
    void CreateInformationPage(wxWindow* page);
    void CreateToolBar();
    void CreateMenu();
    void CreateStatusBar();

    wxDECLARE_EVENT_TABLE();
};
