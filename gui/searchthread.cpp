/*
 * Runs one path search on a detached worker thread and passes whatever the window must do back to
 * the GUI thread. Entry copies the network into a Problem, runs lightest_path with itself as the
 * monitor, asks for the tabs if there are paths, waits for the result-list tab and finally queues
 * EndSearch. During the search the monitor calls go through SearchLink, whose one mutex guards the
 * window pointer, the pause and stop flags and the pending status text. Its condition variable
 * serves both the pause and the wait for the tab, so each waiter tests its own condition again
 * after waking.
 */
#include "searchthread.h"

#include "graph.h"
#include "guiApp.h"
#include "guiFrm.h"
#include "nametext.h"
#include "paramset.h"
#include "resultlist.h"
#include "trial.h"

#include <wx/listbox.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <iostream>

namespace {

// The wait for the result-list tab of a hand-over polls this often.
constexpr unsigned long TAB_POLL_MS = 200;

// With `all` set the ids are ignored; otherwise ids of n or more are dropped, since they would
// index past the end. With n = 4 and ids {1, 3, 9} the flags are 0, 1, 0, 1.
std::vector<bool> VertexBits(unsigned n, bool all, const std::set<unsigned>& ids) {
    std::vector<bool> bits(n, all);
    if (!all)
        for (unsigned id : ids)
            if (id < n)
                bits[id] = true;
    return bits;
}

} // namespace

SearchLink::SearchLink(guiFrm* frame) : frame_(frame) {}

void SearchLink::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = true;
}

void SearchLink::Resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_ = false;
    }
    // The lock is released first, so the woken thread can take it straight away.
    resumed_.notify_all();
}

// Leaves paused_ as it is: stop_ alone satisfies the wait in HoldWhilePaused.
void SearchLink::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    resumed_.notify_all();
}

void SearchLink::ClearResListTabReady() { resListTabReady_ = false; }

void SearchLink::SetResListTabReady() {
    {
        // Without the lock the notification could fall between the waiter's test and its sleep,
        // and the waiter would notice the flag only when its poll runs out.
        std::lock_guard<std::mutex> lock(mutex_);
        resListTabReady_ = true;
    }
    resumed_.notify_all();
}

bool SearchLink::ResListTabReady() const { return resListTabReady_; }

bool SearchLink::WaitForResListTab(unsigned pollMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!resListTabReady_ && !abandoned_)
        resumed_.wait_for(lock, std::chrono::milliseconds(pollMs));
    // Abandoning ends the loop too, so the flag itself tells whether the tab came.
    return resListTabReady_;
}

void SearchLink::Abandon() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        abandoned_ = true;
    }
    resumed_.notify_all();
}

void SearchLink::Detach() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        abandoned_ = true;
        frame_ = nullptr;
    }
    resumed_.notify_all();
}

bool SearchLink::HoldWhilePaused() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Set under the lock that the wait below gives up, so a caller that reads held_ as true knows
    // the thread has reached the wait.
    held_ = paused_ && !stop_;
    resumed_.wait(lock, [this] { return !paused_ || stop_; });
    held_ = false;
    return stop_;
}

bool SearchLink::Abandoned() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_;
}

bool SearchLink::Held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

// Queueing happens under the link's lock, so the window cannot let go (and then be destroyed) in the
// middle of it.
void SearchLink::Post(wxEvent* event) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (frame_)
        wxQueueEvent(frame_, event);
    else
        delete event;
}

void SearchLink::CallAfter(std::function<void(guiFrm&)> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!frame_)
        return;
    // The queued call runs later without this lock, so it carries its own copy of the pointer
    // instead of reading frame_.
    guiFrm* frame = frame_;
    // A queued call dies with the window's pending events, so it only ever runs with the window alive.
    frame->CallAfter([frame, call = std::move(call)] { call(*frame); });
}

void SearchLink::ShowStatus(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = text;
    // A call already queued reads status_ only when it runs, so replacing the string is enough. If
    // "1", "2" and "3" arrive before the GUI thread gets there, one call shows "3".
    if (!frame_ || statusQueued_)
        return;
    statusQueued_ = true;
    guiFrm* frame = frame_;
    // Holding the link by shared pointer keeps its mutex and text alive until the call has run.
    frame->CallAfter([frame, link = shared_from_this()] {
        std::string shown;
        {
            // Text and flag change under one lock, so a text arriving afterwards queues a call of
            // its own. The status bar is updated after the lock is released, so the search thread
            // need not wait for it.
            std::lock_guard<std::mutex> lock(link->mutex_);
            shown.swap(link->status_);
            link->statusQueued_ = false;
        }
        frame->statusBar->SetStatusText(wxString::FromUTF8(shown), 1);
    });
}

