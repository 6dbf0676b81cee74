#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with warnings as errors and runs
# every test: the whole suite (GUI tests on a virtual display), then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the engine and its tests once more under
# ThreadSanitizer, where any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Every C++ file must be as .clang-format writes it.
unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror 2>&1 | grep -o '^[^:]*:' | sort -u || true)
if [ -n "$unformatted" ]; then
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    echo "$unformatted" >&2
    exit 1
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOMBIX_GUI=ON -DLOMBIX_TESTS=ON -DLOMBIX_BENCH=ON \
    -DLOMBIX_WERROR=ON
cmake --build build -j"$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build --output-on-failure --timeout 1200 -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOMBIX_SANITIZE=ON \
    -DLOMBIX_GUI=ON -DLOMBIX_BENCH=OFF -DLOMBIX_WERROR=ON
cmake --build build-asan -j"$jobs"
# The toolkit and fontconfig keep some allocations for the life of the process; tests/lsan.supp names
# each of them and why.
ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build-asan --output-on-failure --timeout 1200 -j"$jobs"

# The engine and its tests once more under ThreadSanitizer: searches run their trials on several
# threads, and any data race fails the run.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOMBIX_GUI=OFF -DLOMBIX_BENCH=OFF -DLOMBIX_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
cmake --build build-tsan -j"$jobs"
TSAN_OPTIONS=halt_on_error=1:abort_on_error=0 \
    ctest --test-dir build-tsan --output-on-failure --timeout 1200 -j"$jobs"
echo "All tests passed."
