#include "layoutworker.h"

#include <wx/event.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Job {
    wxEvtHandler* client;
    std::uint64_t serial;
    LayoutInput input;
    std::size_t vertices; // of the laid-out graph
    std::size_t edges;
};

// What the GUI thread and the worker share, under `mutex`. The worker holds it by a shared pointer of its
// own: it may outlive everything else when the program ends during a layout.
struct Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> waiting; // at most one per client, oldest client first
    // The request whose result each client still wants; a client missing here wants none.
    std::map<const wxEvtHandler*, std::uint64_t> newest;
    std::uint64_t nextSerial = 1;
    unsigned started = 0;
    bool running = false;
    // The client of the layout running now, wanted or not, and its size.
    const wxEvtHandler* runningClient = nullptr;
    std::size_t runningVertices = 0;
    std::size_t runningEdges = 0;
    bool workerStarted = false;
};

std::shared_ptr<Queue> TheQueue() {
    // Never destroyed while the worker may run: the worker keeps its own reference.
    static const std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    return queue;
}

// The clients' `done` calls, touched by the GUI thread only: whatever they hold is made and released
// there. Never destroyed, since a client may still be alive while static objects go.
std::map<const wxEvtHandler*, LayoutWorker::Done>& DoneCalls() {
    static auto* const calls = new std::map<const wxEvtHandler*, LayoutWorker::Done>;
    return *calls;
}

// On the GUI thread, from the client's event queue: the client still exists.
void Deliver(std::shared_ptr<Queue> queue, wxEvtHandler* client, std::uint64_t serial, LayoutResult& result) {
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        const auto newest = queue->newest.find(client);
        if (newest == queue->newest.end() || newest->second != serial)
            return;
        queue->newest.erase(newest);
    }
    const auto call = DoneCalls().find(client);
    if (call == DoneCalls().end())
        return;
    LayoutWorker::Done done = std::move(call->second);
    DoneCalls().erase(call);
    done(result);
}

void Work(std::shared_ptr<Queue> queue) {
    std::unique_lock<std::mutex> lock(queue->mutex);
    for (;;) {
        queue->wake.wait(lock, [&] { return !queue->waiting.empty(); });
        Job job = std::move(queue->waiting.front());
        queue->waiting.pop_front();
        ++queue->started;
        queue->running = true;
        queue->runningClient = job.client;
        queue->runningVertices = job.vertices;
        queue->runningEdges = job.edges;
        lock.unlock();

        auto result = std::make_shared<LayoutResult>(RunLayout(job.input));
        job.input = LayoutInput();

        lock.lock();
        queue->running = false;
        queue->runningClient = nullptr;
        const auto newest = queue->newest.find(job.client);
        // Posted under the lock: a client forgets itself under it before it is destroyed, so a client
        // found here is alive, and the event dies with it if it goes before handling it.
        if (newest != queue->newest.end() && newest->second == job.serial)
            job.client->CallAfter([queue, client = job.client, serial = job.serial, result] {
                Deliver(queue, client, serial, *result);
            });
        // Otherwise the result goes here, unused.
        result.reset();
    }
}

} // namespace

LayoutResult RunLayout(const LayoutInput& input) {
    std::lock_guard<std::recursive_mutex> lock(GraphvizLock());
    Agraph_t* g = LayOut(input);
    LayoutResult result{DotText(g), ReadLayout(g)};
    ReleaseLayout(g);
    return result;
}

void LayoutWorker::Submit(wxEvtHandler* client, LayoutInput input, Done done) {
    const std::shared_ptr<Queue> queue = TheQueue();
    DoneCalls()[client] = std::move(done);
    const std::size_t vertices = input.VertexCount();
    const std::size_t edges = input.EdgeCount();
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        const std::uint64_t serial = queue->nextSerial++;
        queue->newest[client] = serial;
        bool replaced = false;
        for (Job& job : queue->waiting)
            if (job.client == client) {
                job = {client, serial, std::move(input), vertices, edges};
                replaced = true;
            }
        if (!replaced)
            queue->waiting.push_back({client, serial, std::move(input), vertices, edges});
        if (!queue->workerStarted) {
            // Detached: nothing ever waits for a layout to end.
            std::thread(Work, queue).detach();
            queue->workerStarted = true;
        }
    }
    queue->wake.notify_one();
}

void LayoutWorker::ForgetClient(const wxEvtHandler* client) {
    const std::shared_ptr<Queue> queue = TheQueue();
    LayoutInput dropped;
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->newest.erase(client);
        for (auto it = queue->waiting.begin(); it != queue->waiting.end(); ++it)
            if (it->client == client) {
                dropped = std::move(it->input);
                queue->waiting.erase(it);
                break;
            }
    }
    DoneCalls().erase(client);
}

bool LayoutWorker::IsPending(const wxEvtHandler* client) { return DoneCalls().count(client) != 0; }

bool LayoutWorker::IsIdle() { return DoneCalls().empty(); }

unsigned LayoutWorker::LayoutsStarted() {
    const std::shared_ptr<Queue> queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue->mutex);
    return queue->started;
}

bool LayoutWorker::RunningSize(const wxEvtHandler* client, std::size_t* vertices, std::size_t* edges) {
    const std::shared_ptr<Queue> queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (!queue->running || queue->runningClient != client)
        return false;
    *vertices = queue->runningVertices;
    *edges = queue->runningEdges;
    return true;
}

bool LayoutWorker::IsRunning() {
    const std::shared_ptr<Queue> queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue->mutex);
    return queue->running;
}
