#!/usr/bin/env bash
# Starts the uninstaller without /silent under a virtual display and checks that it ends with
# the code of a start-up that returns false (-1, 255 here) and no crash: the single-instance
# guard must be released while the toolkit is still up.
#   window_start_test.sh PROGRAM
# (While the window code is missing, a run with a window ends after start-up; once the window
# exists, this test has to close it.)
set -uo pipefail
program=$(realpath "${1:?program}")
here=$(dirname "$(realpath "$0")")
box=$(mktemp -d /tmp/pellamor-window-XXXXXX)
trap 'rm -rf "$box"' EXIT
mkdir -p "$box/home" "$box/machine"
cd "$box" || exit 1
# In a sanitizer build: what GTK and D-Bus keep until exit is not the program's leak.
export LSAN_OPTIONS="suppressions=$here/toolkit-leaks.supp:print_suppressions=0"
HOME=$box/home XDG_DATA_HOME=$box/home/.local/share XDG_CONFIG_HOME=$box/home/.config \
    XDG_DESKTOP_DIR=$box/home/Desktop PELLAMOR_MACHINE_ROOT=$box/machine GDK_BACKEND=x11 \
    timeout -k 5 120 xvfb-run -a "$program" </dev/null >"$box/out" 2>&1
rc=$?
cat "$box/out"
if [ "$rc" != 255 ]; then
    echo "FAIL: exit code $rc, expected 255 (-1)"
    exit 1
fi
if grep -q "Sanitizer" "$box/out"; then
    echo "FAIL: sanitizer report"
    exit 1
fi
# The guard's lock file lives in HOME and goes with the guard.
if [ -n "$(ls -A "$box/home")" ]; then
    echo "FAIL: left in HOME: $(ls -A "$box/home")"
    exit 1
fi
echo "ended with -1, no crash"
