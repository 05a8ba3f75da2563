#!/usr/bin/env bash
# Runs one Windows program under wine64 for CTest and the scripts: stdio detached from the
# caller (Wine's service processes would otherwise hold the caller's pipes open), bounded in
# time, output copied to our stdout afterwards. Exit code: the program's.
set -uo pipefail
. "$(dirname "$0")/lib.sh"
wine_env
out=$(mktemp)
timeout -k 5 "${PELLAMOR_WINE_TIMEOUT:-280}" "$WINE64" "$@" </dev/null >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit $rc
