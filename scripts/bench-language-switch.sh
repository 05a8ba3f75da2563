#!/usr/bin/env bash
# A language switch with 200 registered labels (plain, wrapped, formatted) against setting the
# same 200 labels' translated texts directly: median of 50 of each, in one run of a release
# build, under a virtual display of its own. Target: within 2x of the direct relabelling.
# Usage: scripts/bench-language-switch.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-50}
build=build/bench-language
cmake --preset linux -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELLAMOR_BUILD_INSTALLER=OFF \
    >/dev/null
cmake --build "$build" --target label_switch_bench >/dev/null
GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/tests/support/app/label_switch_bench" "$rounds"
