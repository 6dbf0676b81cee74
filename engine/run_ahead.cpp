#include "run_ahead.h"

#include "query_trial.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What a run does.
enum class RunKind {
    WHOLE,                // the whole trial, on a copy of its base
    WHOLE_KEEPING_LEVELS, // the same, keeping its levels too, for a finish on another set
    LEVELS_ONLY,          // only the levels, on no set, at the threshold when it starts (keep_trial_levels)
};

enum class RunState { PLANNED, RUNNING, DONE };

// Who ran a run and on what set.
enum class RanOn {
    WORKER,           // a worker, ahead: on a copy of its base, or on no set
    CALLER_COPY,      // the calling thread, at its pass's turn, on a copy of the committed set
    CALLER_COMMITTED, // the calling thread, on the committed set itself, which is then its result
};

// One pass's run: its pass, the colours, what it runs on and what came of it. The fields after
// `cancel` are the speculation's, under its lock.
struct Task {
    std::uint64_t index; // the pass, from 0
    Pass pass;
    std::shared_ptr<const Draws> draws;
    RunKind kind = RunKind::WHOLE;
    std::shared_ptr<const PathSet> base; // the set a whole run copies and runs on; none for levels only
    float levels_threshold = 0;          // the threshold a run of levels only runs at
    std::atomic<bool> cancel{false};

    RunState state = RunState::PLANNED;
    RanOn ran_on = RanOn::WORKER;
    bool again = false;     // the calling thread ran it again at its turn, after a run ahead
    bool ok = false;        // the trial ran to its end
    bool no_memory = false; // the calling thread's run: an allocation failed
    // A worker's run that gave its work up: the system refused it memory, or the keep budget had no
    // room for its copy of the set. Its pass runs again at its turn.
    bool gave_up = false;
    unsigned peak = 0;                           // the pool use the trial measured
    double seconds = 0;                          // how long it ran
    std::chrono::steady_clock::time_point began; // when a worker started it
    std::optional<PathSet> result;               // of a whole run on a copy
    KeepShare result_share;                      // what the copy holds of the keep budget
    OfferLog offers;                             // of a worker's whole run
    // The workspace that holds the levels a run kept, once it ran, and what it holds of the budget.
    std::unique_ptr<TrialWorkspace> levels_storage;
    KeepShare levels_share;
};

// Whether the trial of `task`, whose run kept its levels, can be finished on `committed`: its threshold
// allows it, and the pool use it would measure is known exactly or, bounded from above, stays within the
// memory limit and below the largest use measured so far (the exact figure would then change nothing).
bool finishable(const Task& task, const PathSet& committed, unsigned memory_limit) {
    if (!task.levels_storage || !can_finish_kept(task.levels_storage->levels, committed.pruning_threshold()))
        return false;
    bool exact;
    const unsigned use = kept_pool_use(task.levels_storage->levels, committed.pruning_threshold(), exact);
    return exact || (use <= memory_limit && use <= peak_mem_usage.load());
}

