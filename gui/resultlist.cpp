#include "resultlist.h"

#include "graph.h"
#include "graphcanvas.h"
#include "guiApp.h"
#include "guiFrm.h"
#include "nametext.h"
#include "resultfile.h"
#include "util.h"

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>

namespace {

// The first and last columns' labels and the threshold a new row starts with, by mode.
const char* ScoreLabel(bool probabilities) { return probabilities ? "Prob" : "Weight"; }
const char* ThresholdLabel(bool probabilities) { return probabilities ? "Min Prob" : "Max Weight"; }
// The two defaults are different limits: a weight of 0.15 is a probability of exp(-0.15), about
// 0.86, not 0.7.
double DefaultThreshold(bool probabilities) { return probabilities ? 0.7 : 0.15; }

// The shown zoom factor below which a first drawing is enlarged, and the zoom box's item for it.
constexpr double LEAST_FIRST_ZOOM = 0.4;
// An index into the zoom box's items, so it must change together with LEAST_FIRST_ZOOM and with
// the order of those items.
constexpr int LEAST_FIRST_ZOOM_ITEM = 3;

int CellInt(const wxString& text) { return parse_int(text.utf8_string()); }

// Fits a list's first drawing to its window, raising a fitted zoom below LEAST_FIRST_ZOOM to it.
void FitFirstDrawing(guiFrm* frame, GraphCanvas* canvas);

} // namespace

wxBEGIN_EVENT_TABLE(ResultList, wxGrid)
    EVT_GRID_SELECT_CELL(ResultList::OnResultListClick)
    EVT_GRID_CELL_CHANGED(ResultList::OnResultListChange)
    EVT_GRID_CELL_LEFT_CLICK(ResultList::OnResultListLeftClick)
    EVT_KEY_DOWN(ResultList::OnResultListKeyDown)
    EVT_COMMAND(wxID_ANY, EVT_CREATE_LIST, ResultList::OnCreateList)
wxEND_EVENT_TABLE()

ResultList::ResultList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxGrid(parent, id, pos, size, wxWANTS_CHARS, "panel"), graph(nullptr), modIsQLV(false), minWeight(0),
      maxWeight(0), lastRow(-1) {
    // The order of the wildcards must match ResultFileFilter, because SaveList takes the dialog's
    // filter index as one of its values.
    saveDialog = new wxFileDialog(this, "Save result list to file", wxEmptyString, wxEmptyString,
                                  "ResultList (*.rsl)|*.rsl|Character Separated Values (*.csv)|*.csv|"
                                  "All files (*)|*",
                                  wxFD_SAVE);
    loadDialog = new wxFileDialog(this, "Load result list from file", wxEmptyString, wxEmptyString,
                                  "ResultList (*.rsl)|*.rsl|All files (*)|*", wxFD_OPEN);
}

// A file dialog's parent is the top-level window (GTK gives every modal dialog one), so the list
// destroys its own. The network is not the list's.
ResultList::~ResultList() {
    saveDialog->Destroy();
    loadDialog->Destroy();
}

// The cast gives null when the top-level window is not a guiFrm, so callers test the result before
// using it.
guiFrm* ResultList::MainWindow() const { return dynamic_cast<guiFrm*>(wxGetTopLevelParent(GetParent())); }

// Unchecked: paths must be set and row must be below the number of entries. The reference points
// into the path set and is good only while that entry stays there.
const PathSet::Entry& ResultList::EntryOf(int row) const { return *std::next(paths->entries.begin(), row); }

// Column numbers are counted from this k: with k = 3 the names fill columns 1 to 3, the tick is
// column 4 and the parameters are columns 5 to 7. The first entry speaks for the whole set.
int ResultList::PathLength() const {
    if (!paths || paths->entries.empty())
        return 0;
    return static_cast<int>(paths->entries.begin()->path.size());
}

void ResultList::OnCreateList(wxCommandEvent&) { CreateList(); }

