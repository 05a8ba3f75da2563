#!/usr/bin/env bash
# Benchmark: a silent uninstall of a seeded installation with 10,000 files (plus the fixed
# costs: start-up, data folders, shortcuts, registry entries) against "rm -rf" of an identical
# tree, measured with /usr/bin/time -v, the two taking turns round by round (each round seeds
# both afresh, in a sandbox of its own, so that no delayed removal of an earlier round reaches
# it). Prints the median of the per-round ratios, their spread and the peak memory of both; a
# second line compares the same uninstall with a removal log (/log) against it without, the
# three sides taking turns in the same rounds, and adds the median processor time of both.
# Native release build; everything happens in a sandbox.
#   bash scripts/bench-uninstall.sh [files]
# Environment: PELLAMOR_BENCH_FILES (default 10000), the files when none is given;
# PELLAMOR_BENCH_ROUNDS (default 3), the rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

files=${1:-${PELLAMOR_BENCH_FILES:-10000}}
rounds=${PELLAMOR_BENCH_ROUNDS:-3}
log "building PellamorUninstaller and pellamor_system_tool (release)"
build_release PellamorUninstaller pellamor_system_tool
program=$(release_dir)/app/PellamorUninstaller
tool=$(release_dir)/tests/support/system/pellamor_system_tool

work=$(mktemp -d /tmp/pellamor-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Sandboxes seeded so far; not "round", which interleaved keeps as its own loop variable.
seeded=0
# Before each side: each uninstall (with or without the log) gets a fresh sandbox with the
# installation, its folders and registry entries; rm -rf a fresh tree of the same files.
seed() {
    if [ "$1" = uninstall ] || [ "$1" = logged ]; then
        seeded=$((seeded + 1))
        export HOME=$work/round$seeded/home
        export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
        export XDG_CACHE_HOME=$HOME/.cache XDG_DESKTOP_DIR=$HOME/Desktop
        export PELLAMOR_MACHINE_ROOT=$work/round$seeded/machine
        install=$HOME/.local/opt/Pellamor
        make_tree "$install" "$files"
        cp "$program" "$install/PellamorUninstaller"
        for folder in "$XDG_DATA_HOME/Olvaren/Pellamor" "$XDG_CONFIG_HOME/Olvaren/Pellamor" \
            "$XDG_DATA_HOME/Temp/Pellamor" "$XDG_DATA_HOME/applications/Pellamor" \
            "$XDG_DESKTOP_DIR"; do
            mkdir -p "$folder"
            printf 'x\n' >"$folder/state.dat"
        done
        "$tool" seed-string HKCU 'SOFTWARE\Olvaren\Pellamor' version 3.4.0
        "$tool" seed-string HKCU 'SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Pellamor' \
            DisplayName Pellamor
        "$tool" seed-string HKCU 'SOFTWARE\Microsoft\Windows\CurrentVersion\Run' Pellamor x
    else
        rm -rf "$work/reference"
        make_tree "$work/reference" "$files"
    fi
    sync
}

# Each side keeps /usr/bin/time's report of its run for the peak memory.
uninstall() {
    (cd "$install" && /usr/bin/time -v -o "$(mktemp "$work/uninstall.XXXXXX")" \
        ./PellamorUninstaller /silent) || true
}
# The log goes beside the sandboxes: a log inside a folder the run removes is refused.
logged() {
    (cd "$install" && /usr/bin/time -v -o "$(mktemp "$work/logged.XXXXXX")" \
        ./PellamorUninstaller /silent "/log=$work/uninstall-round$seeded.log") || true
}
remove() { /usr/bin/time -v -o "$(mktemp "$work/rm.XXXXXX")" rm -rf "$work/reference"; }

interleaved "$rounds" seed uninstall remove logged >"$work/rounds"
# Every logged run wrote its log to its end.
for log in "$work"/uninstall-round*.log; do
    tail -n 1 "$log" | grep -q ' exit code -1$' || { echo "incomplete log $log" >&2; exit 1; }
done
# Only the program itself may be left of each installation (or nothing, when the delayed
# removal already ran).
for folder in "$work"/round*/home/.local/opt/Pellamor; do
    left=$( (find "$folder" -mindepth 1 2>/dev/null || true) | wc -l)
    [ "$left" -le 1 ] || { echo "the uninstaller left $left entries in $folder" >&2; exit 1; }
done
peak() { # the largest "Maximum resident set size (kbytes)" of the reports, in MiB
    cat "$@" | sed -n 's/.*Maximum resident set size (kbytes): //p' |
        awk 'BEGIN { m = 0 } $1 > m { m = $1 } END { printf "%.1f", m / 1024 }'
}
echo "$(print_rounds "uninstall $(count_label "$files") files" "rm -rf" <"$work/rounds");" \
    "peak memory $(peak "$work"/uninstall.*) MiB vs rm -rf $(peak "$work"/rm.*) MiB"
cpu() { # the median user + system seconds of the reports: what the program itself spent,
    # which waiting for a busy disk does not change
    for report in "$@"; do
        sed -n 's/.*\(User\|System\) time (seconds): //p' "$report" | awk '{ s += $1 } END { print s }'
    done | python3 -c 'import statistics, sys; print("%.3f" % statistics.median(map(float, sys.stdin)))'
}
echo "$(print_rounds "uninstall $(count_label "$files") files with /log" "without" 3 1 \
    <"$work/rounds");" "processor time $(cpu "$work"/logged.*) s vs $(cpu "$work"/uninstall.*) s"
