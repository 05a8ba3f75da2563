#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: formatting, every
# native test under AddressSanitizer + UndefinedBehaviorSanitizer (GCC), the thread tests under
# ThreadSanitizer, libFuzzer targets, the Windows x64 build under wine64 (tests and the silent
# demo), every benchmark once at a tiny size (scripts/bench-smoke.sh), and the release: the two
# shipped executables built, checked, signed and verified (scripts/release.sh), built a second
# time and compared byte for byte, and the released Installer.exe run under wine64 with its pipe
# peer.
# The formatting stage also checks that every folder includes only the layers below it.
# Prints each stage's time; ends with one line "N passed, N skipped, N failed" over all test
# runs (a preset that runs no test, or skips all, counts as failed).
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

# Stage clock: each stage's wall time is printed when the next one starts, and all of them at
# the end, so that the log shows where a run's time goes.
stage_names=()
stage_times=()
stage_name=""
start=$(date +%s)
stage_start=$start
step() {
    local now
    now=$(date +%s)
    if [ -n "$stage_name" ]; then
        stage_names+=("$stage_name")
        stage_times+=($((now - stage_start)))
        log "$stage_name took $((now - stage_start)) s"
    fi
    stage_name=$1
    stage_start=$now
    [ "$1" = done ] || log "$1 (at $((now - start)) s)"
}

step "packages"
bash scripts/install-deps.sh || exit 1

passed=0
skipped=0
failed=0
failures=()

# Runs one CTest preset and adds its counts to the totals. A preset that runs no test fails:
# its tests vanished (a configuration that dropped them, a filter that selects nothing).
# Skipped tests count apart and are named.
run_ctest() {
    local preset=$1
    local log
    log=$(mktemp)
    ctest --preset "$preset" 2>&1 | tee "$log"
    local line
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$line" ]; then
        failed=$((failed + 1))
        if grep -q 'No tests were found' "$log"; then
            failures+=("$preset: no test ran")
        else
            failures+=("$preset: ctest did not finish")
        fi
    else
        local nfail total nskip
        nfail=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
        # CTest counts a skipped test among the passed ones and names it after the summary.
        nskip=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log")
        passed=$((passed + total - nfail - nskip))
        skipped=$((skipped + nskip))
        failed=$((failed + nfail))
        [ "$nfail" -eq 0 ] || failures+=("$preset: $nfail failed")
        if [ "$total" -eq "$nskip" ]; then
            failed=$((failed + 1))
            failures+=("$preset: no test ran (all $total skipped)")
        fi
    fi
    rm -f "$log"
}

# The Wine runner's lines (its summary, each skipped, failed or unmatched test) of every test of
# the last run of a preset, passing ones included: CTest shows only the failures' output, but
# keeps all of it in its log.
wine_summaries() {
    local log=build/$1/Testing/Temporary/LastTest.log
    [ -f "$log" ] || return 0
    echo "Wine runs of $1:"
    awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
         /^wine-gtest: / { print "  " name ": " substr($0, 13) }' "$log"
}

# Configures and builds one preset; a failure counts as one failed check.
build() {
    local preset=$1
    log "configure + build $preset"
    if cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; then
        return 0
    fi
    failed=$((failed + 1))
    failures+=("$preset: build failed")
    return 1
}

# Counts one check: pass when the command succeeds.
check() {
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        failures+=("$name")
    fi
}

# The shipped uninstaller is 32-bit. Where the kernel runs 32-bit programs (and so Wine's 32-bit
# half is installed), its tests run on the i686 build under Wine's WoW64 and only the driver
# installer is built for x86_64; elsewhere the x86_64 build of both stands in.
wow64=""
if reason_32bit=$(runs_32bit_code) && wine_has_wow64; then
    wow64=1
    toolkits=(i686)
else
    [ -n "$reason_32bit" ] || reason_32bit="Wine's 32-bit half (wine32:i386) is not installed"
    toolkits=(x86_64 i686)
fi

# wxWidgets for Windows takes long to build the first time (cached afterwards). It builds in
# the background: the i686 one serves the 32-bit tests and the release; the x86_64 one is built
# (first) only where the x86_64 build stands in for the 32-bit tests. The driver installer needs
# neither. Each architecture's exit code lands in build/wxmsw-<arch>.rc.
mkdir -p build
rm -f build/wxmsw-*.rc build/wxmsw-*.time
(
    for arch in "${toolkits[@]}"; do
        t0=$(date +%s)
        bash scripts/build-wxmsw.sh "$arch" >"build/wxmsw-$arch.log" 2>&1
        rc=$?
        echo "$(($(date +%s) - t0)) s (from $((t0 - start)) s)" >"build/wxmsw-$arch.time"
        echo $rc >"build/wxmsw-$arch.rc"
    done
) &
wxmsw_pid=$!
release_pid=""
trap 'kill "$wxmsw_pid" $release_pid 2>/dev/null || true' EXIT

