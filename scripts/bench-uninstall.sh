#!/usr/bin/env bash
# Benchmark: a silent uninstall of a seeded installation with 10,000 files (plus the fixed
# costs: start-up, data folders, shortcuts, registry entries) against "rm -rf" of an identical
# tree, measured in the same run with /usr/bin/time -v. Prints wall times, their ratio and the
# peak memory of both. Native release build; everything happens in a sandbox.
#   bash scripts/bench-uninstall.sh [files]
# Environment: PELLAMOR_BENCH_FILES (default 10000), the files when none is given. One run of
# each side (the uninstall cannot repeat on the same installation).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

files=${1:-${PELLAMOR_BENCH_FILES:-10000}}
log "building PellamorUninstaller and pellamor_system_tool (release)"
build_release PellamorUninstaller pellamor_system_tool
program=$(release_dir)/app/PellamorUninstaller
tool=$(release_dir)/tests/support/system/pellamor_system_tool

work=$(mktemp -d /tmp/pellamor-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache XDG_DESKTOP_DIR=$HOME/Desktop
export PELLAMOR_MACHINE_ROOT=$work/machine

install=$HOME/.local/opt/Pellamor
reference=$work/reference
log "seeding two trees of $files files"
make_tree "$install" "$files"
make_tree "$reference" "$files"
cp "$program" "$install/PellamorUninstaller"
for folder in "$XDG_DATA_HOME/Olvaren/Pellamor" "$XDG_CONFIG_HOME/Olvaren/Pellamor" \
    "$XDG_DATA_HOME/Temp/Pellamor" "$XDG_DATA_HOME/applications/Pellamor" "$XDG_DESKTOP_DIR"; do
    mkdir -p "$folder"
    printf 'x\n' >"$folder/state.dat"
done
"$tool" seed-string HKCU 'SOFTWARE\Olvaren\Pellamor' version 3.4.0
"$tool" seed-string HKCU 'SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Pellamor' DisplayName Pellamor
"$tool" seed-string HKCU 'SOFTWARE\Microsoft\Windows\CurrentVersion\Run' Pellamor x
sync

measure() { # output file, command...
    local out=$1
    shift
    /usr/bin/time -v -o "$out" "$@" >/dev/null 2>&1 || true
}
wall() { # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:00.14" -> seconds
    sed -n 's/.*Elapsed (wall clock) time.*: //p' "$1" |
        awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.3f", s }'
}
peak() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

(cd "$install" && measure "$work/uninstall.time" ./PellamorUninstaller /silent)
measure "$work/rm.time" rm -rf "$reference"

# Only the program itself may be left (or nothing, when the delayed removal already ran).
left=$( (find "$install" -mindepth 1 2>/dev/null || true) | wc -l)
[ "$left" -le 1 ] || { echo "the uninstaller left $left entries" >&2; exit 1; }
u=$(wall "$work/uninstall.time")
r=$(wall "$work/rm.time")
print_ratio "uninstall $(count_label "$files") files" "$u" "rm -rf" "$r"
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "peak memory: $(mib "$(peak "$work/uninstall.time")") MiB vs rm -rf" \
    "$(mib "$(peak "$work/rm.time")") MiB"