// Whether two thresholds are the same bit for bit. -0 and +0 (weights of probability 1 are -0) would
// make the bound tests come out the same too, but counting them as one lets runs on older sets wait
// for a replay of all their offers on this thread, where running them again at once beside the others
// is faster (yeast-bootstrap: weight-0 paths, tens of thousands of offers per trial).
bool same_threshold(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// What the trial of `task` gives on `committed`: its offers replayed there, as long as every bound test
// of the trial would have come out the same with the thresholds that the replay meets (then so would
// every offer). Null when that is not sure, or when the log let its offers go.
std::shared_ptr<PathSet> replayed(const Task& task, const std::shared_ptr<PathSet>& committed) {
    const OfferLog& log = task.offers;
    if (log.dropped)
        return nullptr;
    const auto same = [&](std::size_t stretch, float threshold) {
        if (log.ranges)
            return log.same_tests(stretch, threshold);
        const float seen = stretch == 0 ? task.base->pruning_threshold() : log.thresholds[stretch - 1];
        return same_threshold(threshold, seen);
    };
    if (!same(0, committed->pruning_threshold()))
        return nullptr;
    if (log.weights.empty())
        return committed;
    auto set = std::make_shared<PathSet>(*committed);
    std::vector<unsigned> path;
    for (std::size_t i = 0, from = 0; i < log.weights.size(); from = log.ends[i++]) {
        path.assign(log.vertices.begin() + std::ptrdiff_t(from), log.vertices.begin() + log.ends[i]);
        set->add(path, log.weights[i]);
        if (!same(i + 1, set->pruning_threshold()))
            return nullptr;
    }
    return set;
}

// What a copy of a path set of this capacity, with paths of k vertices, may come to hold in bytes once
// full: every entry with its path, its vertex set and its places in the vertex index.
std::size_t set_copy_bytes(unsigned capacity, unsigned k) {
    return (std::size_t(capacity) + SPARE_ENTRIES) * (std::size_t(k) * 80 + 192);
}

// The planned runs, in pass order, and how the next passes are planned (AheadPolicy). Every member is
// called under the speculation's lock.
class Planner {
public:
    Planner(const Search& search, unsigned window, const AheadPolicy& policy)
        : search(search), window(window), policy(policy) {}

    // The pass the calling thread is at, and the threshold of the set the last plan was made on.
    std::uint64_t current = 0;
    float latest_threshold = 0;

    // Plans runs for pass `index` (in `state`) and for the passes after it, `ahead` in all but no more
    // than there are threads, on the committed set `base`: planned runs that no longer fit are
    // cancelled. The passes are those as if every trial ran to its end and changed nothing (in
    // pre-heating, where runs that keep their levels count on a changed set too, as if every one
    // changed it: a round goes on until two trials in a row change nothing), and, `fallbacks` of them,
    // as if every trial from this one on ran out of memory: a final search that has just begun or has
    // just dropped a colour often drops several in a row, and each such trial takes long. The runs of
    // passes with `keep_colors` colours keep their levels; with `levels_only`, they run nothing else.
    // 0 keeps nothing. `draws_of` gives the colours of a pass. A failed allocation leaves the plan as it
    // was.
    template <typename DrawsOf>
    void plan(std::uint64_t index, unsigned ahead, unsigned fallbacks, DriverState state,
              const std::shared_ptr<const PathSet>& base, unsigned keep_colors, bool levels_only,
              DrawsOf&& draws_of) {
        fallbacks = std::min(fallbacks, window / 2);
        const unsigned expected = std::min(ahead, window - fallbacks);
        std::vector<std::pair<std::uint64_t, Pass>> passes;
        DriverState s = state;
        for (std::uint64_t m = index; m < index + expected; ++m) {
            const Pass pass = search.pass_of(s);
            passes.push_back({m, pass});
            const bool changes = pass.preheat && pass.c == keep_colors && search.keepable(pass);
            if (search.advance(s, pass, true, changes) != Next::GO_ON || !(s.t < pass.T))
                break;
        }
        s = state;
        for (std::uint64_t m = index; m <= index + fallbacks; ++m) {
            const Pass pass = search.pass_of(s);
            if (m > index)
                passes.push_back({m, pass});
            if (search.advance(s, pass, false, false) != Next::GO_ON || !(s.t < pass.T))
                break;
        }
        // The workers take them nearest first.
        std::stable_sort(passes.begin(), passes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });

        std::vector<std::shared_ptr<Task>> planned;
        planned.reserve(passes.size());
        for (const auto& [m, pass] : passes) {
            std::shared_ptr<Task> task;
            for (const auto& t : tasks)
                if (t->index == m && t->pass.same_trial(pass) && (policy.route || may_count(*t, *base)))
                    task = t;
            if (!task)
                task = new_run(m, pass, base, keep_colors, levels_only, draws_of(m));
            planned.push_back(std::move(task));
        }
        for (const auto& task : tasks)
            if (std::find(planned.begin(), planned.end(), task) == planned.end())
                drop(task);
        tasks.swap(planned);
        latest_threshold = base->pruning_threshold();
    }

    // Plans nothing but a run of pass `index` (`pass`) on `base`, which the calling thread is to run.
    void plan_only(std::uint64_t index, const Pass& pass, const std::shared_ptr<const PathSet>& base,
                   std::shared_ptr<const Draws> draws) {
        std::shared_ptr<Task> task = new_run(index, pass, base, 0, false, std::move(draws));
        for (const auto& t : tasks)
            drop(t);
        tasks.assign(1, std::move(task));
        latest_threshold = base->pruning_threshold();
    }

    // The nearest planned run that a worker may start, or null.
    std::shared_ptr<Task> next_to_start() const {
        for (const auto& task : tasks)
            if (startable(*task))
                return task;
        return nullptr;
    }
    unsigned startable_runs() const {
        return unsigned(
            std::count_if(tasks.begin(), tasks.end(), [&](const auto& t) { return startable(*t); }));
    }

    // The run planned for pass `index` (`pass`), which leaves the plan.
    std::shared_ptr<Task> take_out(std::uint64_t index, const Pass& pass) {
        const auto at = std::find_if(tasks.begin(), tasks.end(), [&](const auto& task) {
            return task->index == index && task->pass.same_trial(pass);
        });
        LOMBIX_ASSERT(at != tasks.end());
        std::shared_ptr<Task> task = *at;
        tasks.erase(at);
        return task;
    }
    // The run of pass `index` (`pass`) as planned, still in the plan.
    const std::shared_ptr<Task>& planned(std::uint64_t index, const Pass& pass) const {
        const auto at = std::find_if(tasks.begin(), tasks.end(), [&](const auto& task) {
            return task->index == index && task->pass.same_trial(pass);
        });
        LOMBIX_ASSERT(at != tasks.end());
        return *at;
    }

    // A run that leaves the plan while it may still run: it is cancelled, and its set counts as held
    // until it has ended (see held).
    void drop(const std::shared_ptr<Task>& task) {
        task->cancel = true;
        if (task->state == RunState::RUNNING)
            dropped.push_back(task);
    }
    // A worker's run has ended.
    void ended(const Task& task) {
        dropped.erase(
            std::remove_if(dropped.begin(), dropped.end(), [&](const auto& t) { return t.get() == &task; }),
            dropped.end());
    }
    // Whether a planned run, or one that may still run, holds `set`: it reads the set as long as it can
    // be taken in, and a run that has not yet copied it reads it at its start. Only where none holds it
    // may a trial run on the set itself.
    bool held(const PathSet* set) const {
        const auto holds = [&](const auto& task) { return task->base.get() == set; };
        return std::any_of(tasks.begin(), tasks.end(), holds) ||
               std::any_of(dropped.begin(), dropped.end(), holds);
    }

    // Every run leaves the plan, cancelled.
    void drop_all() {
        for (const auto& task : tasks)
            drop(task);
        tasks.clear();
    }

    // Whether a worker may start `task`: with a route, also the current pass's.
    bool startable(const Task& task) const {
        return task.state == RunState::PLANNED && !task.cancel && (policy.route || task.index != current);
    }

private:
    // A new run of pass m. Without a route, a run of levels takes the threshold of the latest plan when
    // it starts; with one, that of the set it was planned on.
    std::shared_ptr<Task> new_run(std::uint64_t m, const Pass& pass,
                                  const std::shared_ptr<const PathSet>& base, unsigned keep_colors,
                                  bool levels_only, std::shared_ptr<const Draws> draws) const {
        using Way = AheadPolicy::Way;
        auto task = std::make_shared<Task>();
        task->index = m;
        task->pass = pass;
        task->draws = std::move(draws);
        bool keep = pass.c == keep_colors && search.keepable(pass);
        bool only = levels_only;
        if (policy.route == Way::AS_RUN || policy.route == Way::REPLAYED)
            keep = false;
        else if (policy.route == Way::FINISHED)
            keep = only = search.keepable(pass);
        task->kind = !keep ? RunKind::WHOLE : only ? RunKind::LEVELS_ONLY : RunKind::WHOLE_KEEPING_LEVELS;
        if (task->kind != RunKind::LEVELS_ONLY)
            task->base = base;
        task->levels_threshold = base->pruning_threshold();
        return task;
    }

    // Whether a planned run may still count on `base`: a run of levels that may be finished there, one
    // on that very set or on one with the same threshold (its offers will likely replay), and a
    // finished one whose first bound tests come out the same with base's threshold. Any other is better run
    // afresh at once, beside the others, than found invalid when its turn comes and run again then, while
    // every later trial waits.
    bool may_count(const Task& task, const PathSet& base) const {
        if (task.state == RunState::DONE && task.gave_up)
            return false;
        if (task.kind == RunKind::LEVELS_ONLY)
            return may_finish(task, base);
        if (task.base.get() == &base ||
            (!task.offers.dropped &&
             same_threshold(task.base->pruning_threshold(), base.pruning_threshold())))
            return true;
        return (task.state == RunState::DONE && !task.no_memory && task.offers.ranges &&
                task.offers.same_tests(0, base.pruning_threshold())) ||
               may_finish(task, base);
    }

    // Whether a run that keeps its levels may be finished on `base`: one not started yet, or one that
    // has run or runs at a threshold no lower than base's, unless it has ended without keeping them.
    bool may_finish(const Task& task, const PathSet& base) const {
        if (task.kind == RunKind::WHOLE)
            return false;
        // Whether the pool use allows it is left to the take-in: it costs a pass over the kept tests.
        if (task.state == RunState::DONE)
            return task.levels_storage &&
                   can_finish_kept(task.levels_storage->levels, base.pruning_threshold());
        return task.state == RunState::PLANNED ||
               base.pruning_threshold() <= (task.kind == RunKind::LEVELS_ONLY
                                                ? task.levels_threshold
                                                : task.base->pruning_threshold());
    }

    const Search& search;
    const unsigned window; // passes planned ahead, the current one included
    const AheadPolicy& policy;
    std::vector<std::shared_ptr<Task>> tasks;   // planned, in pass order
    std::vector<std::shared_ptr<Task>> dropped; // runs that left the plan while running
};

