#!/usr/bin/env bash
# Drives one interactive uninstall on an X display as a user with a keyboard would, for
# scripts/demo.sh --window without a display of its own: waits for the wizard, keeps a picture
# of the confirmation screen, presses Enter (the focused "Uninstall"), keeps pictures of the
# progress and end screens, presses Enter again ("Close") and waits for the program to end.
# Exit code: the program's.
#   demo-window-driver.sh <program> <picture folder>
set -uo pipefail
program=$1
shots=$2

(cd "$(dirname "$program")" && exec "./$(basename "$program")") &
pid=$!
window=$(timeout 30 xdotool search --sync --name 'Olvaren Pellamor Uninstall' | head -n 1)
if [ -z "$window" ]; then
    echo "the wizard did not appear" >&2
    kill "$pid" 2>/dev/null
    exit 1
fi
snap() { sleep 0.5 && import -window "$window" "$shots/$1.png"; }

xdotool windowactivate --sync "$window" 2>/dev/null || true
snap confirmation
xdotool key Return
# The progress screen stays at least 0.3 s; the removal of a small installation is quick.
sleep 0.1 && import -window "$window" "$shots/progress.png"
snap end
xdotool key Return
wait "$pid"
