#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test: formatting, native
# (GCC), AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer, libFuzzer targets, the
# Windows x64 build under wine64, and the Windows release build (compiled and linked only).
# Ends with one line "N passed, N failed" over all test runs.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

bash scripts/install-deps.sh || exit 1

passed=0
failed=0
failures=()
start=$(date +%s)

# Runs one CTest preset and adds its counts to the totals.
run_ctest() {
    local preset=$1
    local log
    log=$(mktemp)
    ctest --preset "$preset" 2>&1 | tee "$log"
    local rc=${PIPESTATUS[0]}
    local line
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$line" ]; then
        # A preset that selects no test (for example before any fuzz target exists).
        if [ "$rc" -eq 0 ] || grep -q 'No tests were found' "$log"; then
            rm -f "$log"
            return 0
        fi
        failed=$((failed + 1))
        failures+=("$preset: ctest did not finish")
    else
        local nfail total
        nfail=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
        passed=$((passed + total - nfail))
        failed=$((failed + nfail))
        [ "$nfail" -eq 0 ] || failures+=("$preset: $nfail failed")
    fi
    rm -f "$log"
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

step() {
    log "$1 ($(($(date +%s) - start)) s)"
}

# wxWidgets for Windows takes long to build the first time (cached afterwards): build it in
# the background while the native configurations build and test.
step "wxMSW (background, log in build/wxmsw.log)"
mkdir -p build
bash scripts/build-wxmsw.sh >build/wxmsw.log 2>&1 &
wxmsw_pid=$!

step "formatting"
if bash scripts/format.sh --check; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    failures+=("clang-format: files not formatted (run scripts/format.sh)")
fi

for preset in linux linux-asan linux-tsan; do
    step "$preset"
    build "$preset" && run_ctest "$preset"
done

step "linux-fuzz"
build linux-fuzz && run_ctest linux-fuzz

step "waiting for wxMSW"
if ! wait "$wxmsw_pid"; then
    failed=$((failed + 1))
    failures+=("wxMSW build failed (see build/wxmsw.log)")
fi

step "windows-x64 (tests under wine64)"
if build windows-x64; then
    prefix=$(bash scripts/wine-prefix.sh) || prefix=""
    if [ -z "$prefix" ]; then
        failed=$((failed + 1))
        failures+=("wine prefix could not be created")
    else
        wine_env
        # Keep one wineserver (and Wine's services) running for all tests, detached from our stdio.
        "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
        "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
        timeout 120 "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 || true
        trap '"$WINESERVER" -k </dev/null >/dev/null 2>&1 || true' EXIT
        run_ctest windows-x64
        "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    fi
fi

step "windows-release (i686 uninstaller, x86_64 driver installer)"
build windows-release && passed=$((passed + 1))

step "done"
for f in "${failures[@]}"; do
    echo "FAILED: $f"
done
echo "total time: $(($(date +%s) - start)) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
