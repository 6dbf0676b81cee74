#!/usr/bin/env bash
# Builds the result-list reader's fuzz target into build-fuzz/ and runs it for the given number of
# seconds (default 600) on a copy of the seed corpus, with one worker. Further arguments go to libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j8
mkdir -p build-fuzz/corpus
cp -n fuzz/corpus/* build-fuzz/corpus/
build-fuzz/resultfile_fuzz -max_total_time="$seconds" -print_final_stats=1 "$@" build-fuzz/corpus