SearchThread::SearchThread(std::unique_ptr<ParamSet> params, SearchInput input,
                           std::shared_ptr<SearchLink> link, unsigned memoryLimit)
    : wxThread(wxTHREAD_DETACHED), params(std::move(params)), input_(std::move(input)),
      link_(std::move(link)), memoryLimit_(memoryLimit) {}

// Defined here because the header only declares ParamSet, and unique_ptr needs the complete type
// to delete it.
SearchThread::~SearchThread() = default;

void SearchThread::show_status(const std::string& text) { link_->ShowStatus(text); }

bool SearchThread::stop_requested() {
    // Both are asked every time: the link holds a paused search here, where no lock is held.
    const bool stop = link_->HoldWhilePaused();
    return TestDestroy() || stop;
}

wxThread::ExitCode SearchThread::Entry() {
    // Shared because the closure queued at the end is stored in a std::function, which must be
    // copyable, while SearchEnd holds a unique_ptr and can only be moved.
    auto end = std::make_shared<SearchEnd>();
    end->network = input_.network;
    end->networkFile = input_.networkFile;
    end->modIsQLV = input_.modIsQLV;

    {
        // The network never changes once loaded and lives for the run, so it is copied without a lock.
        Problem problem;
        problem.graph = *input_.network;
        const unsigned n = problem.graph.num_vertices();
        ParamSet& p = *params;
        // Zero trials means the number is derived from the success probability, a percentage here:
        // 95 is passed on as 0.95. The result is written back to params, so it must be settled
        // before num_trials is copied into the problem.
        if (p.num_trials == 0)
            p.num_trials = trials_for_prob(unsigned(p.path_length), p.num_colors,
                                           p.success_probability / 100);
        problem.start_vertices = VertexBits(n, input_.allStarts, input_.starts);
        problem.end_vertices = VertexBits(n, input_.allEnds, input_.ends);
        problem.path_length = unsigned(p.path_length);
        problem.auto_preheat = true;
        problem.trials_from_probability = true;
        problem.color_fallback = true;
        problem.preheat_rounds = p.preheat_rounds;
        problem.num_trials = p.num_trials;
        problem.success_probability = p.success_probability / 100;
        problem.num_colors = p.num_colors;

        SearchResult result = lightest_path(problem, unsigned(p.num_paths),
                                            OverlapLimit(p.filter, p.path_length), p.bounds_mode,
                                            p.bounds_depth, *this, memoryLimit_);
        end->outcome = result.outcome;
        // With no path to show, end->paths stays null, which skips the tabs and the wait below.
        const std::size_t shown = std::min<std::size_t>(result.paths.max_paths, result.paths.entries.size());
        if (shown > 0)
            end->paths = std::make_unique<PathSet>(std::move(result.paths));
    }

    // Only abandoning skips the tabs; a search that was merely stopped still shows the paths it
    // found.
    if (end->paths && !link_->Abandoned()) {
        // A flag left set by an earlier search must not end this wait early.
        link_->ClearResListTabReady();
        link_->Post(new wxCommandEvent(EVT_ADD_GRAPH_TAB, 0));
        link_->Post(new wxCommandEvent(EVT_ADD_RESLIST_TAB, 0));
        end->tabsAsked = true;
        wxThread::Yield();
        link_->WaitForResListTab(TAB_POLL_MS);
    }
    // The last word: after this the thread reaches the window no more.
    link_->CallAfter([end](guiFrm& frame) { frame.EndSearch(*end); });
    return 0;
}

// A filter of 50 with a path length of 7 gives 3.5, so two paths may share 3 vertices.
unsigned OverlapLimit(double filter, int pathLength) {
    return static_cast<unsigned>(filter / 100 * static_cast<double>(pathLength));
}

std::set<unsigned> read_vertex_list(bool start, const Graph& g) {
    const guiFrm* frame = wxGetApp().frame;
    const wxListBox* list = start ? frame->lbx_StartNodes : frame->lbx_EndNodes;
    std::set<unsigned> ids;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        const std::string name = TextToName(list->GetString(i));
        const unsigned* id = g.lookup_vertex(name);
        // For the rows A, X, A with X unknown, the set holds the id of A alone, and rows 1 and 2
        // are reported.
        if (!id)
            std::cerr << i << ": warning: unknown vertex '" << name << "'\n";
        else if (!ids.insert(*id).second)
            std::cerr << i << ": warning: ignoring duplicate vertex '" << name << "'\n";
    }
    return ids;
}

// Moves the paths out, leaving end.paths null, so a SearchEnd can be handed over only once. The
// network is passed as a plain pointer and stays owned elsewhere.
void HandOver(ResultList& list, SearchEnd& end) {
    list.paths = std::move(end.paths);
    list.graph = end.network;
    list.graphFile = wxString::FromUTF8(end.networkFile);
    list.modIsQLV = end.modIsQLV;
    list.GetEventHandler()->AddPendingEvent(wxCommandEvent(EVT_CREATE_LIST, 0));
}
