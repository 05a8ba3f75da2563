#!/usr/bin/env bash
# Runs one command inside its own X session: a fresh Xvfb on a free display and an openbox
# window manager (activation, focus and iconizing need one). Used as the test launcher of the
# window tests, so that parallel tests never share a pointer or a focus.
#   x-session.sh [--scale N] [--screen-dpi D] command args...
# --scale N: GDK_SCALE and a screen N times 1280 × 1024; --screen-dpi D: a screen of 1280 × 1024
# times D/96 for a Wine run at that DPI (tests/gui/wine-gui.sh), GDK_SCALE stays 1.
# Environment: PELLAMOR_TEST_TIMEOUT (seconds, default 120) bounds the command.
set -uo pipefail

scale=1
if [ "${1:-}" = "--scale" ]; then
    scale=$2
    shift 2
fi
screen="$((1280 * scale))x$((1024 * scale))"
if [ "${1:-}" = "--screen-dpi" ]; then
    screen="$((1280 * $2 / 96))x$((1024 * $2 / 96))"
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--scale N] [--screen-dpi D] command args..." >&2; exit 2; }
# Listing the tests of an executable needs no display (CTest's discovery has a short time-out).
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 20 number <"$work/display"; then
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number" GDK_BACKEND=x11 GDK_SCALE=$scale NO_AT_BRIDGE=1
# Under the ASan preset: leaks of the toolkit's own libraries are not the program's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A private home for openbox's and GTK's settings.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$XDG_CONFIG_HOME"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Wait until the window manager owns the screen (at most 5 s).
if command -v xprop >/dev/null; then
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
else
    sleep 1
fi

timeout --kill-after=5 "${PELLAMOR_TEST_TIMEOUT:-120}" "$@"
status=$?
[ $status -eq 124 ] && echo "x-session.sh: time-out after ${PELLAMOR_TEST_TIMEOUT:-120} s" >&2
exit $status
