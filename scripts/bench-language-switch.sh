#!/usr/bin/env bash
# A language switch with 200 registered labels (plain, wrapped, formatted) against setting the
# same 200 labels' translated texts directly, the two taking turns round by round in one run of
# the release build, in an X session of its own; prints the median of the per-round ratios and
# their spread. Target: within 2x of the direct relabelling.
#   bash scripts/bench-language-switch.sh [rounds]
# Environment: PELLAMOR_BENCH_ROUNDS (default 50), the rounds when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

rounds=${1:-${PELLAMOR_BENCH_ROUNDS:-50}}
log "building label_switch_bench (release)"
build_release label_switch_bench
out=$(mktemp)
trap 'rm -f "$out"' EXIT
PELLAMOR_TEST_TIMEOUT=600 bash tests/gui/x-session.sh \
    "$(release_dir)/tests/support/app/label_switch_bench" "$rounds" >"$out"
# The program's rounds are its lines of two numbers; anything else (the toolkit's) is shown.
grep -vE '^[0-9.]+ [0-9.]+$' "$out" >&2 || true
grep -E '^[0-9.]+ [0-9.]+$' "$out" | print_rounds "language switch, 200 labels" "direct relabelling"