toolkit_ready() { [ -f "build/wxmsw-$1.rc" ]; }
# Waits for one architecture's toolkit; false (and counted) when its build failed.
wait_toolkit() {
    while ! toolkit_ready "$1"; do
        kill -0 "$wxmsw_pid" 2>/dev/null || break
        sleep 5
    done
    if [ "$(cat "build/wxmsw-$1.rc" 2>/dev/null)" != 0 ]; then
        failed=$((failed + 1))
        failures+=("wxMSW $1 build failed (see build/wxmsw-$1.log)")
        return 1
    fi
}

wine_started=""
# One wineserver (and Wine's services) for all Wine runs, detached from our stdio.
start_wine() {
    [ "$wine_started" != failed ] || return 1
    [ -z "$wine_started" ] || return 0
    local prefix
    prefix=$(bash scripts/wine-prefix.sh) || prefix=""
    if [ -z "$prefix" ]; then
        failed=$((failed + 1))
        failures+=("wine prefix could not be created")
        wine_started=failed
        return 1
    fi
    wine_env
    log "Wine: $("$WINE64" --version 2>/dev/null </dev/null) (package $(wine_version))"
    "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
    timeout 120 "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 || true
    trap '"$WINESERVER" -k </dev/null >/dev/null 2>&1 || true; kill "$wxmsw_pid" $release_pid 2>/dev/null || true' EXIT
    wine_started=1
}

stage_format() {
    step "formatting"
    check "clang-format: files not formatted (run scripts/format.sh)" bash scripts/format.sh --check
    check "includes against the layers (scripts/check_includes.py)" python3 scripts/check_includes.py
}

stage_fuzz() {
    step "linux-fuzz"
    build linux-fuzz && run_ctest linux-fuzz
}

# The silent demo under Wine runs what ships: the signed 32-bit exe from dist/ when the release
# made it (else the i686 build; the x86_64 build where no 32-bit code runs).
demo_wine() { bash scripts/demo.sh --wine >build/demo-wine.log 2>&1; }
stage_demo_wine() {
    start_wine || return 0
    step "silent uninstall demo under Wine ($(demo_program_kind))"
    check "demo.sh --wine failed (see build/demo-wine.log)" demo_wine
}
demo_program_kind() {
    if [ -z "$wow64" ]; then
        echo "x86_64 build under wine64"
    elif [ -f dist/PellamorUninstaller.exe ]; then
        echo "the signed 32-bit release under WoW64"
    else
        echo "the i686 build under WoW64"
    fi
}

# Where no 32-bit code runs: both programs' x86_64 build, every Windows test under wine64.
windows_x64_built=""
stage_windows_x64() {
    step "waiting for wxMSW x86_64"
    wait_toolkit x86_64 || return 0
    step "windows-x64 (tests under wine64)"
    build windows-x64 || return 0
    windows_x64_built=build/windows-x64
    start_wine || return 0
    run_ctest windows-x64
    wine_summaries windows-x64
}

# The driver installer ships as x86_64: its tests under wine64 (no toolkit needed).
stage_windows_x64_installer() {
    step "windows-x64-installer (driver installer tests under wine64)"
    build windows-x64-installer || return 0
    windows_x64_built=build/windows-x64-installer
    start_wine || return 0
    run_ctest windows-x64-installer
    wine_summaries windows-x64-installer
}

# The uninstaller as it ships, 32-bit: every uninstaller test under Wine's WoW64.
stage_windows_x86() {
    step "waiting for wxMSW i686"
    wait_toolkit i686 || return 0
    start_release_builds
    step "windows-x86 (32-bit uninstaller tests under WoW64)"
    build windows-x86 || return 0
    start_wine || return 0
    run_ctest windows-x86
    wine_summaries windows-x86
}

# Builds the release a second time in another folder, without the compiler cache, and compares
# the unsigned executables with those of the first build.
release_again() {
    local again=build/windows-release-again
    rm -rf "$again"
    CCACHE_DISABLE=1 bash scripts/release.sh --build-dir "$again" --out "$again/dist" \
        >build/release-again.log 2>&1 || { echo "second release build failed" >&2; return 1; }
    local program
    for program in PellamorUninstaller.exe Installer.exe; do
        cmp "build/windows-release/unsigned/$program" "$again/unsigned/$program" || return 1
    done
    echo "both unsigned executables are byte-identical in the two builds"
}

# The released Installer.exe, served by the Windows pipe peer of the x64 build: a request for a
# digest that no INF has gives the report of result 100 and exit code 0.
release_installer_under_wine() {
    local peer=$windows_x64_built/tests/support/installer/installer_pipe_peer.exe
    bash scripts/wine-run.sh "$peer" "$PWD/dist/Installer.exe" 'tempDir=C:\windows\inf' \
        hardwareId=X infPath=a.inf infSha1=0000000000000000000000000000000000000000 \
        >build/release-installer.log 2>&1
    tr -d '\r' <build/release-installer.log
    tr -d '\r' <build/release-installer.log |
        grep -qz 'systemErrorCode=0.errorCode=100.needRebootAfterDriversInstall=0.exit code 0'
}

# The native release build of the uninstaller (built by the benchmarks) loads no web engine:
# the program links the uninstall flow only. Only a release build tells: under the sanitizers
# the linker keeps every library it is given.
no_web_engine() {
    local needed
    needed=$(readelf -d build/linux-release/app/PellamorUninstaller | grep NEEDED) || return 1
    echo "$needed"
    ! grep -qiE 'webview|webkit' <<<"$needed"
}

