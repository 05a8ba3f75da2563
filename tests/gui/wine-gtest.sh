#!/usr/bin/env bash
# Runs a GoogleTest executable under wine64 and decides the result from the report the
# executable writes, not from its exit code (Wine's explorer does not pass it on) or from lines
# of its output (they read the same when nothing ran):
#   wine-gtest.sh [--console] program.exe [gtest arguments...]
# Window tests run through wine-gui.sh, inside the X session of x-session.sh; with --console the
# program runs without a display through scripts/wine-run.sh (the tests without windows).
# Fails when the report is missing (the program did not reach the end of its run), when a test
# failed, when no test passed, or when a pattern of --gtest_filter matches no test (a renamed or
# parameterised test would otherwise drop out of the run unnoticed; the patterns after "-"
# exclude tests and are not checked). Skipped tests are named (GoogleTest prints their reasons),
# and a run that skipped any and failed none exits with 77, which CTest shows as skipped
# (SKIP_RETURN_CODE). Prints a summary line
#   wine-gtest: N passed, N skipped, N failed (N clicks tried again)
# where the clicks tried again are the presses that the click helper saw lost under Wine.
set -uo pipefail
console=""
if [ "${1:-}" = --console ]; then
    console=1
    shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--console] program.exe [gtest arguments...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "$console" ]; then
    run=("$here/../../scripts/wine-run.sh")
else
    run=("$here/wine-gui.sh")
fi
"${run[@]}" "$@" "--gtest_output=json:Z:$work/report.json" 2>&1 | tee "$work/output"
retries=$(grep -c '^user::Click: ' "$work/output")
filter=""
for argument in "$@"; do
    case $argument in
    --gtest_filter=*) filter=${argument#--gtest_filter=} ;;
    esac
done
python3 - "$work/report.json" "$retries" "$console" "$filter" <<'EOF'
import fnmatch
import json
import sys

path, retries, console, gtest_filter = sys.argv[1:]
try:
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
except (OSError, ValueError) as e:
    print(f"wine-gtest: no report from the program ({e}): it did not finish its run")
    sys.exit(1)
passed = skipped = failed = 0
names = []
for suite in report.get("testsuites", []):
    for case in suite.get("testsuite", []):
        name = f"{suite['name']}.{case['name']}"
        names.append(name)
        if case.get("failures"):
            failed += 1
            print(f"wine-gtest: FAILED {name}")
        elif case.get("result") == "SKIPPED":
            skipped += 1
            print(f"wine-gtest: skipped {name} (its reason is printed above)")
        elif case.get("result") == "SUPPRESSED":
            skipped += 1
            print(f"wine-gtest: disabled {name}")
        elif case.get("status") == "RUN" and case.get("result") == "COMPLETED":
            passed += 1
        else:
            failed += 1
            print(f"wine-gtest: did not run {name}")
# The report holds exactly the tests the filter selected: each pattern that selects tests must
# find one of them (GoogleTest's "*" and "?" are fnmatch's).
unmatched = [p for p in gtest_filter.split("-", 1)[0].split(":")
             if p and not any(fnmatch.fnmatchcase(n, p) for n in names)]
for pattern in unmatched:
    print(f"wine-gtest: the pattern {pattern} matches no test")
clicks = "" if console else f" ({retries} clicks tried again)"
print(f"wine-gtest: {passed} passed, {skipped} skipped, {failed} failed{clicks}")
if passed == 0:
    print("wine-gtest: no test ran")
if failed or unmatched or passed == 0:
    sys.exit(1)
sys.exit(77 if skipped else 0)
EOF
