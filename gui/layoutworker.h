// Layouts made off the GUI thread. "dot" takes minutes on the dense neighbourhoods of some networks;
// the window must go on painting and answering meanwhile, and the user must be able to close it.
//
// One worker thread makes every layout, one at a time, so that Graphviz, which is not thread-safe, only
// ever runs there (its lock, GraphvizLock, keeps any other caller out meanwhile). A client (a graph
// canvas) hands it a LayoutInput, a copy of everything the layout reads; the worker lays it out, reads
// the DOT text and what the drawing needs out of the graph, releases the graph and hands those plain
// values back on the GUI thread. A client wants only its newest request: a request that is still waiting
// is replaced by the next one of the same client, and a result that is no longer the newest request of its
// client, or whose client has gone, is released unused. The worker is never waited for: a program that
// ends while "dot" runs leaves the layout behind.
#pragma once

#include "content.h"

#include <cstddef>
#include <functional>
#include <string>

class wxEvtHandler;

// What a layout hands back to the GUI thread.
struct LayoutResult {
    std::string dotText; // the DOT text of the laid-out graph, as WriteLayout writes it
    LaidOutGraph layout; // what the drawing reads from it
};

// The worker's queue. Every function is for the GUI thread only.
class LayoutWorker {
public:
    using Done = std::function<void(LayoutResult& result)>;

    // Lays out `input` for `client` and, unless a newer request of the same client or ForgetClient comes
    // first, calls `done` with the result on the GUI thread through `client`'s event queue (so never after
    // the client has been destroyed). A waiting request of the client is dropped, and a running one will
    // be released unused. Requests of different clients are laid out in the order they first came.
    // O(log clients); the layout itself runs on the worker thread, started by the first request.
    static void Submit(wxEvtHandler* client, LayoutInput input, Done done);

    // Drops the client's waiting request and its `done`; a running layout of it is released unused when
    // it ends. Every client calls this before it is destroyed. O(log clients).
    static void ForgetClient(const wxEvtHandler* client);

    // Whether the client has a request whose result it has not had yet.
    static bool IsPending(const wxEvtHandler* client);
    // Whether no client has such a request.
    static bool IsIdle();

    // How many layouts the worker has begun since the program started.
    static unsigned LayoutsStarted();

    // Whether the worker is making a layout right now.
    static bool IsRunning();
    // When the worker is making a layout for `client` right now (wanted or not): true, with the numbers
    // of vertices and edges of that layout.
    static bool RunningSize(const wxEvtHandler* client, std::size_t* vertices, std::size_t* edges);
};

// Lays out `input` on the calling thread and reads the DOT text and the drawing's values out of the
// graph, which it then releases. The worker's own step, also for comparisons with the old way.
LayoutResult RunLayout(const LayoutInput& input);
