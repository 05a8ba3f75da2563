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
# prints its result with print_ratio. Sizes and rounds come from the environment under the same
# names in every script (a positional argument, where a script takes one, wins):
#   PELLAMOR_BENCH_ROUNDS  measured runs of each side (best or median of them)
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

# Best wall time in seconds of N runs of a command (output discarded); PREPARE (a command,
# ":" for none) runs before each run, outside the measured time.
#   best_of N PREPARE COMMAND [ARGUMENT...]
best_of() {
    local runs=$1 prepare=$2 best="" start t
    shift 2
    for _ in $(seq "$runs"); do
        $prepare
        start=$(now)
        "$@" >/dev/null 2>&1
        t=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.6f", b - a }')
        best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
    done
    echo "$best"
}

# One result line: "WORK: X s vs REFERENCE Y s = R x".
#   print_ratio WORK SECONDS REFERENCE SECONDS
print_ratio() {
    awk -v w="$1" -v x="$2" -v r="$3" -v y="$4" \
        'BEGIN { printf "%s: %.3f s vs %s %.3f s = %.2fx\n", w, x, r, y, (y > 0 ? x / y : 0) }'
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
