#!/usr/bin/env bash
# Runs a Windows window program under wine64 on the X display of the caller (x-session.sh):
# the project's Wine settings and prefix, stdio detached, bounded in time.
set -uo pipefail
display=${DISPLAY:?run inside x-session.sh}
. "$(dirname "$0")/../../scripts/lib.sh"
wine_env
export DISPLAY=$display
out=$(mktemp)
timeout -k 5 "${PELLAMOR_WINE_TIMEOUT:-100}" "$WINE64" "$@" </dev/null >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit $rc
