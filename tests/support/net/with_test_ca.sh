#!/usr/bin/env bash
# Runs a command with a throwaway test CA trusted by the system's certificate store, for that
# command only: in a private mount namespace, a copy of /etc/ssl/certs with the CA added is
# mounted over the real folder (libcurl and Wine read the store from there). The machine's
# store never changes, and the mount goes with the namespace.
#   with_test_ca.sh [--wine] CA.pem COMMAND [ARGUMENT...]
# Wine keeps the roots it has read for as long as its wineserver runs (and may store them in
# the prefix), so with --wine the command gets a throwaway copy of the project's prefix
# (PELLAMOR_WINEPREFIX, which scripts/wine-run.sh uses) and its own wineserver; the copy goes
# afterwards and the shared prefix never sees the test CA.
set -uo pipefail
wine=""
if [ "${1:-}" = --wine ]; then
    wine=--wine
    shift
fi
ca=$(realpath "${1:?CA certificate}")
shift
if [ -z "${PELLAMOR_TEST_CA_INSIDE:-}" ]; then
    flags=(--mount --propagation private)
    if [ "$(id -u)" != 0 ]; then
        flags=(--user --map-root-user "${flags[@]}")
    fi
    PELLAMOR_TEST_CA_INSIDE=1 exec unshare "${flags[@]}" bash "$0" $wine "$ca" "$@"
fi
unset PELLAMOR_TEST_CA_INSIDE
store=$(mktemp -d)
cp -dR /etc/ssl/certs/. "$store/"
cat "$ca" >>"$store/ca-certificates.crt"
cp "$ca" "$store/pellamor-test-ca.pem"
ln -sf pellamor-test-ca.pem "$store/$(openssl x509 -hash -noout -in "$ca").0"
mount --bind "$store" /etc/ssl/certs || { echo "cannot mount the test store" >&2; exit 1; }
if [ -n "$wine" ]; then
    . "$(dirname "$(realpath "$0")")/../../../scripts/lib.sh"
    export PELLAMOR_WINEPREFIX=$store/prefix
    cp -a "$(wine_prefix)" "$PELLAMOR_WINEPREFIX"
fi
"$@"
rc=$?
if [ -n "$wine" ]; then
    WINEPREFIX=$PELLAMOR_WINEPREFIX timeout 60 "$WINESERVER" -k >/dev/null 2>&1 || true
    WINEPREFIX=$PELLAMOR_WINEPREFIX timeout 60 "$WINESERVER" -w >/dev/null 2>&1 || true
fi
umount /etc/ssl/certs
rm -rf "$store"
exit $rc