# Every benchmark builds and runs (tiny sizes, figures not judged); its output is in
# build/bench-smoke.log.
stage_bench_smoke() {
    step "benchmarks at a tiny size"
    check "a benchmark no longer builds or runs (see build/bench-smoke.log)" \
        bash scripts/bench-smoke.sh
    check "the release build of PellamorUninstaller loads a web engine" no_web_engine
}

# The two release builds need only the i686 toolkit and no Wine: they start in the background at
# the lowest priority as soon as the toolkit is ready, so that they take the cores the Wine tests
# leave idle, and the release stage collects them. Each one's output and time go to build/.
# Once the release stage waits for them they get back the normal priority (raise_priority): at
# the lowest, any other load on the machine would starve them while CI has nothing else to run.
start_release_builds() {
    [ -z "$release_pid" ] || return 0
    rm -f build/release.rc build/release-again.rc
    (
        renice -n 19 "$BASHPID" >/dev/null
        t0=$(date +%s)
        bash scripts/release.sh >build/release.out 2>&1
        echo $? >build/release.rc
        echo $(($(date +%s) - t0)) >build/release.time
        t0=$(date +%s)
        release_again >build/release-again.out 2>&1
        echo $? >build/release-again.rc
        echo $(($(date +%s) - t0)) >build/release-again.time
    ) </dev/null &
    release_pid=$!
}

# Gives a process and everything it has started the normal priority again: each process before
# its children, so that a child started meanwhile inherits the normal priority. Raising a
# priority needs root (CI's case); elsewhere the builds keep the lowest.
raise_priority() {
    renice -n 0 -p "$1" >/dev/null 2>&1 || return 0
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        raise_priority "$child"
    done
}

# Passes when the background step's exit code, written to build/<name>.rc, is 0; shows its output.
background_step_passed() {
    echo "(in the background: $(cat "build/$1.time" 2>/dev/null || echo '?') s)"
    cat "build/$1.out"
    [ "$(cat "build/$1.rc" 2>/dev/null)" = 0 ]
}

# The shipped files: built, checked, signed and verified by release.sh; built again and compared;
# Installer.exe of the release run under wine64 with its pipe peer.
stage_release() {
    step "waiting for wxMSW i686"
    wait_toolkit i686 || return 0
    start_release_builds
    step "release (build, check, sign, verify; waiting for the background builds)"
    raise_priority "$release_pid"
    wait "$release_pid"
    release_pid=""
    check "release.sh failed" background_step_passed release
    check "release not reproducible (see build/release-again.log)" \
        background_step_passed release-again
    if [ -n "$windows_x64_built" ] && [ -f dist/Installer.exe ] && start_wine; then
        step "release Installer.exe under wine64 with its pipe peer"
        check "release Installer.exe did not answer its pipe peer as expected" \
            release_installer_under_wine
    fi
}

stage_format
# The plain `linux` preset runs the same tests as `linux-asan`, without its checks: left out,
# the machine's time goes to the toolkit builds in the background instead.
for preset in linux-asan linux-tsan; do
    step "$preset"
    build "$preset" && run_ctest "$preset"
done
if [ -n "$wow64" ]; then
    log "32-bit programs run here: the uninstaller's tests run on its i686 build under WoW64"
    # Stages that need no toolkit fill the wait for the i686 one; the rest follow it.
    fillers=(stage_fuzz stage_windows_x64_installer stage_bench_smoke)
    while [ ${#fillers[@]} -gt 0 ] && ! toolkit_ready i686; do
        "${fillers[0]}"
        fillers=("${fillers[@]:1}")
    done
    stage_windows_x86
    for filler in "${fillers[@]}"; do
        "$filler"
    done
else
    log "32-bit programs: not run here ($reason_32bit); the x86_64 build's runs stand in"
    # The fuzzers wait for nothing: they fill the time until the x86_64 toolkit is ready.
    if toolkit_ready x86_64; then
        stage_windows_x64
        stage_fuzz
    else
        stage_fuzz
        stage_windows_x64
    fi
    # Needs nothing of the Windows toolkits: on a fresh machine it fills the wait for the i686 one.
    stage_bench_smoke
fi
stage_release
stage_demo_wine
[ "$wine_started" != 1 ] || "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true

step "done"
echo "stage times:"
for i in "${!stage_names[@]}"; do
    printf '  %6d s  %s\n' "${stage_times[$i]}" "${stage_names[$i]}"
done
if [ -z "$wow64" ]; then
    echo "  32-bit programs: not run ($reason_32bit); the x86_64 build's runs stood in"
fi
for arch in "${toolkits[@]}"; do
    echo "  background: wxMSW $arch $(cat "build/wxmsw-$arch.time" 2>/dev/null || echo '(not run)')"
done
for f in "${failures[@]}"; do
    echo "FAILED: $f"
done
echo "total time: $(($(date +%s) - start)) s"
echo "$passed passed, $skipped skipped, $failed failed"
[ "$failed" -eq 0 ]