// Spare storage for the runs ahead that keep their levels: a kept run's workspace comes back after its
// turn, for the next one, as long as the keep budget has room for it. Safe from several threads.
class Spares {
public:
    Spares(KeepBudget& budget, std::size_t per_run, unsigned most)
        : budget(budget), per_run(per_run), most(most) {}

    // A spare workspace, or a new one.
    std::unique_ptr<TrialWorkspace> take() {
        {
            std::lock_guard lock(mutex);
            if (!spares.empty()) {
                std::unique_ptr<TrialWorkspace> workspace = std::move(spares.back().workspace);
                spares.pop_back();
                return workspace;
            }
        }
        return std::make_unique<TrialWorkspace>();
    }
    void give(std::unique_ptr<TrialWorkspace> workspace) {
        const std::size_t bytes = workspace->storage_bytes();
        KeepShare share(&budget);
        if (bytes > per_run || !share.cover(bytes))
            return;
        std::lock_guard lock(mutex);
        if (spares.size() < most)
            spares.push_back({std::move(workspace), std::move(share)});
    }
    void clear() {
        std::lock_guard lock(mutex);
        spares.clear();
    }

private:
    struct Spare {
        std::unique_ptr<TrialWorkspace> workspace;
        KeepShare share;
    };
    KeepBudget& budget;
    const std::size_t per_run;
    const unsigned most;
    std::mutex mutex;
    std::vector<Spare> spares;
};

// What the workers run: the next planned run, and the run itself.
class AheadWork {
public:
    virtual ~AheadWork() = default;
    // The nearest run that a worker may start, marked running; null when there is none. Called under
    // the pool's lock.
    virtual std::shared_ptr<Task> start_next() = 0;
    // Runs `task` on `runner` and notes what came of it; true when the system refused it memory (the
    // worker then ends). Called without the lock.
    virtual bool run(Task& task, TrialRunner& runner, OfferLog& offers) = 0;
    // The runs a worker may start now. Called under the pool's lock.
    virtual unsigned startable() const = 0;
};

// The threads beside the calling one. They run the runs ahead (AheadWork) and join in the parts of split
// levels: they are the crew that a trial of the calling thread shares its levels with (TrialCrew), and
// a worker's own trial lends a hand between two of its vertices. A worker that the system refuses the
// memory for its working copy or its run ends; the others, or the calling thread, do its work. The pool's
// lock is the speculation's.
class WorkerPool : public TrialCrew {
public:
    WorkerPool(const Search& search, unsigned threads, AheadWork& work)
        : search(search), threads(threads), work(work) {}
    ~WorkerPool() { stop(); }

    std::mutex mutex;
    std::condition_variable done_cv; // a run started or done, or a worker gone

