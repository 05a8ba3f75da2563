#!/usr/bin/env bash
# Quiet tree removal against rm -rf: each side removes a fresh tree of 10,000 files, the two
# sides taking turns round by round; prints the median of the per-round ratios and their spread.
#   bash scripts/bench-removal.sh [rounds]
# Environment: PELLAMOR_BENCH_ROUNDS (default 5), the rounds when none is given;
# PELLAMOR_BENCH_FILES (default 10000), the files of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
rounds=${1:-${PELLAMOR_BENCH_ROUNDS:-5}}
files=${PELLAMOR_BENCH_FILES:-10000}
log "building pellamor_system_tool (release)"
build_release pellamor_system_tool
tool=$(release_dir)/tests/support/system/pellamor_system_tool

work=$(mktemp -d "${TMPDIR:-/tmp}/pellamor-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
fresh_tree() {
    rm -rf "$work/tree"
    make_tree "$work/tree" "$files"
    sync
}
# A side that leaves the tree behind failed.
tool_removal() { "$tool" remove-tree "$work/tree" && [ ! -e "$work/tree" ]; }
rm_removal() { rm -rf "$work/tree" && [ ! -e "$work/tree" ]; }

interleaved "$rounds" fresh_tree tool_removal rm_removal >"$work/rounds"
print_rounds "removal $(count_label "$files") files" "rm -rf" <"$work/rounds"
