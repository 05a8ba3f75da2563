# Shared settings of the project's scripts; sourced, not run.

PELLAMOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Heavy, reusable builds (Wine prefix, wxWidgets for Windows) live outside the clone.
: "${PELLAMOR_CACHE:=/var/cache/pellamor}"
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

# Packages every build needs (Debian names). Installed only when missing.
PELLAMOR_PACKAGES=(
    cmake ninja-build g++ clang clang-format libclang-rt-14-dev python3 curl time
    libgtest-dev libgmock-dev googletest
    libcurl4-openssl-dev libwxgtk3.2-dev libwxgtk-webview3.2-dev dpkg-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 xvfb xauth
    gettext librsvg2-bin imagemagick openbox fonts-roboto fonts-noto-cjk
    fonts-liberation2
    osslsigncode python3-pefile xdotool openssl
)

log() { printf '== %s\n' "$*" >&2; }

wine_version() { dpkg-query -W -f='${Version}' wine64 2>/dev/null || echo none; }

# Whether Wine's 32-bit half (wine32:i386) is installed: then a 64-bit prefix runs 32-bit
# programs as 64-bit Windows does (WoW64).
wine_has_wow64() {
    dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'
}

# The Wine prefix the tests and the demo use, keyed by the Wine version and by whether it was
# made with the 32-bit half (a prefix made without it has no SysWOW64 and no 32-bit registry
# view of its own, and stays so).
wine_prefix() {
    local halves=""
    wine_has_wow64 && halves=-wow64
    echo "$PELLAMOR_CACHE/wine-$(wine_version)$halves/prefix"
}

# Whether this machine's kernel runs 32-bit x86 programs (machines of the same kind have
# differed: some have the kernel's 32-bit emulation switched off). Assembles and runs a tiny
# 32-bit program with the binutils every compiler brings; when it does not run, prints why.
runs_32bit_code() {
    local dir rc
    dir=$(mktemp -d)
    printf '.globl _start\n_start:\n movl $1, %%eax\n movl $42, %%ebx\n int $0x80\n' >"$dir/t.s"
    if ! as --32 "$dir/t.s" -o "$dir/t.o" 2>"$dir/err" ||
        ! ld -m elf_i386 "$dir/t.o" -o "$dir/t" 2>>"$dir/err"; then
        echo "no 32-bit test program could be built: $(head -n 1 "$dir/err")"
        rm -rf "$dir"
        return 1
    fi
    "$dir/t" 2>"$dir/err"
    rc=$?
    if [ "$rc" -ne 42 ]; then
        echo "the kernel does not run 32-bit programs (exit code $rc: $(head -n 1 "$dir/err"))"
        rm -rf "$dir"
        return 1
    fi
    rm -rf "$dir"
}

# PELLAMOR_WINEPREFIX replaces the project's prefix for one run (a throwaway copy).
wine_env() {
    export WINEPREFIX
    WINEPREFIX=${PELLAMOR_WINEPREFIX:-$(wine_prefix)}
    export WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    unset DISPLAY
}

# ---- benchmarks ----
# Every benchmark builds its programs in the one linux-release build (build/linux-release) and
# runs its two sides round by round (interleaved), so that load that comes and goes on the
# machine falls on both sides alike; its result line gives the median of the per-round ratios
# and their spread (print_rounds). Sizes and rounds come from the environment under the same
# names in every script (a positional argument, where a script takes one, wins):
#   PELLAMOR_BENCH_ROUNDS  rounds, each running every side once
#   PELLAMOR_BENCH_FILES   files of the generated tree or installation
#   PELLAMOR_BENCH_MIB     size of the file to hash
# Each script's header names the ones it reads and their defaults; scripts/bench-smoke.sh runs
# every benchmark once at a tiny size.

# The linux-release build with the given targets; prints nothing, except the configure or
# build output's tail when that fails.
build_release() {
    local out
    if ! out=$(cd "$PELLAMOR_ROOT" && cmake --preset linux-release 2>&1 &&
        cmake --build --preset linux-release --target "$@" 2>&1); then
        printf '%s\n' "$out" | tail -n 40 >&2
        log "release build of $* failed"
        return 1
    fi
}
release_dir() { echo "$PELLAMOR_ROOT/build/linux-release"; }

now() { date +%s.%N; }

# Runs the sides of a benchmark ROUNDS times, one run of each side per round, the order of the
# sides turned round every other round (so neither always runs first). PREPARE (":" for none)
# runs before each side, outside the measured time, with the side as its argument. Each SIDE is
# a command (a function of the script) whose output is discarded; a failing side stops the
# benchmark. Prints one line per round: the wall seconds of each side, in the order given.
#   interleaved ROUNDS PREPARE SIDE...
interleaved() {
    local rounds=$1 prepare=$2 round side start i
    shift 2
    local sides=("$@") order
    for round in $(seq "$rounds"); do
        local -A seconds=()
        if [ $((round % 2)) -eq 1 ]; then order=("${sides[@]}"); else
            order=()
            for ((i = ${#sides[@]} - 1; i >= 0; i--)); do order+=("${sides[$i]}"); done
        fi
        for side in "${order[@]}"; do
            $prepare "$side"
            start=$(now)
            if ! $side >/dev/null 2>&1; then
                echo "benchmark side '$side' failed in round $round" >&2
                return 1
            fi
            seconds[$side]=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.6f", b - a }')
        done
        local row=()
        for side in "${sides[@]}"; do row+=("${seconds[$side]}"); done
        echo "${row[*]}"
    done
}

# One result line from rounds (lines of seconds, one column per side, as interleaved and the
# benchmark programs print them): the median seconds of the work (column WORK, default 1) and
# of the reference (column REF, default 2), the median of the per-round ratios and their range:
#   WORK: X s vs REFERENCE Y s = R x (median of N rounds, LOx-HIx)
#   print_rounds WORK REFERENCE [WORK_COLUMN REF_COLUMN] <ROUNDS
print_rounds() {
    python3 -c '
import statistics, sys
work, reference, a, b = sys.argv[1], sys.argv[2], int(sys.argv[3]) - 1, int(sys.argv[4]) - 1
rows = [line.split() for line in sys.stdin if line.strip()]
if not rows:
    sys.exit("no rounds measured")
x = [float(r[a]) for r in rows]
y = [float(r[b]) for r in rows]
ratios = [p / q if q > 0 else float("inf") for p, q in zip(x, y)]
seconds = lambda t: "%.3f" % t if t >= 0.1 else "%.3g" % t
n = len(rows)
print("%s: %s s vs %s %s s = %.2fx (median of %d round%s, %.2fx-%.2fx)" % (
    work, seconds(statistics.median(x)), reference, seconds(statistics.median(y)),
    statistics.median(ratios), n, "" if n == 1 else "s", min(ratios), max(ratios)))
' "$1" "$2" "${3:-1}" "${4:-2}"
}

# A file count for a result line: "10k" for whole thousands, else the number.
count_label() {
    if [ "$1" -ge 1000 ] && [ $(($1 % 1000)) -eq 0 ]; then echo "$(($1 / 1000))k"; else echo "$1"; fi
}

# A tree of FILES small files (sizes 0..511 bytes) in folders of 100, two levels deep: the
# installation the removal benchmarks remove.
#   make_tree FOLDER FILES
make_tree() {
    python3 - "$1" "$2" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "pkg%02d" % (i // 1000), "set%02d" % (i // 100 % 10))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "file%05d.bin" % i), "wb") as f:
        f.write(b"x" * (i % 512))
PY
}
