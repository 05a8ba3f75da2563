#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the project needs that are not installed yet.
# Idempotent: does nothing when everything is present.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

missing=()
for pkg in "${PELLAMOR_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
log "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
