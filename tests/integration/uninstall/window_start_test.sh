#!/usr/bin/env bash
# Starts the uninstaller without /silent under a virtual display with a window manager, closes
# the wizard with Escape (a close request on the confirmation screen) and checks that it ends
# with 0, no crash and no sanitizer report: the single-instance guard must be released while the
# toolkit is still up, never by a static destructor. Nothing is installed in the sandbox, so a
# regression that removed something could only touch the sandbox. The window writes the log
# /log asks for: from the start to the cancelled run's exit code.
#   window_start_test.sh PROGRAM
set -uo pipefail
program=$(realpath "${1:?program}")
here=$(dirname "$(realpath "$0")")
box=$(mktemp -d /tmp/pellamor-window-XXXXXX)
trap 'rm -rf "$box"' EXIT
mkdir -p "$box/home" "$box/machine" "$box/install"
cp "$program" "$box/install/"
cd "$box" || exit 1
# In a sanitizer build: what Fontconfig caches until exit is not the program's leak. No
# accessibility bridge (as in the window tests): its session-bus connection lives until exit.
export LSAN_OPTIONS="suppressions=$here/toolkit-leaks.supp:print_suppressions=0" NO_AT_BRIDGE=1
cat >"$box/drive.sh" <<'DRIVE'
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
"$1" "$3" </dev/null >"$2" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Olvaren Pellamor Uninstall' |
    head -n 1)
if [ -n "$window" ]; then
    sleep 1
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Escape
else
    echo "the wizard did not appear" >>"$2"
fi
wait "$pid"
rc=$?
kill "$wm" 2>/dev/null
exit "$rc"
DRIVE
HOME=$box/home XDG_DATA_HOME=$box/home/.local/share XDG_CONFIG_HOME=$box/home/.config \
    XDG_DESKTOP_DIR=$box/home/Desktop PELLAMOR_MACHINE_ROOT=$box/machine GDK_BACKEND=x11 \
    timeout -k 5 120 xvfb-run -a -s '-screen 0 1024x768x24' \
    bash "$box/drive.sh" "$box/install/$(basename "$program")" "$box/out" "/log=$box/window.log" \
    </dev/null
rc=$?
cat "$box/out"
if [ "$rc" != 0 ]; then
    echo "FAIL: exit code $rc, expected 0"
    exit 1
fi
if grep -q "Sanitizer" "$box/out"; then
    echo "FAIL: sanitizer report"
    exit 1
fi
if [ ! -f "$box/install/$(basename "$program")" ]; then
    echo "FAIL: the cancelled wizard removed its own program"
    exit 1
fi
log=$(sed 's/^[0-9-]* [0-9:.]*Z //' "$box/window.log" 2>/dev/null)
for line in "Uninstaller 3.4.0 started: " "language: " \
    "delayed removal: not scheduled, the removal did not run to its end" "exit code 0"; do
    if ! grep -qF -- "$line" <<<"$log"; then
        printf 'FAIL: the log lacks "%s":\n%s\n' "$line" "$log"
        exit 1
    fi
done
if [ "$(tail -n 1 <<<"$log")" != "exit code 0" ]; then
    printf 'FAIL: the log does not end with the exit code:\n%s\n' "$log"
    exit 1
fi
echo "closed with Escape, ended with 0, no crash, the log written"
