// The table of one result-list tab: one row per path, best first, with its score, its vertex names, the
// "Selected" tick and the three display parameters of the row. Choosing a row draws that path's
// neighbourhood in the selected graph tab; a ticked row's path is kept in that tab's Content.
#pragma once

#include "content.h"
#include "pathset.h"

#include <wx/grid.h>

#include <cstdint>
#include <memory>
#include <vector>

class Graph;
class GraphCanvas;
class GraphDiagram;
class guiFrm;
class wxFileDialog;

class ResultList : public wxGrid {
public:
    // An empty list (no grid yet) with its save and load dialogs.
    ResultList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);
    ~ResultList() override;

    // EVT_CREATE_LIST: the search has written its result into the list.
    void OnCreateList(wxCommandEvent& event);

    // Builds the grid from paths, graph and modIsQLV (all set before), paints it, then selects and shows
    // row 0; the list's first drawing is fitted when it comes, a fitted zoom below 0.4 raised to 0.4.
    // Called once per list. O(rows x path length) plus collecting one neighbourhood.
    void CreateList();

    // A cell became the grid cursor: draws its row unless that row is the one drawn last.
    void OnResultListClick(wxGridEvent& event);
    // A click on a "Selected" cell sets or clears the tick at once, as a changed tick (below) and with its
    // row chosen; the grid alone would only move its cursor there and leave the tick for a second click.
    // Other cells are left to the grid.
    void OnResultListLeftClick(wxGridEvent& event);
    // Enter in a cell being edited ends the edit and stays in the cell, so the edited row is the one
    // drawn; otherwise the grid handles the key (Enter moves down a row).
    void OnResultListKeyDown(wxKeyEvent& event);
    // A cell was edited: a changed tick adds the row's path to the selected graph tab's Content or removes
    // it ("addPath", "delPath"), a changed parameter of a ticked row replaces its parameters there
    // ("modPath"); then the row is drawn again.
    void OnResultListChange(wxGridEvent& event);

    // Shows the path of `row` with the row's parameters in the selected graph tab; nothing without one.
    // The layout is made off the GUI thread and drawn when it is there, unless the tab has been asked for
    // another drawing meanwhile; returns at once.
    void DisplayPath(unsigned row);

    // Shows `content` in the Selected and parameter columns: a path it holds is ticked with its
    // parameters, every other row is unticked and keeps its parameter texts. Nothing before CreateList.
    void UpdateParam(Content* content);

    // Column "Selected" of row i = values[i] ("%u"); values for rows the grid lacks are ignored.
    void SetSelections(const std::vector<unsigned>& values);
    // The three parameter columns of row i = "%u" and "%u" of values[i]'s hop limits and its threshold with
    // the fewest digits that read back as the same float (0.7 shows as "0.7"); likewise.
    void SetParams(const std::vector<PathParam>& values);

    // Asks for a file and writes the list as a ".rsl" file or, with the ".csv" filter, its export; a
    // dialog's Cancel, a list without a result or a file that cannot be created write nothing.
    // O(rows x path length).
    void SaveList();
    // Asks for a ".rsl" file and fills this new, empty list from it: re-reads its network with the current
    // column settings (asking for the network's new place when it is gone), opens a graph tab for it and
    // builds the grid with the file's ticks and parameters. False when nothing was loaded (cancelled, or
    // after its message); the caller then removes the list's tab.
    bool LoadList();

    // The row's parameters as its cells give them, the threshold converted to a probability in both
    // modes. Texts that are not numbers count as 0.
    PathParam RowParam(int row) const;

    std::unique_ptr<PathSet> paths; // the result shown; null until filled
    Graph* graph;                   // the network the paths' ids refer to; not owned, lives for the run
    wxString graphFile;             // that network's file
    bool modIsQLV;                  // true: probabilities (scores exp(-w)), false: weights as they are
    float minWeight;                // lightest and heaviest edge of graph, set by CreateList
    float maxWeight;
    int lastRow;              // row drawn last, -1 while none
    wxFileDialog* saveDialog; // kept so that they remember the last folder and name; destroyed with the list
    wxFileDialog* loadDialog;

private:
    // True until the list's first drawing has been fitted; shared with the drawings on their way.
    std::shared_ptr<bool> unfitted;

    // The main window the list sits in, or null.
    guiFrm* MainWindow() const;
    // The entry shown in `row` (row < GetNumberRows()).
    const PathSet::Entry& EntryOf(int row) const;
    // Vertices per path: the first entry's path length.
    int PathLength() const;
    // Puts the path of every ticked row, with the row's parameters, into the selected graph tab's Content
    // and draws the row shown last again: what ticking each by hand would leave. For a loaded list.
    void TickLoadedRows();

    wxDECLARE_EVENT_TABLE();
};

// The smallest and largest edge weight of `g`, every undirected edge counted once with the weight of the
// first adjacency entry between its ends. With no edge, min stays the largest float and max the smallest
// positive normal float, as they also start. O(vertices + edges x degree).
void GetWeightMinMax(Graph* g, float& min, float& max);
