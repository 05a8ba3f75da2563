#!/usr/bin/env bash
# Creates the project's 64-bit Wine prefix in the cache when it is missing, and prints its path.
# Also installs a small timeout.exe stand-in (Wine's cmd has no "timeout" command) when given
# its path as the first argument.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
wine_env

if [ ! -f "$WINEPREFIX/.pellamor-ready" ]; then
    log "creating Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    timeout 300 "$WINE64" wineboot -i </dev/null >/dev/null 2>&1 || true
    timeout 300 "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    [ -f "$WINEPREFIX/system.reg" ] || { echo "Wine prefix creation failed" >&2; exit 1; }
    touch "$WINEPREFIX/.pellamor-ready"
fi
# Wine links the user's Desktop, Documents, ... to the real home folder; tests and the demo
# create and delete files there, so each becomes a plain folder of the prefix.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
        rm -f "$link"
        mkdir -p "$link"
    fi
done
# A 64-bit Windows keeps the 32-bit programs folder in the registry's 32-bit view, where the
# (32-bit) uninstaller reads it; the prefix's set-up cannot run its 32-bit pass, so it is
# written here.
if ! grep -q '^\[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\]' \
    "$WINEPREFIX/system.reg" || ! grep -q '"ProgramFilesDir"="C:\\\\Program Files (x86)"' \
    "$WINEPREFIX/system.reg"; then
    timeout 120 "$WINE64" reg add 'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion' \
        /v ProgramFilesDir /d 'C:\Program Files (x86)' /f </dev/null >/dev/null 2>&1 || true
    timeout 60 "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
fi
if [ $# -ge 1 ] && [ -f "$1" ]; then
    cp -f "$1" "$WINEPREFIX/drive_c/windows/system32/timeout.exe"
fi
echo "$WINEPREFIX"
