#!/usr/bin/env bash
# Runs a command on a private X display: a fresh Xvfb with the openbox window manager (windows
# only become active or minimised where a window manager runs), GTK forced onto X11 so that the
# UI action simulator (XTest) reaches it. Both end with the command. A test listing needs no
# display and starts none.
#
#   with-display.sh <program> [arguments...]
set -uo pipefail
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# -displayfd picks a free display number and writes it once the server accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "with-display: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1

# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --config-file /dev/null --startup "touch $work/wm-ready" \
    </dev/null >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 200); do
    [ -e "$work/wm-ready" ] && break
    sleep 0.05
done

"$@"
