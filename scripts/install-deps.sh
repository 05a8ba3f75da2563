#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the project needs that are not installed yet.
# Idempotent: does nothing when everything is present.
# Where the kernel runs 32-bit programs, also Wine's 32-bit half (wine32:i386, with the i386
# architecture added), so that the shipped 32-bit uninstaller runs under Wine as on 64-bit
# Windows; apt may then upgrade some amd64 libraries to the versions of their i386 twins.
# Elsewhere it says why it leaves that out (the x86_64 build's runs stand in).
set -euo pipefail
. "$(dirname "$0")/lib.sh"

wanted=("${PELLAMOR_PACKAGES[@]}" "$@")
if reason=$(runs_32bit_code); then
    wanted+=(wine32:i386)
else
    log "32-bit programs: not run here ($reason); wine32 is not installed"
fi

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
log "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