    // Starts the threads, where they were not started yet and may still start. Under the lock: the new
    // threads wait for it before they look at the plan. Where the system gives no more threads, or no
    // memory for them, the ones started do the work.
    void start() {
        if (started)
            return;
        started = true;
        try {
            workers.reserve(threads - 1);
            for (unsigned i = 1; i < threads; ++i) {
                workers.emplace_back([this] { serve(); });
                ++alive;
            }
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }

    // Ends every worker (each finishes or gives up the run it is in); none starts again. Without the lock.
    void stop() {
        {
            std::lock_guard lock(mutex);
            shutdown = true;
            started = true;
        }
        work_cv.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }

    // While held, no worker starts a run. Under the lock.
    void hold(bool on) {
        holding = on;
        if (!on)
            wake(work.startable());
    }
    // Wakes as many idle workers as there are runs to start (`runs`), one each: most searches' trials are
    // short. Under the lock.
    void wake(unsigned runs) {
        if (holding)
            return;
        for (unsigned i = 0; i < std::min(runs, idle); ++i)
            work_cv.notify_one();
    }
    unsigned workers_alive() const { return alive; }

    bool run_parts(unsigned count, const std::function<void(unsigned)>& part) override {
        std::shared_ptr<PartJob> job;
        try {
            job = std::make_shared<PartJob>(count, part);
        } catch (const std::bad_alloc&) {
            return false;
        }
        {
            std::lock_guard lock(mutex);
            start();
            parts_job = job;
            help_asked.store(true, std::memory_order_relaxed);
        }
        work_cv.notify_all();
        job->run_parts();
        {
            std::lock_guard lock(mutex);
            parts_job.reset();
            help_asked.store(false, std::memory_order_relaxed);
        }
        job->wait();
        if (job->error)
            std::rethrow_exception(job->error);
        return !job->short_of_memory;
    }

    void lend_a_hand() override {
        std::shared_ptr<PartJob> job;
        {
            std::lock_guard lock(mutex);
            job = parts_job;
        }
        if (job)
            job->run_parts();
    }

private:
    // The parts of one split level, taken in turn by the threads that join in.
    struct PartJob {
        PartJob(unsigned count, const std::function<void(unsigned)>& part) : count(count), part(part) {}

        // Runs parts until none is left to start.
        void run_parts() {
            for (;;) {
                const unsigned i = next.fetch_add(1);
                if (i >= count)
                    return;
                try {
                    part(i);
                } catch (const std::bad_alloc&) {
                    short_of_memory = true;
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!error)
                        error = std::current_exception();
                }
                std::lock_guard lock(mutex);
                if (++done == count)
                    all_done.notify_all();
            }
        }
        void wait() {
            std::unique_lock lock(mutex);
            all_done.wait(lock, [&] { return done == count; });
        }

        const unsigned count;
        const std::function<void(unsigned)>& part; // lives until wait() has returned
        std::atomic<unsigned> next{0};
        std::atomic<bool> short_of_memory{false};
        std::mutex mutex;
        std::condition_variable all_done;
        unsigned done = 0;
        std::exception_ptr error;
    };

    // A worker: parts of split levels first, then the nearest run it may start, until the end.
    void serve() {
        // The worker's working copy: without the memory for it, the worker leaves the work to the others.
        std::optional<TrialRunner> runner;
        OfferLog offers;
        try {
            runner.emplace(search);
        } catch (const std::bad_alloc&) {
        }
        std::unique_lock lock(mutex);
        while (runner) {
            std::shared_ptr<Task> task;
            while (!shutdown && !task) {
                if (parts_job) {
                    lock.unlock();
                    lend_a_hand();
                    lock.lock();
                    continue;
                }
                if (!holding)
                    task = work.start_next();
                if (!task) {
                    ++idle;
                    work_cv.wait(lock);
                    --idle;
                }
            }
            if (!task)
                break;
            done_cv.notify_all(); // a routed take waits for the start
            lock.unlock();
            const bool refused = work.run(*task, *runner, offers);
            lock.lock();
            if (refused)
                runner.reset(); // memory is short: the worker's copy and storage go with it
        }
        --alive;
        done_cv.notify_all();
    }

    const Search& search;
    const unsigned threads;
    AheadWork& work;
    std::condition_variable work_cv; // a run to start, or a part job, or the hold lifted, or the end
    bool holding = false;            // the monitor is being asked whether to stop
    bool started = false;
    bool shutdown = false;
    unsigned idle = 0;                  // workers waiting for work
    unsigned alive = 0;                 // workers that have not ended
    std::shared_ptr<PartJob> parts_job; // the split level under way
    std::vector<std::thread> workers;   // last: they start working on the members above
};

// What became of a pass's trial when the calling thread took it in.
enum class TakenIn {
    DONE,          // the trial counted: the committed set is the one it left
    RETREAT,       // an allocation of this thread failed before the committed set changed: run it again alone
    OUT_OF_MEMORY, // an allocation failed after the trial had changed the committed set: the search ends
};

// The speculation of a search on several threads: the planner, the spare storage, the workers, and the
// calling thread's take-in of every pass (see the page at the head of run_ahead.h).
class Speculation : private AheadWork {
public:
    // `threads` trials at once: the calling thread runs trials as well. The other threads start when
    // a plan first reaches beyond the current pass, or when a trial is first split.
    Speculation(const Search& search, unsigned threads, const AheadPolicy& policy)
        : search(search), window(threads), policy(policy), keep_budget(policy.keep_budget),
          spares(keep_budget, policy.keep_per_run, threads), planner(search, threads, this->policy),
          own_runner(search), pool(search, threads, *this) {
        pool.budget = &keep_budget;
    }
    ~Speculation() {
        {
            std::lock_guard lock(pool.mutex);
            planner.drop_all();
        }
        pool.stop();
    }

