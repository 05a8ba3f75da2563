#!/usr/bin/env bash
# The main job: installs what is missing, builds the uninstaller natively and runs its
# command-line handling on the given arguments (or on a sample command line), printing the
# resulting options.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target PellamorUninstaller >/dev/null
if [ $# -eq 0 ]; then
    set -- /silent /lang de --SystemName=Pellamor /pos=10,20 plain
fi
echo "\$ PellamorUninstaller $*"
build/linux/app/PellamorUninstaller "$@"
