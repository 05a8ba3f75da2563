#!/usr/bin/env bash
# A file of the installation that another program holds open, with the Windows build under
# wine64, in a prefix of this test's own with its own wineserver (a restart acts on the whole
# prefix). Another program of the installation folder runs (not the product: its image cannot
# be deleted, access denied), and the uninstaller is started through the folder's short (8.3)
# name. The silent run finishes: everything else is gone; the held file, the running program,
# their folders and the installation folder are in the session manager's pending operations in
# their long form, and each is named on standard error. After the holder and the program end and
# Wine restarts (wineboot -r), they are gone too. A held file of another product is never
# touched. The run's log (/log) names each path left to the restart with its system error.
#   held_file_wine_test.sh UNINSTALLER.exe FILE_HOLDER.exe TIMEOUT.exe
set -euo pipefail
cd "$(dirname "$0")/../../.."
. scripts/lib.sh
program=$1 holder=$2 timeout_exe=$3

base=$(bash scripts/wine-prefix.sh "$timeout_exe")
work=$(mktemp -d /tmp/pellamor-held-XXXXXX)
export PELLAMOR_WINEPREFIX=$work/prefix
wine_env
cleanup() {
    timeout 60 "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
cp -a "$base" "$WINEPREFIX"

failures=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}
wine_call() { timeout 120 "$WINE64" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
exists() { [ -e "$1" ]; }
missing() { [ ! -e "$1" ]; }
key_missing() { ! wine_call reg query "HKCU\\$1" | grep -q .; }

drive=$WINEPREFIX/drive_c
install=$drive/Program\ Files/Pellamor
other=$drive/Program\ Files/Other
user_dir=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
data=$user_dir/AppData/Local/Olvaren/Pellamor
mkdir -p "$install/sub" "$install/tools" "$other" "$data"
cp "$holder" "$install/tools/helper.exe"
cp "$program" "$install/PellamorUninstaller.exe"
printf 'MZ product\n' >"$install/pellamor.exe"
printf 'held\n' >"$install/sub/locked.dll"
printf 'free\n' >"$install/sub/free.dll"
printf 'readme\n' >"$install/readme.txt"
printf 'shared\n' >"$other/shared.dll"
printf 'state\n' >"$data/state.dat"
"$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
wine_call reg add 'HKCU\SOFTWARE\Olvaren\Pellamor' /v version /d 3.4.0 /f >/dev/null
wine_call reg add 'HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Pellamor' \
    /v DisplayName /d Pellamor /f >/dev/null

# The holder keeps the product's file and another product's file open.
cp "$holder" "$work/holder.exe"
release='C:\held-release'
timeout 600 "$WINE64" "$work/holder.exe" "$release" 'C:\Program Files\Pellamor\sub\locked.dll' \
    'C:\Program Files\Other\shared.dll' </dev/null >/dev/null 2>&1 &
holder_pid=$!
for _ in $(seq 300); do
    [ -e "$drive/held-release.ready" ] && break
    sleep 0.1
done
check "the holder holds both files" exists "$drive/held-release.ready"

# Another program of the installation folder runs: a second holder, which holds a file outside
# the folder and says when it runs.
printf 'data\n' >"$drive/helper-data.txt"
timeout 600 "$WINE64" 'C:\Program Files\Pellamor\tools\helper.exe' 'C:\helper-release' \
    'C:\helper-data.txt' </dev/null >/dev/null 2>&1 &
helper_pid=$!
for _ in $(seq 300); do
    [ -e "$drive/helper-release.ready" ] && break
    sleep 0.1
done
check "the folder's other program runs" exists "$drive/helper-release.ready"

# The program starts through the short name of "Program Files", which GetModuleFileNameW keeps.
short=$(wine_call "$work/holder.exe" /short 'C:\Program Files' | tail -n 1)
echo "== the short form of C:\Program Files: $short"
check "Program Files has a short name" test -n "$short" -a "$short" != 'C:\Program Files'

set +e
(cd "$install" && timeout 120 "$WINE64" "$short\\Pellamor\\PellamorUninstaller.exe" \
    /silent '/log=C:\held-run.log' </dev/null >"$work/out.txt" 2>"$work/err.txt")
rc=$?
set -e
tr -d '\r' <"$work/err.txt" | grep -v '^wine: ' >"$work/told.txt" || true
echo "== the silent run: exit code $rc, standard error:"
cat "$work/told.txt"
# Named as the run met them: through the short name the program was started with (the x86_64
# build), or in the long form, which Wine's WoW64 gives the 32-bit program as its own path; one
# form for all.
# The subfolders in the listing's order, the installation folder last.
met=$short
grep -qF "\"C:\\Program Files\\Pellamor" "$work/told.txt" && met='C:\Program Files'
expected=$(printf '"%s" will be removed at the next restart\n' \
    "$met\\Pellamor\\sub\\locked.dll" "$met\\Pellamor\\sub" \
    "$met\\Pellamor\\tools\\helper.exe" "$met\\Pellamor\\tools" | sort)
check "the run counts as an uninstall (exit code of a finished silent run)" test "$rc" = 255
check "one line per path left to the restart" \
    test "$(head -n -1 "$work/told.txt" | sort)" = "$expected"
check "the installation folder is left to the restart last" test "$(tail -n 1 "$work/told.txt")" \
    = "\"$met\\Pellamor\" will be removed at the next restart"
before() { # before FILE_LINE FOLDER_LINE: the first comes first in the told lines
    [ "$(grep -nF "$1" "$work/told.txt" | cut -d: -f1)" -lt \
        "$(grep -nF "$2" "$work/told.txt" | cut -d: -f1)" ]
}
# The log: the same paths, the held file with its sharing violation (32), the running program
# with access denied (5), the installation folder last, then the run's end.
tr -d '\r' <"$drive/held-run.log" | sed 's/^[0-9-]* [0-9:.]*Z //' >"$work/log.txt"
echo "== the run's log:"
cat "$work/log.txt"
left='removal: left to the next restart: '
logged_start() { # a line of the log begins with the text
    local line
    while IFS= read -r line; do [[ $line == "$1"* ]] && return 0; done <"$work/log.txt"
    return 1
}
check "the log names the held file with error 32" \
    logged_start "$left\"$met\\Pellamor\\sub\\locked.dll\" (system error 32: "
check "the log names the running program with error 5" \
    logged_start "$left\"$met\\Pellamor\\tools\\helper.exe\" (system error 5: "
check "the log names the installation folder last" test \
    "$(grep -F "$left" "$work/log.txt" | tail -n 1)" = \
    "$left\"$met\\Pellamor\" (it keeps what is left to the restart)"
check "the log ends with the run's exit code" test "$(tail -n 1 "$work/log.txt")" = 'exit code -1'
check "every line of the log has its time stamp" bash -c '! tr -d "\r" <"$1" |
    grep -Ev "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z " | grep -q .' \
    _ "$drive/held-run.log"
check "the held file is named before its folder" before 'sub\locked.dll"' 'sub"'
check "the running program is named before its folder" before 'tools\helper.exe"' 'tools"'
check "the running program waits" exists "$install/tools/helper.exe"
check "the held file waits" exists "$install/sub/locked.dll"
check "the rest of the folder is gone" missing "$install/sub/free.dll"
check "the product's program is gone" missing "$install/pellamor.exe"
check "the readme is gone" missing "$install/readme.txt"
check "the data folder is gone" missing "$data"
check "the product key is gone" key_missing 'SOFTWARE\Olvaren\Pellamor'
check "the installed-programs entry is gone" \
    key_missing 'SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Pellamor'

pending=$(wine_call reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
    /v PendingFileRenameOperations)
echo "== pending operations: $pending"
has_pending() { grep -qiF "$1" <<<"$pending"; }
check "the held file is pending in its long form" \
    has_pending 'Program Files\Pellamor\sub\locked.dll'
check "the running program is pending in its long form" \
    has_pending 'Program Files\Pellamor\tools\helper.exe'
check "the installation folder is pending in its long form" has_pending 'Program Files\Pellamor\0'
check "no short name is pending" bash -c "! grep -qiF '~' <<<\"\$1\"" _ "$pending"
check "another product's file is not" bash -c "! grep -qiF 'Other' <<<\"\$1\"" _ "$pending"

# The delayed removal of the uninstaller's folder runs 10 s after its end; it cannot take the
# held file, so the folder stays.
for _ in $(seq 300); do
    [ -e "$install/PellamorUninstaller.exe" ] || break
    sleep 0.1
done
check "the delayed removal took the uninstaller" missing "$install/PellamorUninstaller.exe"
check "the held file outlived it" exists "$install/sub/locked.dll"

touch "$drive/held-release"
wait "$holder_pid" || true
touch "$drive/helper-release"
wait "$helper_pid" || true
echo "== restarting Wine"
timeout 300 "$WINE64" wineboot -r </dev/null >/dev/null 2>&1 || true
echo "== after the restart: $(cd "$drive/Program Files" && ls -d Pellamor Other 2>&1 | tr '\n' ' ')"
check "the restart removed the held file" missing "$install/sub/locked.dll"
check "the restart removed the running program" missing "$install/tools/helper.exe"
check "the restart removed the installation folder" missing "$install"
check "another product's held file is still there" exists "$other/shared.dll"

if [ "$failures" -ne 0 ]; then
    echo "held-file test: $failures check(s) failed"
    exit 1
fi
echo "held-file test: every check passed"