    // Whether the trials that the calling thread runs itself (every later trial waits for them) split
    // their levels among all threads: the workers join in between two vertices of their own trials.
    bool split_own = false;

    unsigned runs() {
        std::lock_guard lock(pool.mutex);
        return trials_run;
    }
    // The passes taken in each way, by the calling thread.
    unsigned taken(AheadPolicy::Way way) const { return taken_in[unsigned(way)]; }
    std::size_t kept_peak() const { return keep_budget.most_used(); }
    // Whether retreat has ended the work ahead.
    bool retreated() const { return alone; }

    // Asks the monitor whether to stop while no worker starts a trial.
    bool ask(SearchMonitor& monitor) {
        {
            std::lock_guard lock(pool.mutex);
            pool.hold(true);
        }
        const bool stop = monitor.stop_requested();
        {
            std::lock_guard lock(pool.mutex);
            pool.hold(false);
        }
        return stop;
    }

    // Plans the runs of pass `index` and after (see Planner::plan) and wakes the workers for them. Where
    // an allocation fails, only the current pass is planned; where even that fails, the std::bad_alloc
    // reaches the caller.
    template <typename DrawsOf>
    void plan(std::uint64_t index, unsigned ahead, unsigned fallbacks, DriverState state,
              const std::shared_ptr<const PathSet>& base, unsigned keep_colors, bool levels_only,
              DrawsOf&& draws_of) {
        std::lock_guard lock(pool.mutex);
        planner.current = index;
        if (alone) {
            planner.plan_only(index, search.pass_of(state), base, draws_of(index));
            return;
        }
        if (ahead > 1)
            pool.start();
        try {
            planner.plan(index, ahead, fallbacks, state, base, keep_colors, levels_only, draws_of);
        } catch (const std::bad_alloc&) {
            planner.plan_only(index, search.pass_of(state), base, draws_of(index));
        }
        pool.wake(planner.startable_runs());
    }

    // What the take-in of a pass gives: what became of it and, where it counted, the run that counted
    // (its answer, pool use and time), the way its run ahead was taken in (none for the calling
    // thread's own run of a pass nobody ran ahead) and the committed set it leaves.
    struct Taken {
        TakenIn what = TakenIn::RETREAT;
        std::shared_ptr<Task> run;
        std::optional<AheadPolicy::Way> way;
        std::shared_ptr<PathSet> set;
    };

    // Takes in the trial of pass `index` (`pass`) on `committed`. The run that plan made is taken as take
    // gives it (`expected`, `expected_holds`: see there), then in the first of the ways of
    // AheadPolicy::Way that it can be taken in (the policy's route first).
    Taken take_in(std::uint64_t index, const Pass& pass, const std::shared_ptr<PathSet>& committed,
                  double expected, bool expected_holds) {
        using Way = AheadPolicy::Way;
        Taken taken;
        bool touching = false; // the committed set itself is being changed
        // A trial on the committed set itself that was refused memory before it changed the set (in its
        // levels, say) leaves it as it was: the search can go on alone from this pass.
        const std::uint64_t revision = committed->revision();
        const auto refused = [&](bool on_committed) {
            return on_committed && committed->revision() != revision ? TakenIn::OUT_OF_MEMORY
                                                                     : TakenIn::RETREAT;
        };
        try {
            std::shared_ptr<Task> task = take(index, pass, committed, expected, expected_holds);
            if (task->ran_on != RanOn::WORKER) {
                // Nobody ran it ahead, or take ran it again at once.
                if (task->no_memory) {
                    taken.what = refused(task->ran_on == RanOn::CALLER_COMMITTED);
                    return taken;
                }
                if (task->again)
                    taken.way = Way::RUN_AGAIN;
                taken.set = left_by(*task, committed);
            } else {
                // The route first (with RUN_AGAIN, only that), then the usual order.
                Way order[4];
                unsigned ways = 0;
                if (policy.route)
                    order[ways++] = *policy.route;
                if (policy.route != Way::RUN_AGAIN)
                    for (Way w : {Way::AS_RUN, Way::REPLAYED, Way::FINISHED, Way::RUN_AGAIN})
                        if (w != policy.route)
                            order[ways++] = w;
                for (unsigned i = 0; i < ways && !taken.set; ++i)
                    if ((taken.set = counted_as(order[i], task, committed, touching)))
                        taken.way = order[i];
                if (!taken.set) { // only running again can fail
                    taken.what = refused(task->ran_on == RanOn::CALLER_COMMITTED);
                    return taken;
                }
            }
            if (taken.way)
                ++taken_in[unsigned(*taken.way)];
            taken.what = TakenIn::DONE;
            taken.run = std::move(task);
            return taken;
        } catch (const std::bad_alloc&) {
            taken.what = refused(touching);
            taken.set.reset();
            return taken;
        }
    }

    // Takes back the storage of a kept trial for the next run ahead that keeps its levels.
    void give_back(Task& task) {
        std::unique_ptr<TrialWorkspace> workspace = std::move(task.levels_storage);
        task.levels_share.release();
        if (workspace && !alone)
            spares.give(std::move(workspace));
    }

    // Ends the work ahead after an allocation of the calling thread failed: the workers end, every
    // planned run and spare storage goes, and from now on the calling thread runs every pass itself,
    // unsplit, as a search on one thread does.
    void retreat() {
        {
            std::lock_guard lock(pool.mutex);
            planner.drop_all();
        }
        pool.stop();
        spares.clear();
        alone = true;
        split_own = false;
    }

private:
    // The set that `run`, the calling thread's run on `committed` or on a copy of it, left: a copy that
    // nothing changed leaves the committed set as it was, so the runs planned on it still count as they
    // run.
    static std::shared_ptr<PathSet> left_by(Task& run, const std::shared_ptr<PathSet>& committed) {
        return run.ran_on == RanOn::CALLER_COMMITTED || run.result->revision() == committed->revision()
                   ? committed
                   : std::make_shared<PathSet>(std::move(*run.result));
    }

