#!/usr/bin/env bash
# A language switch with 200 registered labels (plain, wrapped, formatted) against setting the
# same 200 labels' translated texts directly: median of the rounds of each, in one run of the
# release build, in an X session of its own. Target: within 2x of the direct relabelling.
#   bash scripts/bench-language-switch.sh [rounds]
# Environment: PELLAMOR_BENCH_ROUNDS (default 50), the rounds when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

rounds=${1:-${PELLAMOR_BENCH_ROUNDS:-50}}
log "building label_switch_bench (release)"
build_release label_switch_bench
PELLAMOR_TEST_TIMEOUT=600 bash tests/gui/x-session.sh \
    "$(release_dir)/tests/support/app/label_switch_bench" "$rounds"
