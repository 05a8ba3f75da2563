#!/usr/bin/env bash
# Runs a Windows window program under wine64 on the X display of the caller (x-session.sh):
# the project's Wine settings and prefix, stdio detached, bounded in time. The program runs in a
# desktop of its own (explorer /desktop): the shared wineserver's default desktop may belong to
# a run without a display, and then no window could be created. The exit code is explorer's,
# not the program's: callers read the program's output. PELLAMOR_WINEDEBUG (for example
# trace+msg) turns Wine's own tracing on while looking into a failure. PELLAMOR_WINE_FONTS
# (roboto, the default, or no-roboto) chooses the Windows machine's fonts (scripts/fonts.sh).
# PELLAMOR_WINE_DPI (96 by default) is the display's DPI for this run: the prefix's LogPixels,
# which Wine gives every program as the system's and each window's DPI; the desktop grows with
# it (1280 × 1024 at 96). The setting is the prefix's, so such a run must not share the
# wineserver with other runs (CTest runs them alone); it is set back to 96 when the run ends.
set -uo pipefail
display=${DISPLAY:?run inside x-session.sh}
. "$(dirname "$0")/../../scripts/lib.sh"
. "$(dirname "$0")/../../scripts/fonts.sh"
wine_env
wine_fonts_env || exit 2
[ -f "$WINEPREFIX/.pellamor-ready" ] || { echo "no Wine prefix $WINEPREFIX: run scripts/wine-prefix.sh" >&2; exit 2; }
export DISPLAY=$display WINEDEBUG=${PELLAMOR_WINEDEBUG:-$WINEDEBUG}
dpi=${PELLAMOR_WINE_DPI:-96}
set_dpi() {
    timeout 60 "$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        </dev/null >/dev/null 2>&1
}
if [ "$dpi" != 96 ]; then
    set_dpi "$dpi" || { echo "could not set LogPixels to $dpi" >&2; exit 2; }
    trap 'set_dpi 96' EXIT
fi
out=$(mktemp)
timeout -k 5 "${PELLAMOR_WINE_TIMEOUT:-100}" "$WINE64" explorer \
    "/desktop=pellamor-$$,$((1280 * dpi / 96))x$((1024 * dpi / 96))" "$@" </dev/null >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit $rc