    // The committed set after the worker's run `task`, taken in `way`, or null where it cannot be taken
    // in so. Running again replaces `task` by the calling thread's run.
    std::shared_ptr<PathSet> counted_as(AheadPolicy::Way way, std::shared_ptr<Task>& task,
                                        const std::shared_ptr<PathSet>& committed, bool& touching) {
        using Way = AheadPolicy::Way;
        switch (way) {
        case Way::AS_RUN:
            if (task->kind == RunKind::LEVELS_ONLY || task->gave_up || task->base != committed)
                return nullptr;
            return left_by(*task, committed);
        case Way::REPLAYED:
            if (task->kind == RunKind::LEVELS_ONLY || task->gave_up)
                return nullptr;
            return replayed(*task, committed);
        case Way::FINISHED:
            if (!finishable(*task, *committed, search.memory_limit))
                return nullptr;
            return finish_again(*task, committed, touching);
        case Way::RUN_AGAIN:
            task = run_again(*task, committed);
            return task->no_memory ? nullptr : left_by(*task, committed);
        }
        return nullptr;
    }

    // The pass of `taken` (which take gave) run again on the committed set, on this thread: every
    // trial after it waits for it. Counted as run again.
    std::shared_ptr<Task> run_again(const Task& taken, const std::shared_ptr<PathSet>& committed) {
        auto task = std::make_shared<Task>();
        task->index = taken.index;
        task->pass = taken.pass;
        task->draws = taken.draws;
        task->base = committed;
        task->again = true;
        std::unique_lock lock(pool.mutex);
        run_here(*task, committed, lock);
        return task;
    }

    // The trial of `task`, whose levels were kept, finished on the committed set on this thread, its last
    // level walked and tested ahead by all the threads: the set it leaves, `committed` itself when no run
    // holds it (then `touching` is set while it runs). Sets the task's answer and pool use.
    std::shared_ptr<PathSet> finish_again(Task& task, const std::shared_ptr<PathSet>& committed,
                                          bool& touching) {
        bool on_committed;
        {
            std::lock_guard lock(pool.mutex);
            on_committed = !planner.held(committed.get());
        }
        std::shared_ptr<PathSet> set = on_committed ? committed : std::make_shared<PathSet>(*committed);
        touching = on_committed;
        unsigned measured = 0;
        task.ok = own_runner.finish_kept(task.pass, *task.draws, *set, *task.levels_storage, measured,
                                         alone ? nullptr : &pool, policy.parts_per_thread * window);
        touching = false;
        task.peak = measured;
        return set;
    }

    // The run of pass `index` (`pass`) that plan made, once it has ended; it leaves the plan. A run
    // that no worker has started yet runs on this thread, on `base`. With split_own, so does one that a
    // worker runs unsplit when it ran on another set than `base` (it may not count), has not run for half
    // of `expected` seconds yet or, with `expected_holds`, is still running after twice that time: the
    // worker's run is cancelled, and the pass runs afresh on `base`. With a route, the calling thread
    // waits for a worker to run it, while there are workers.
    std::shared_ptr<Task> take(std::uint64_t index, const Pass& pass, const std::shared_ptr<PathSet>& base,
                               double expected, bool expected_holds) {
        std::unique_lock lock(pool.mutex);
        if (policy.route && planner.planned(index, pass)->state == RunState::PLANNED &&
            pool.workers_alive() > 0) {
            const std::shared_ptr<Task>& task = planner.planned(index, pass);
            pool.wake(planner.startable_runs());
            pool.done_cv.wait(lock,
                              [&] { return task->state != RunState::PLANNED || pool.workers_alive() == 0; });
        }
        std::shared_ptr<Task> task = planner.take_out(index, pass);
        if (task->state == RunState::PLANNED) {
            // Planned on an earlier set, which its run would then have to match: the calling thread runs
            // the whole trial on `base` at once.
            task->kind = RunKind::WHOLE;
            task->base = base;
            run_here(*task, base, lock);
            return task;
        }
        // A run that goes on beyond twice the time expected is likely far from its end: split, the pass
        // is done sooner than by the worker alone. A trial that ran out of memory stopped early, and
        // says nothing of how long the next one takes.
        if (!policy.route && split_own && task->state != RunState::DONE &&
            ((task->base != base && !may_finish_running(*task, *base)) ||
             std::chrono::duration<double>(std::chrono::steady_clock::now() - task->began).count() <
                 expected / 2 ||
             (expected_holds &&
              !pool.done_cv.wait_until(lock, task->began + std::chrono::duration<double>(2 * expected),
                                       [&] { return task->state == RunState::DONE; })))) {
            planner.drop(task);
            lock.unlock();
            return run_again(*task, base);
        }
        pool.done_cv.wait(lock, [&] { return task->state == RunState::DONE; });
        return task;
    }

    // Whether a worker's run under way that keeps its levels may be finished on `base`: it runs at a
    // threshold no lower than base's. Under the lock.
    static bool may_finish_running(const Task& task, const PathSet& base) {
        if (task.kind == RunKind::WHOLE)
            return false;
        if (task.state == RunState::DONE)
            return task.levels_storage &&
                   can_finish_kept(task.levels_storage->levels, base.pruning_threshold());
        return base.pruning_threshold() <=
               (task.kind == RunKind::LEVELS_ONLY ? task.levels_threshold : task.base->pruning_threshold());
    }

