// The search on several threads (lightest_path with threads > 1).
//
// How a search runs on several threads
// -------------------------------------
// A search on one thread (run_in_order) draws a colouring for every pass, runs the pass's trial on the
// result's path set and lets the driver's state (DriverState, Search::advance) choose the next pass. On
// several threads the result is exactly that one, status texts, trial counts, peak_mem_usage and
// out-of-memory answers included; the threads only get the trials done sooner. These are the rules the
// code relies on:
//
// 1. Colourings in pass order. The calling thread draws every pass's colours from the search's one
//    generator in pass order (take_trials_in: draws_of), whoever runs the trial and however often.
// 2. Planning as if nothing changed. At every pass the calling thread plans the passes after it as if
//    every trial ran to its end and changed neither the number of paths shown nor the threshold (in
//    pre-heating as if every one changed the set, so that a round goes on), and, after a start or a
//    dropped colour of the final search, also as if the trials ran out of memory (Planner::plan). How far
//    ahead, and which runs keep their levels, is the policy's (AheadPolicy).
// 3. Runs ahead on a snapshot. The other threads (WorkerPool) run the planned passes ahead, nearest
//    first, in one of three kinds (RunKind): the whole trial on a copy of the committed set as it stood
//    when the pass was planned, noting its offers and its bound tests (OfferLog); the same, keeping its
//    levels too (KeptLevels); or only the levels, on no set, at the committed threshold when the run
//    starts (keep_trial_levels).
// 4. The take-in, in order. The calling thread takes every pass in at its turn (Speculation::take_in).
//    A run ahead counts in the first of these ways that holds (AheadPolicy::Way):
//      as it ran     it ran on the committed set as that stands (the same set object): its set is the
//                    result;
//      replayed      its offers, replayed on the committed set, meet thresholds under which every bound
//                    test it made comes out the same, so it would have made the same offers there;
//      finished      it kept its levels, and the committed threshold lets its last level run on the
//                    committed set from them (can_finish_kept, finish_kept);
//      run again     the pass runs on the calling thread, while every later pass waits.
//    A pass that no thread has started yet runs on the calling thread at once. A test's route
//    (AheadPolicy::route) tries one way first and takes timing out of the choices, so that every way can
//    be forced and compared with one thread.
// 5. Split levels. A trial that the calling thread runs itself (every later pass waits for it) splits
//    every level but the last by target vertex among all the threads (TrialMode::split_parts), when the
//    trial before it took policy.split_from seconds or more; finishing a run's kept levels walks the last
//    level in parts as well. The records, bound tests and offers are those of the unsplit trial.
// 6. Pool bytes are part of what the caller sees. A run's measured pool use is raised into
//    peak_mem_usage only when the run counts, and it must be the one-thread trial's: split levels work
//    the unsplit use out from their parts' allocations, chunk ends included, and kept levels from their
//    counts of records (where only an upper bound is known, the run is finished only where that bound
//    cannot change the peak). So are the out-of-memory answers and the fallbacks that follow them.
// 7. The monitor is called only from the calling thread, in trial order, and while it is asked whether
//    to stop, no thread starts a trial.
// 8. A trial runs on the committed set itself, not on a copy, only where no run holds that set: no
//    planned run has it as its base, and no run that left the plan is still under way (Planner::held).
//    Otherwise a run that has not yet copied its base could read a set that the trial changes.
// 9. Work ahead is optional. A thread that the system refuses memory gives its work up, what the runs
//    ahead keep is bounded (AheadPolicy::keep_budget), and the passes concerned run on the calling thread
//    as with fewer threads; only an allocation of the calling thread's own trial or of the committed set
//    ends the search with OUT_OF_MEMORY (bench/README.md, "Memory", has the bound and the figures).
//
// Where the parts are: the search's fixed input and its passes (Search, Pass, DriverState) and a thread's
// working copy (TrialRunner) in passes.h; the one-thread search in find_path.cpp; in run_ahead.cpp the
// runs (Task), the plan (Planner), the spare storage of kept runs (Spares), the threads (WorkerPool), the
// take-in (Speculation) and the driver's loop on several threads (take_trials_in); the trial with its
// split levels, kept levels and their finish in trial.h.
#pragma once

#include "passes.h"

// The search with `threads` threads (>= 2), from the path set in `result` on: its paths, counts and
// outcome go into `result`, and `preheating` says whether its last pass was a pre-heating one. False
// when an allocation of the calling thread's own trial or of the committed set failed; the paths found
// until then are in the result either way.
bool run_ahead(const Search& search, SearchMonitor& monitor, SearchResult& result, bool& preheating,
               unsigned threads, const AheadPolicy& policy);
