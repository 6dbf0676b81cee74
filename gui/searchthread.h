// The search thread: one search off the GUI thread, its progress in the status bar, pause, resume and
// stop, and the hand-over of its paths to a new result-list tab and a new graph tab.
//
// The thread touches no window. What it needs of the window (the vertex choices, the network, the mode)
// is read on the GUI thread when Search is pressed; what it gives back travels as queued calls and
// events, through a SearchLink that the window lets go of before it is destroyed.
#pragma once

#include "find_path.h"
#include "pathset.h"

#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class Graph;
class ParamSet;
class ResultList;
class guiFrm;
class wxEvent;

// What the main window and its search thread share; each holds it, so it lasts as long as either.
// Every call is safe from either thread unless it says otherwise.
class SearchLink : public std::enable_shared_from_this<SearchLink> {
public:
    explicit SearchLink(guiFrm* frame);

    // GUI thread. Pause holds the thread at its next stop check, Resume lets it go on. Stop ends the
    // search at its next stop check, a held one at once; its paths are still handed over. Abandon stops
    // too and skips the hand-over (the window is closing). Detach abandons and lets go of the window:
    // nothing reaches it any more.
    void Pause();
    void Resume();
    void Stop();
    void Abandon();
    void Detach();

    // Search thread. Holds while paused and not stopped, without any lock held; true when the search
    // is to end.
    bool HoldWhilePaused();
    bool Abandoned() const;
    // True while the thread is held by a pause (for the tests, which wait for it).
    bool Held() const;

    // Queues `event` to the window (taking it over), or deletes it once the window has let go.
    void Post(wxEvent* event);
    // Runs `call` with the window on the GUI thread, unless the window lets go first.
    void CallAfter(std::function<void(guiFrm&)> call);
    // Shows `text` in status-bar field 1. However many texts arrive before the GUI thread gets to them,
    // one queued call shows the newest.
    void ShowStatus(const std::string& text);

    // The hand-over flag: cleared by the thread before it asks for the tabs, set by the window once the
    // result-list tab exists.
    void ClearResListTabReady();
    void SetResListTabReady();
    bool ResListTabReady() const;
    // Search thread: waits until the result-list tab exists or the hand-over is abandoned, testing
    // every `pollMs` milliseconds and at once when either happens. True when the tab exists.
    bool WaitForResListTab(unsigned pollMs);

private:
    mutable std::mutex mutex_;
    std::condition_variable resumed_;
    guiFrm* frame_; // null once the window has let go
    bool paused_ = false;
    bool held_ = false;
    bool stop_ = false;
    bool abandoned_ = false;
    std::atomic<bool> resListTabReady_{false};
    std::string status_;        // newest text not yet shown
    bool statusQueued_ = false; // a call that will show status_ is queued
};

// What Search hands to the thread besides the parameters, read on the GUI thread.
struct SearchInput {
    Graph* network = nullptr;  // the current network; networks live for the whole run
    std::string networkFile;   // its file name (UTF-8)
    bool modIsQLV = true;      // usage mode at the start
    bool allStarts = true;     // "All vertices" on the start page
    std::set<unsigned> starts; // otherwise these ids
    bool allEnds = true;
    std::set<unsigned> ends;
};

// How a search ended, handed to the window on the GUI thread as the thread's last message.
struct SearchEnd {
    SearchOutcome outcome = SearchOutcome::COMPLETED;
    std::unique_ptr<PathSet> paths; // the paths to show; null when there are none or they are not wanted
    bool tabsAsked = false;         // the graph and result-list tabs were asked for
    Graph* network = nullptr;       // what the result list receives: the values noted at the start
    std::string networkFile;
    bool modIsQLV = true;
};

class SearchThread : public wxThread, public SearchMonitor {
public:
    // A detached thread that owns `params`; Create and Run start it, and it deletes itself at its end.
    // memory_limit is the engine's limit per trial.
    SearchThread(std::unique_ptr<ParamSet> params, SearchInput input, std::shared_ptr<SearchLink> link,
                 unsigned memoryLimit = TRIAL_MEMORY_LIMIT);
    ~SearchThread() override;

    // Runs the search on a private copy of the network, asks for the two tabs when it found paths, waits
    // for the result-list tab (polling every 200 ms), then hands the paths over. Returns 0.
    ExitCode Entry() override;

    // The engine's progress, shown in status-bar field 1.
    void show_status(const std::string& text) override;
    // The toolkit's stop point, which also holds the thread while it is paused.
    bool stop_requested() override;

    std::unique_ptr<ParamSet> params;

private:
    SearchInput input_;
    std::shared_ptr<SearchLink> link_;
    unsigned memoryLimit_;
};

// The largest number of vertices two listed paths may share: `filter` percent of the path length,
// computed in double precision and truncated.
unsigned OverlapLimit(double filter, int pathLength);

// The ids of the names in the start (`start`) or end vertex list of the main window, looked up in `g`,
// each once. Unknown and repeated names are left out with a warning line on the standard error stream
// ("<row>: warning: unknown vertex '<name>'", "<row>: warning: ignoring duplicate vertex '<name>'"),
// rows counted from 0. GUI thread only. O(rows log n).
std::set<unsigned> read_vertex_list(bool start, const Graph& g);

// Puts a search's paths into `list` with the network, its file and the mode, and asks the list to build
// its grid (EVT_CREATE_LIST, handled later). GUI thread.
void HandOver(ResultList& list, SearchEnd& end);
