#!/usr/bin/env bash
# Builds the two shipped executables, checks them, signs them and puts them into dist/ with a
# SHA256SUMS file:
#   PellamorUninstaller.exe   i686, the window and silent uninstaller
#   Installer.exe             x86_64, the windowless driver installer
#
#   bash scripts/release.sh [--build-dir DIR] [--out DIR]
#
# The build is reproducible: the same commit gives byte-identical unsigned executables in any
# build folder (kept in DIR/unsigned for comparison; a signature carries its own time).
#
# Signing (Authenticode, SHA-256, osslsigncode). A vendor names its certificate and key:
#   PELLAMOR_SIGN_CERT + PELLAMOR_SIGN_KEY   certificate (chain) and private key files, or
#   PELLAMOR_SIGN_PKCS12                     one PKCS#12 file instead of the two;
#   PELLAMOR_SIGN_PASSWORD_FILE              file holding the key's password (optional);
#   PELLAMOR_SIGN_CAFILE                     CA bundle the signatures are verified against
#                                            (default: the system's bundle);
#   PELLAMOR_SIGN_TIMESTAMP_URL              RFC 3161 time-stamp server (optional).
# Without them the files are signed with a throwaway test certificate made for this run, so that
# the signing path runs everywhere; such files are not for shipping.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

build=build/windows-release
out=dist
while [ $# -gt 0 ]; do
    case "$1" in
    --build-dir) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *)
        echo "usage: $0 [--build-dir DIR] [--out DIR]" >&2
        exit 2
        ;;
    esac
done

bash scripts/install-deps.sh
# The uninstaller needs the i686 toolkit only; the driver installer needs none.
bash scripts/build-wxmsw.sh i686 >/dev/null

# __DATE__ and __TIME__, should anything use them, follow the commit, not the clock.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH

log "building the release in $build"
cmake --preset windows-release -B "$build" >/dev/null
cmake --build "$build" --parallel "${PELLAMOR_JOBS:-$(nproc)}"

unsigned=$build/unsigned
rm -rf "$unsigned"
mkdir -p "$unsigned"
cp "$build/app/PellamorUninstaller.exe" "$build/installer-x64/Installer/Installer.exe" "$unsigned/"
programs=(PellamorUninstaller.exe Installer.exe)

echo "unsigned (compare these between builds):"
(cd "$unsigned" && sha256sum "${programs[@]}")

# Signing material: the vendor's, or a throwaway CA and code-signing certificate.
keys=$(mktemp -d)
trap 'rm -rf "$keys"' EXIT
sign_args=()
ca_file=${PELLAMOR_SIGN_CAFILE:-/etc/ssl/certs/ca-certificates.crt}
if [ -n "${PELLAMOR_SIGN_PKCS12:-}" ]; then
    sign_args=(-pkcs12 "$PELLAMOR_SIGN_PKCS12")
elif [ -n "${PELLAMOR_SIGN_CERT:-}" ] && [ -n "${PELLAMOR_SIGN_KEY:-}" ]; then
    sign_args=(-certs "$PELLAMOR_SIGN_CERT" -key "$PELLAMOR_SIGN_KEY")
else
    log "no signing certificate given: signing with a throwaway test certificate (not for shipping)"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Pellamor test CA" \
        -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign \
        -keyout "$keys/ca.key" -out "$keys/ca.pem" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=Pellamor test signer" \
        -keyout "$keys/signer.key" -out "$keys/signer.csr" 2>/dev/null
    printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature \
        extendedKeyUsage=codeSigning >"$keys/signer.ext"
    openssl x509 -req -in "$keys/signer.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" \
        -CAcreateserial -days 1 -extfile "$keys/signer.ext" -out "$keys/signer.pem" 2>/dev/null
    sign_args=(-certs "$keys/signer.pem" -key "$keys/signer.key")
    ca_file=$keys/ca.pem
fi
# The password travels in a file, never on a command line that other users can read.
[ -z "${PELLAMOR_SIGN_PASSWORD_FILE:-}" ] || sign_args+=(-readpass "$PELLAMOR_SIGN_PASSWORD_FILE")
[ -z "${PELLAMOR_SIGN_TIMESTAMP_URL:-}" ] || sign_args+=(-ts "$PELLAMOR_SIGN_TIMESTAMP_URL")

mkdir -p "$out"
for program in "${programs[@]}"; do
    rm -f "$out/$program"
    case "$program" in
    PellamorUninstaller.exe) description="Olvaren Pellamor Uninstaller" ;;
    *) description="Olvaren Pellamor Driver Installer" ;;
    esac
    log "signing $program"
    osslsigncode sign "${sign_args[@]}" -h sha256 -n "$description" \
        -in "$unsigned/$program" -out "$out/$program" >/dev/null
    osslsigncode verify -CAfile "$ca_file" -in "$out/$program" >"$keys/verify.log" 2>&1 || {
        cat "$keys/verify.log" >&2
        echo "signature of $program does not verify" >&2
        exit 1
    }
    signer=$(grep -m1 'Subject:' "$keys/verify.log" | sed 's/.*Subject: *//')
    echo "$program: signature verified (SHA-256, signer $signer)"
done
(cd "$out" && sha256sum "${programs[@]}" >SHA256SUMS)

log "checking the signed files in $out"
# No folder of this machine may be written into the files.
abs_build=$(cd "$build" && pwd)
/usr/bin/python3 scripts/check_release.py --signed \
    --forbid "$PELLAMOR_ROOT" --forbid "$abs_build" --forbid "$PELLAMOR_CACHE" \
    "$out/PellamorUninstaller.exe" "$out/Installer.exe" && checked=0 || checked=$?
echo "$out/SHA256SUMS:"
cat "$out/SHA256SUMS"
exit "$checked"