    // Runs `task`, whose base is `committed`, on this thread and unlocks `lock`. Where no run holds the
    // committed set, the trial runs on that set itself instead of a copy: a set of many paths takes long
    // to copy, and every trial would copy it. Such a trial is the driver's own and is never cancelled,
    // so the set ends as the trial leaves it.
    void run_here(Task& task, const std::shared_ptr<PathSet>& committed, std::unique_lock<std::mutex>& lock) {
        LOMBIX_ASSERT(task.base == committed);
        task.state = RunState::RUNNING;
        task.ran_on = planner.held(committed.get()) ? RanOn::CALLER_COPY : RanOn::CALLER_COMMITTED;
        lock.unlock();
        run_own(task, committed);
    }

    // The calling thread's run of `task`, on the committed set itself or on a copy (see run_here).
    void run_own(Task& task, const std::shared_ptr<PathSet>& committed) {
        const auto began = std::chrono::steady_clock::now();
        std::optional<PathSet> copy;
        unsigned peak = 0;
        bool ok = false, no_memory = false;
        try {
            PathSet* set = committed.get();
            if (task.ran_on == RanOn::CALLER_COPY)
                set = &copy.emplace(*committed);
            TrialMode mode;
            mode.measured = &peak;
            mode.cancel = &task.cancel;
            if (!alone)
                mode.crew = &pool;
            mode.split_parts = split_own ? policy.parts_per_thread * window : 0;
            ok = own_runner.run(task.pass, *task.draws, *set, mode);
        } catch (const std::bad_alloc&) {
            no_memory = true;
            copy.reset();
            own_runner.forget_storage();
        }
        std::lock_guard lock(pool.mutex);
        finish_task(task, ok, peak, began);
        task.no_memory = no_memory;
        task.result = std::move(copy);
    }

    std::shared_ptr<Task> start_next() override {
        std::shared_ptr<Task> task = planner.next_to_start();
        if (!task)
            return nullptr;
        task->state = RunState::RUNNING;
        task->began = std::chrono::steady_clock::now();
        if (!policy.route)
            task->levels_threshold = planner.latest_threshold;
        return task;
    }

    // A worker's run ahead (see AheadWork::run): the whole trial on a copy of its base, with its offers
    // noted and, for a run that keeps its levels, its levels handed over with the workspace; or only the
    // levels. What it keeps is counted against the keep budget: a run without room for its copy of the
    // set gives up, a log without room lets its offers go, and levels without room stay with the runner.
    bool run(Task& task, TrialRunner& runner, OfferLog& offers) override {
        const auto began = std::chrono::steady_clock::now();
        bool ok = false, gave_up = false, system_refused = false;
        std::optional<PathSet> copy;
        KeepShare copy_share(&keep_budget, policy.keep_per_run);
        std::unique_ptr<TrialWorkspace> levels;
        KeepShare levels_share(&keep_budget, policy.keep_per_run);
        unsigned peak = 0;
        try {
            offers.clear();
            offers.share = KeepShare(&keep_budget, policy.keep_per_run);
            TrialMode mode;
            mode.measured = &peak;
            mode.cancel = &task.cancel;
            mode.crew = &pool;
            mode.keep_most = policy.keep_per_run;
            if (task.kind == RunKind::LEVELS_ONLY) {
                ok = runner.keep_levels(task.pass, *task.draws, task.levels_threshold, mode);
            } else if (!copy_share.cover(set_copy_bytes(search.max_paths, search.k))) {
                gave_up = true;
            } else {
                copy.emplace(*task.base);
                mode.log = &offers;
                mode.keep_levels = task.kind == RunKind::WHOLE_KEEPING_LEVELS;
                ok = runner.run(task.pass, *task.draws, *copy, mode);
            }
            if (ok && (task.kind == RunKind::LEVELS_ONLY || (mode.keep_levels && runner.kept_levels())) &&
                levels_share.cover(runner.storage_bytes()))
                levels = runner.hand_over(spares.take());
            else
                levels_share.release();
        } catch (const std::bad_alloc&) {
            gave_up = system_refused = true;
            copy.reset();
            levels.reset();
            levels_share.release();
            runner.forget_storage();
        }
        std::lock_guard lock(pool.mutex);
        if (task.kind == RunKind::WHOLE)
            spares.clear(); // trials too large to keep their levels: their storage goes
        finish_task(task, ok, peak, began);
        task.gave_up = gave_up;
        task.result = std::move(copy);
        task.result_share = std::move(copy_share);
        task.offers = std::move(offers);
        offers = OfferLog();
        task.levels_storage = std::move(levels);
        task.levels_share = std::move(levels_share);
        planner.ended(task);
        return system_refused;
    }

    // Notes the end of `task`'s run. Under the lock.
    void finish_task(Task& task, bool ok, unsigned peak, std::chrono::steady_clock::time_point began) {
        task.ok = ok;
        task.peak = peak;
        task.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        task.state = RunState::DONE;
        ++trials_run;
        pool.done_cv.notify_all();
    }

    unsigned startable() const override { return planner.startable_runs(); }

    const Search& search;
    const unsigned window; // passes planned ahead, the current one included
    const AheadPolicy policy;
    KeepBudget keep_budget; // declared before everything that holds a share of it
    Spares spares;
    Planner planner;           // under pool.mutex
    TrialRunner own_runner;    // the calling thread's
    unsigned trials_run = 0;   // under pool.mutex
    unsigned taken_in[4] = {}; // per way, by the calling thread only
    bool alone = false;        // see retreat
    WorkerPool pool;           // last: its threads work on the members above
};

