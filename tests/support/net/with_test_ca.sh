#!/usr/bin/env bash
# Runs a command with a throwaway test CA trusted by the system's certificate store, for that
# command only: in a private mount namespace, a copy of /etc/ssl/certs with the CA added is
# mounted over the real folder (libcurl and Wine read the store from there). The machine's
# store never changes, and the mount goes with the namespace.
#   with_test_ca.sh CA.pem COMMAND [ARGUMENT...]
set -uo pipefail
ca=$(realpath "${1:?CA certificate}")
shift
if [ -z "${PELLAMOR_TEST_CA_INSIDE:-}" ]; then
    flags=(--mount --propagation private)
    if [ "$(id -u)" != 0 ]; then
        flags=(--user --map-root-user "${flags[@]}")
    fi
    PELLAMOR_TEST_CA_INSIDE=1 exec unshare "${flags[@]}" bash "$0" "$ca" "$@"
fi
unset PELLAMOR_TEST_CA_INSIDE
store=$(mktemp -d)
cp -dR /etc/ssl/certs/. "$store/"
cat "$ca" >>"$store/ca-certificates.crt"
cp "$ca" "$store/pellamor-test-ca.pem"
ln -sf pellamor-test-ca.pem "$store/$(openssl x509 -hash -noout -in "$ca").0"
mount --bind "$store" /etc/ssl/certs || { echo "cannot mount the test store" >&2; exit 1; }
"$@"
rc=$?
umount /etc/ssl/certs
rm -rf "$store"
exit $rc
