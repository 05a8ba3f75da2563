#!/usr/bin/env bash
# Benchmark: process start to the first painted confirmation screen of the uninstaller, against
# a bare frame of the same toolkit (same size, one panel) built in this tree and linked like the
# uninstaller (it loads the same shared libraries), the programs taking turns round by round in
# the same X session (Xvfb with openbox), the order reversed every other round. N rounds (default
# 20, after one warm-up run each); prints the median of the per-round ratios, their spread and
# the peak memory of both, and a second line against the bare frame linked with the toolkit's
# core alone (what the libraries cost). Native release build; HOME and the runtime folder point
# into a sandbox.
#   bash scripts/bench-startup.sh [rounds]
# Environment: PELLAMOR_BENCH_ROUNDS (default 20), the rounds when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

runs=${1:-${PELLAMOR_BENCH_ROUNDS:-20}}
log "building the start-up programs (release)"
build_release pellamor_startup_bench pellamor_bare_frame pellamor_bare_frame_core
programs=$(release_dir)/tests/support/app
uninstaller=$programs/pellamor_startup_bench
bare=$programs/pellamor_bare_frame
core=$programs/pellamor_bare_frame_core

# "Linked alike" holds only while the bare frame loads every shared library the uninstaller's
# start-up loads (the toolkit's libraries and the HTTP client's; no web engine).
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort; }
missing=$(comm -23 <(needed "$uninstaller") <(needed "$bare"))
[ -z "$missing" ] || { echo "the bare frame does not load: $missing" >&2; exit 1; }

work=$(mktemp -d /tmp/pellamor-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

cat >"$work/measure.py" <<'PY'
import os, select, subprocess, sys, time

runs, programs = int(sys.argv[1]), sys.argv[2:]

def once(program):
    """Seconds from the start to the line "painted", and the peak memory in KiB."""
    start = time.perf_counter()
    child = subprocess.Popen([program, "/noadmin=1"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    if not select.select([child.stdout], [], [], 60)[0]:
        child.kill()
        sys.exit("%s did not paint within 60 s" % program)
    line = child.stdout.readline()
    painted = time.perf_counter() - start
    child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    if line.strip() != b"painted" or status != 0:
        sys.exit("%s did not paint (status %d)" % (program, status))
    return painted, usage.ru_maxrss

peak = {p: 0 for p in programs}
for program in programs:  # one warm-up run each: the files are in the page cache afterwards
    once(program)
with open(os.environ["ROUNDS_FILE"], "w") as rows:
    for round in range(runs):
        seconds = {}
        for program in (programs if round % 2 == 0 else programs[::-1]):
            seconds[program], kib = once(program)
            peak[program] = max(peak[program], kib)
        rows.write(" ".join("%.6f" % seconds[p] for p in programs) + "\n")
print(" ".join("%.1f" % (peak[p] / 1024) for p in programs))
PY
# Peak memory in MiB of the three programs, the largest of all their runs.
memory=$(ROUNDS_FILE=$work/rounds PELLAMOR_TEST_TIMEOUT=900 bash tests/gui/x-session.sh \
    python3 "$work/measure.py" "$runs" "$uninstaller" "$bare" "$core" | tail -n 1)
read -r m_ours m_bare m_core <<<"$memory"
mib_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
label="start-up to first painted screen"
echo "$(print_rounds "$label" "bare frame linked alike" 1 2 <"$work/rounds");" \
    "peak memory $m_ours MiB vs $m_bare MiB = $(mib_ratio "$m_ours" "$m_bare")x"
echo "$(print_rounds "$label" "bare frame, toolkit core only" 1 3 <"$work/rounds");" \
    "peak memory $m_ours MiB vs $m_core MiB = $(mib_ratio "$m_ours" "$m_core")x"
