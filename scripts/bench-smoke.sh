#!/usr/bin/env bash
# Runs every scripts/bench-*.sh once at a tiny size (200 files, one round, a 1 MiB file, two
# start-up runs), so that CI notices a benchmark that no longer builds or runs. Not a
# measurement: the figures are not judged, only that each script succeeds and prints its result
# line.
# Everything goes to build/bench-smoke.log; one line per benchmark goes to the output, and the
# log's tail when one fails.
#   bash scripts/bench-smoke.sh
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

out=build/bench-smoke.log
mkdir -p build
: >"$out"

failed=0
# Runs one benchmark script with the given settings (NAME=VALUE...) under a time limit.
smoke() {
    local script=$1 t0 status
    shift
    t0=$(date +%s)
    echo "==== $script $*" >>"$out"
    env "$@" timeout --kill-after=10 1800 bash "scripts/$script" >"$out.part" 2>&1
    status=$?
    cat "$out.part" >>"$out"
    # A zero exit without a result line counts too: the script measured nothing.
    if [ $status -eq 0 ] && grep -q ' = [0-9.]*x' "$out.part"; then
        echo "$script: ran ($(($(date +%s) - t0)) s)"
    else
        echo "$script: FAILED (exit $status) after $(($(date +%s) - t0)) s; the log's tail:"
        tail -n 40 "$out.part" | sed 's/^/    /'
        failed=$((failed + 1))
    fi
    rm -f "$out.part"
}

# Every bench-*.sh, so that a new benchmark is run here without being listed.
for path in scripts/bench-*.sh; do
    script=${path#scripts/}
    rounds=1
    case $script in
    bench-smoke.sh) continue ;;
    bench-startup.sh) rounds=2 ;; # its median wants more than one run
    esac
    smoke "$script" PELLAMOR_BENCH_ROUNDS=$rounds PELLAMOR_BENCH_FILES=200 PELLAMOR_BENCH_MIB=1
done

if [ "$failed" -ne 0 ]; then
    echo "$failed benchmark(s) failed (whole output: $out)"
    exit 1
fi
