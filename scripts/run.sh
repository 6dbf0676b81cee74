#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOMBIX_GUI=ON -DLOMBIX_TESTS=ON -DLOMBIX_BENCH=ON
cmake --build build -j"$(nproc)"
if [ -x build/gui/lombix ]; then
    exec build/gui/lombix "$@"
fi
echo "build/gui/lombix was not built (is LOMBIX_GUI off in build/?)." >&2
exit 1
