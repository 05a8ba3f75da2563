#!/usr/bin/env bash
# Quiet tree removal against rm -rf: each side removes a fresh tree of 10,000 files; the best
# wall time of several rounds counts (the least disturbed by other work on the machine).
#   bash scripts/bench-removal.sh [rounds]
# Environment: PELLAMOR_BENCH_ROUNDS (default 3), the rounds when none is given;
# PELLAMOR_BENCH_FILES (default 10000), the files of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
rounds=${1:-${PELLAMOR_BENCH_ROUNDS:-3}}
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

t_tool=$(best_of "$rounds" fresh_tree "$tool" remove-tree "$work/tree")
[ ! -e "$work/tree" ] || { echo "tree not removed" >&2; exit 1; }
t_rm=$(best_of "$rounds" fresh_tree rm -rf "$work/tree")
print_ratio "removal $(count_label "$files") files" "$t_tool" "rm -rf" "$t_rm"
