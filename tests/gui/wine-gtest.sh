#!/usr/bin/env bash
# Runs a GoogleTest executable of window tests under wine64 (through wine-gui.sh, inside the
# X session of x-session.sh) and decides the result from the report the executable writes, not
# from its exit code (Wine's explorer does not pass it on) or from lines of its output (they
# read the same when nothing ran):
#   wine-gtest.sh program.exe [gtest arguments...]
# Passes only when the report exists (the program reached the end of its run), at least one
# test ran, and none failed. Skipped tests are listed (GoogleTest prints their reasons). Prints a summary line
#   wine-gtest: N passed, N skipped, N failed (N clicks tried again)
# where the clicks tried again are the presses that the click helper saw lost under Wine.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 program.exe [gtest arguments...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/wine-gui.sh" "$@" "--gtest_output=json:Z:$work/report.json" 2>&1 | tee "$work/output"
retries=$(grep -c '^user::Click: ' "$work/output")
python3 - "$work/report.json" "$retries" <<'EOF'
import json
import sys

path, retries = sys.argv[1], sys.argv[2]
try:
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
except (OSError, ValueError) as e:
    print(f"wine-gtest: no report from the program ({e}): it did not finish its run")
    sys.exit(1)
passed = skipped = failed = 0
for suite in report.get("testsuites", []):
    for case in suite.get("testsuite", []):
        name = f"{suite['name']}.{case['name']}"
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
print(f"wine-gtest: {passed} passed, {skipped} skipped, {failed} failed "
      f"({retries} clicks tried again)")
if passed == 0:
    print("wine-gtest: no test ran")
sys.exit(0 if passed > 0 and failed == 0 else 1)
EOF