void ResultList::CreateList() {
    if (!paths || !graph)
        return;
    GetWeightMinMax(graph, minWeight, maxWeight);
    const int rows = static_cast<int>(std::min<std::size_t>(paths->max_paths, paths->entries.size()));
    const int k = PathLength();
    CreateGrid(rows, k + 5, wxGridSelectRows);
    SetRowLabelSize(40);
    SetColLabelSize(30);
    EnableScrolling(true, true);

    SetColLabelValue(0, ScoreLabel(modIsQLV));
    for (int c = 1; c <= k; ++c)
        SetColLabelValue(c, wxString::Format("Prot %d", c));
    SetColLabelValue(k + 1, "Selected");
    SetColLabelValue(k + 2, "MaxDist Con");
    SetColLabelValue(k + 3, "MaxDist Uncon");
    SetColLabelValue(k + 4, ThresholdLabel(modIsQLV));

    const wxString threshold = wxString::Format("%g", DefaultThreshold(modIsQLV));
    int r = 0;
    for (auto entry = paths->entries.begin(); entry != paths->end() && r < rows; ++entry, ++r) {
        const double score = modIsQLV ? std::exp(-static_cast<double>(entry->weight)) : entry->weight;
        SetCellValue(r, 0, wxString::Format("%g", score));
        for (int c = 0; c <= k; ++c)
            SetReadOnly(r, c);
        for (int c = 1; c <= k && c <= static_cast<int>(entry->path.size()); ++c)
            SetCellValue(r, c, NameToText(graph->vertex_name(entry->path[c - 1])));
        SetCellValue(r, k + 1, "0");
        SetCellRenderer(r, k + 1, new wxGridCellBoolRenderer);
        SetCellEditor(r, k + 1, new wxGridCellBoolEditor);
        SetCellValue(r, k + 2, "0");
        SetCellValue(r, k + 3, "0");
        SetCellValue(r, k + 4, threshold);
    }

    // Every column as wide as its label and its cells need, so that no label or name is cut.
    AutoSizeColumns(false);

    // The grid is painted before the first layout, which may take a while. Painting alone, not a general
    // yield: a handler run from here could delete this very list's tab.
    Refresh();
    Update();

    if (GetNumberRows() == 0)
        return;
    SelectRow(0);
    lastRow = 0;
    // The first drawing of the list that arrives is fitted, be it row 0's or, when the user has chosen
    // another row while row 0 was laid out, that row's.
    unfitted = std::make_shared<bool>(true);
    DisplayPath(0);
}

void ResultList::OnResultListClick(wxGridEvent& event) {
    const int row = event.GetRow();
    // Moving the cursor along a row changes only the column and must not cost another layout.
    if (row != lastRow && row >= 0) {
        lastRow = row;
        DisplayPath(static_cast<unsigned>(row));
    }
    event.Skip();
}

void ResultList::OnResultListLeftClick(wxGridEvent& event) {
    const int row = event.GetRow();
    const int col = event.GetCol();
    const int k = PathLength();
    if (!paths || row < 0 || row >= GetNumberRows() || col != k + 1) {
        event.Skip();
        return;
    }
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    // Written as the check-box editor writes a tick and a cleared one.
    const bool ticked = CellInt(GetCellValue(row, col)) == 1;
    SetCellValue(row, col, ticked ? "" : "1");
    // The row becomes the chosen one without a drawing of its own: the changed tick draws it.
    lastRow = row;
    SetGridCursor(row, col);
    SelectRow(row);
    wxGridEvent changed(GetId(), wxEVT_GRID_CELL_CHANGED, this, row, col);
    GetEventHandler()->ProcessEvent(changed);
}

void ResultList::OnResultListKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.ControlDown() &&
        IsCellEditControlEnabled()) {
        DisableCellEditControl();
        return;
    }
    event.Skip();
}

PathParam ResultList::RowParam(int row) const {
    const int k = PathLength();
    PathParam param;
    param.maxDistCon = static_cast<std::uint32_t>(CellInt(GetCellValue(row, k + 2)));
    param.maxDistUncon = static_cast<std::uint32_t>(CellInt(GetCellValue(row, k + 3)));
    const double threshold = parse_double(GetCellValue(row, k + 4).utf8_string());
    // Weight mode turns the largest weight into the smallest probability: 0.356675 becomes 0.7,
    // and an empty cell, read as 0, becomes 1.
    param.minProb = modIsQLV ? static_cast<float>(threshold) : static_cast<float>(std::exp(-threshold));
    return param;
}

void ResultList::OnResultListChange(wxGridEvent& event) {
    const int row = event.GetRow();
    const int col = event.GetCol();
    guiFrm* frame = MainWindow();
    const int tab = frame ? frame->ntbGraphs->GetSelection() : -1;
    if (tab < 0 || static_cast<std::size_t>(tab) >= frame->graphDiagrams.size() || row < 0 ||
        row >= GetNumberRows()) {
        event.Skip();
        return;
    }

    Content& content = frame->graphDiagrams[tab]->content;
    const std::vector<unsigned>& path = EntryOf(row).path;
    const int k = PathLength();
    // The grid's bool editor stores "1" for a tick and an empty text otherwise, which reads as 0.
    const bool ticked = CellInt(GetCellValue(row, k + 1)) == 1;
    if (ticked && col != k + 1) {
        auto kept = content.selectedPaths.find(path);
        // The path may be missing here although the row is ticked, for instance when it was ticked
        // while another graph tab was selected; a parameter edit then adds nothing.
        if (kept != content.selectedPaths.end()) {
            kept->second = RowParam(row);
            std::cout << "modPath" << std::endl;
        }
    }
    if (col == k + 1) {
        if (ticked) {
            content.selectedPaths[path] = RowParam(row);
            std::cout << "addPath" << std::endl;
        } else {
            content.selectedPaths.erase(path);
            std::cout << "delPath" << std::endl;
        }
    }
    // Comes after the change to Content, because the layout is computed from the diagram's Content
    // as well as from this row.
    DisplayPath(static_cast<unsigned>(row));
    event.Skip();
}