// The trials of the search with `speculation`'s threads; the calling thread plans, talks to the monitor
// and takes the trials in, into `committed`. False when an allocation of this thread failed while its
// trial changed the committed set, or again after the work ahead had ended for it (see retreat).
bool take_trials_in(const Search& search, Speculation& speculation, unsigned threads,
                    const AheadPolicy& policy, SearchMonitor& monitor, SearchResult& result, bool& preheating,
                    std::shared_ptr<PathSet>& committed) {
    Random15 rng;
    std::deque<std::shared_ptr<const Draws>> draws; // of the passes from first_drawn on, in order
    std::uint64_t first_drawn = 0;
    const auto draws_of = [&](std::uint64_t index) {
        while (first_drawn + draws.size() <= index) {
            auto d = std::make_shared<Draws>(search.n);
            for (std::uint16_t& x : *d)
                x = std::uint16_t(rng.next());
            draws.push_back(std::move(d));
        }
        return draws[index - first_drawn];
    };
    DriverState state = search.start_state();
    // Passes planned ahead (see AheadPolicy::plan_none_below). Where trials keep changing the result
    // (pre-heating, say), the passes run one after another, those of split_from seconds and more split
    // among the threads, and no thread slows the others with runs thrown away; a search of tiny trials
    // starts no thread at all. A trial that ran out of memory after plan_all_from seconds plans as many
    // as there are threads: the passes with fewer colours that follow it run beside each other, where
    // split they would each find the exhausted level twice.
    unsigned ahead = policy.route ? threads : 1;
    // The colours of the passes whose runs ahead keep their levels: those of the last trial, where it
    // was small (AheadPolicy::keep_levels_below). A trial with other colours may be far larger.
    unsigned keep_colors = search.pass_of(state).c;
    bool last_changed = false; // the last trial changed the result
    bool last_ok = true;       // the last trial ran to its end
    double last_seconds = 0;   // how long it ran
    for (std::uint64_t index = 0;; ++index) {
        const Pass pass = search.pass_of(state);
        preheating = pass.preheat;
        // A trial of the final search may run out of memory; one that follows a start or a fallback
        // often does, and then the next may as well.
        unsigned fallbacks = 0;
        if (!pass.preheat && search.P.color_fallback && pass.c > search.k && ahead > 1)
            fallbacks = !last_ok || state.t == 0 ? pass.c - search.k : 1;
        const auto plan = [&](unsigned how_far) {
            speculation.plan(index, how_far, fallbacks, state, committed, keep_colors,
                             pass.preheat || last_changed, draws_of);
        };
        plan(ahead);
        monitor.show_status(pass.status());
        if (speculation.ask(monitor)) {
            result.outcome = SearchOutcome::STOPPED;
            return true;
        }
        search.progress_line(pass, state, *committed);
        speculation.split_own = !speculation.retreated() &&
                                (policy.route ? policy.split_from <= 0 : last_seconds >= policy.split_from);
        // What the driver watches of the set (see Search::changed): this pass's trial may change the
        // committed set itself.
        const std::size_t listed = std::min<std::size_t>(search.max_paths, committed->entries.size());
        const float worst = committed->worst_weight;
        Speculation::Taken taken = speculation.take_in(index, pass, committed, last_seconds, last_ok);
        if (taken.what == TakenIn::RETREAT) {
            // Memory is short: the search goes on as it does on one thread, from this pass.
            speculation.retreat();
            plan(1);
            taken = speculation.take_in(index, pass, committed, last_seconds, last_ok);
        }
        if (taken.what != TakenIn::DONE)
            return false;
        committed = std::move(taken.set);
        const Task& ran = *taken.run;
        ++(pass.preheat ? result.preheat_trials : result.final_trials);
        raise_peak_mem_usage(ran.peak);
        speculation.give_back(*taken.run);
        const bool changed = search.changed(listed, worst, *committed);
        draws.pop_front();
        ++first_drawn;
        const Next next = search.advance(state, pass, ran.ok, changed);
        last_ok = ran.ok;
        last_seconds = ran.seconds;
        result.final_colors = state.fc;
        if (next != Next::GO_ON) {
            end_out_of_memory(result, pass.preheat);
            return true;
        }
        // A change leaves the runs ahead that keep their levels counting.
        keep_colors = ran.peak <= policy.keep_levels_below ? pass.c : 0;
        last_changed = changed;
        const bool keeps = keep_colors != 0 && search.keepable(pass);
        if (policy.route || (ran.seconds >= policy.plan_all_from && !ran.ok))
            ahead = threads;
        else if (ran.seconds < policy.plan_none_below)
            ahead = 1;
        else
            ahead = ran.ok && (!changed || keeps) ? std::min(2 * ahead, threads) : std::max(1u, ahead / 2);
        if (!(state.t < pass.T))
            return true;
    }
}

} // namespace

bool run_ahead(const Search& search, SearchMonitor& monitor, SearchResult& result, bool& preheating,
               unsigned threads, const AheadPolicy& policy) {
    std::shared_ptr<PathSet> committed;
    bool completed = true;
    {
        Speculation speculation(search, threads, policy);
        try {
            committed = std::make_shared<PathSet>(std::move(result.paths));
            completed = take_trials_in(search, speculation, threads, policy, monitor, result, preheating,
                                       committed);
        } catch (const std::bad_alloc&) {
            completed = false;
        }
        using Way = AheadPolicy::Way;
        result.trials_run = speculation.runs();
        result.trials_rerun = speculation.taken(Way::RUN_AGAIN);
        result.trials_finished = speculation.taken(Way::FINISHED);
        result.trials_replayed = speculation.taken(Way::REPLAYED);
        result.trials_as_run = speculation.taken(Way::AS_RUN);
        result.kept_peak = speculation.kept_peak();
    } // the workers have ended: nothing reads the committed set any more
    if (committed)
        result.paths = std::move(*committed);
    return completed;
}
