#!/usr/bin/env bash
# Quiet tree removal against rm -rf: builds two identical trees of 10,000 files in 200 folders,
# removes one with each, and prints both times and their ratio. Several rounds; the best time
# of each side counts (the least disturbed by other work on the machine).
# Usage: scripts/bench-removal.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
build=build/bench-removal
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLAMOR_BUILD_INSTALLER=OFF \
    >/dev/null
cmake --build "$build" --target pellamor_system_tool >/dev/null
tool=$build/tests/support/system/pellamor_system_tool

work=$(mktemp -d "${TMPDIR:-/tmp}/pellamor-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# 200 folders (10 top-level, 19 below each), 50 small files in each.
make_tree() {
    python3 - "$1" <<'PY'
import os, sys
root = sys.argv[1]
folders = []
for top in range(10):
    base = os.path.join(root, f"top{top:02d}")
    folders.append(base)
    folders.extend(os.path.join(base, f"sub{sub:02d}") for sub in range(19))
for folder in folders:
    os.makedirs(folder)
    for n in range(50):
        with open(os.path.join(folder, f"file{n:02d}.dat"), "wb") as f:
            f.write(b"x" * (n * 37 % 512))
PY
}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.6f", b - a }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

best_tool=""
best_rm=""
for round in $(seq "$rounds"); do
    make_tree "$work/a"
    make_tree "$work/b"
    sync
    # Alternate which side goes first, so that neither always meets the warmer caches.
    for side in $([ $((round % 2)) = 0 ] && echo "tool rm" || echo "rm tool"); do
        start=$(now)
        if [ "$side" = tool ]; then
            "$tool" remove-tree "$work/a" >/dev/null
            best_tool=$(smaller "$(elapsed "$start")" "$best_tool")
        else
            rm -rf "$work/b"
            best_rm=$(smaller "$(elapsed "$start")" "$best_rm")
        fi
    done
    [ ! -e "$work/a" ] || { echo "tree not removed" >&2; exit 1; }
done
awk -v t="$best_tool" -v r="$best_rm" \
    'BEGIN { printf "removal 10k files: %.3f s vs rm -rf %.3f s = %.2fx\n", t, r, t / r }'