void ResultList::DisplayPath(unsigned row) {
    guiFrm* frame = MainWindow();
    if (!frame || !paths || !graph || row >= static_cast<unsigned>(GetNumberRows()))
        return;
    const int tab = frame->ntbGraphs->GetSelection();
    if (tab < 0 || static_cast<std::size_t>(tab) >= frame->graphCanvases.size())
        return;
    GraphCanvas* canvas = frame->graphCanvases[tab];
    const PathSet::Entry& entry = EntryOf(static_cast<int>(row));
    // Laid out off the GUI thread ("dot" may take minutes); the tab draws it when it comes, unless the
    // tab has been asked for another row meanwhile. The list may be gone by then: nothing of it is used.
    std::shared_ptr<bool> fit = unfitted;
    canvas->ShowPath(graph, entry.path, RowParam(static_cast<int>(row)), modIsQLV, minWeight, maxWeight,
                     [frame, canvas, fit] {
                         frame->ShowLegend(true);
                         if (fit && *fit) {
                             *fit = false;
                             FitFirstDrawing(frame, canvas);
                         }
                     });
}

namespace {

void FitFirstDrawing(guiFrm* frame, GraphCanvas* canvas) {
    canvas->ZoomFit();
    const GraphDiagram* diagram = canvas->GetGraphDiagram();
    if (diagram && diagram->zoom < LEAST_FIRST_ZOOM) {
        canvas->Zoom(LEAST_FIRST_ZOOM);
        frame->cbx_Zoom->SetSelection(LEAST_FIRST_ZOOM_ITEM);
    }
}

} // namespace

// SetCellValue raises no change event, so filling the cells does not write back into Content.
void ResultList::UpdateParam(Content* content) {
    if (!content || !paths || GetNumberRows() == 0)
        return;
    const int k = PathLength();
    int r = 0;
    for (auto entry = paths->entries.begin(); entry != paths->end() && r < GetNumberRows(); ++entry, ++r) {
        const auto kept = content->selectedPaths.find(entry->path);
        if (kept == content->selectedPaths.end()) {
            SetCellValue(r, k + 1, "0");
            continue;
        }
        const PathParam& p = kept->second;
        SetCellValue(r, k + 1, "1");
        SetCellValue(r, k + 2, wxString::Format("%u", unsigned(p.maxDistCon)));
        SetCellValue(r, k + 3, wxString::Format("%u", unsigned(p.maxDistUncon)));
        // In weight mode the largest weight w whose exp(-w) is the kept probability.
        const double threshold = modIsQLV ? double(p.minProb) : -std::log(double(p.minProb));
        // Reverses RowParam's conversion: a kept probability of 0.7 is shown as 0.356675 in weight
        // mode.
        SetCellValue(r, k + 4, wxString::Format("%f", threshold));
    }
}

// Values go in unchanged, but only 1 counts as ticked when the cell is read. Must follow
// CreateList, which makes the rows and sets this column to 0.
void ResultList::SetSelections(const std::vector<unsigned>& values) {
    const int k = PathLength();
    const int rows = std::min<int>(GetNumberRows(), static_cast<int>(values.size()));
    for (int i = 0; i < rows; ++i)
        SetCellValue(i, k + 1, wxString::Format("%u", values[i]));
}

void ResultList::SetParams(const std::vector<PathParam>& values) {
    const int k = PathLength();
    const int rows = std::min<int>(GetNumberRows(), static_cast<int>(values.size()));
    for (int i = 0; i < rows; ++i) {
        SetCellValue(i, k + 2, wxString::Format("%u", unsigned(values[i].maxDistCon)));
        SetCellValue(i, k + 3, wxString::Format("%u", unsigned(values[i].maxDistUncon)));
        SetCellValue(i, k + 4, wxString::FromUTF8(RoundTripText(values[i].minProb)));
    }
}

void ResultList::TickLoadedRows() {
    guiFrm* frame = MainWindow();
    const int tab = frame ? frame->ntbGraphs->GetSelection() : -1;
    if (tab < 0 || static_cast<std::size_t>(tab) >= frame->graphDiagrams.size() || GetNumberRows() == 0)
        return;
    Content& content = frame->graphDiagrams[tab]->content;
    const int k = PathLength();
    for (int row = 0; row < GetNumberRows(); ++row)
        if (CellInt(GetCellValue(row, k + 1)) == 1)
            content.selectedPaths[EntryOf(row).path] = RowParam(row);
    if (lastRow >= 0)
        DisplayPath(static_cast<unsigned>(lastRow));
}

void GetWeightMinMax(Graph* g, float& min, float& max) {
    min = std::numeric_limits<float>::max();
    max = std::numeric_limits<float>::min();
    if (!g)
        return;
    for (unsigned u = 0; u < g->num_vertices(); ++u) {
        for (const Graph::Edge& entry : g->adjacency[u]) {
            // An undirected edge is listed at both ends: 2-5 is taken at vertex 2 and passed over
            // at vertex 5.
            if (entry.target < u)
                continue;
            const float w = g->edge_weight(u, entry.target);
            if (w < min)
                min = w;
            // Not an else branch: the first edge usually has to set both limits, and with a single
            // edge of 0.3 both become 0.3.
            if (w > max)
                max = w;
        }
    }
}
