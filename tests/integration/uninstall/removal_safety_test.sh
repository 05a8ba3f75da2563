#!/usr/bin/env bash
# Silent runs of the real uninstaller that must be refused: hostile SystemName / AppData /
# Registry values, and an uninstaller copied into folders that hold more than the product.
# Every refused run must end with exit code 1, one line on standard error naming the key or
# the folder, and no change to the watched folders. A normal installation still uninstalls.
#
#   removal_safety_test.sh native PROGRAM
#   removal_safety_test.sh wine PROGRAM.exe
#
# A regressed check must not be able to harm the machine, and CI runs as root: the runs happen
# in a throwaway sandbox as the unprivileged user "nobody" (natively with HOME, XDG_* and the
# machine root inside the sandbox; under Wine in a fresh prefix of the sandbox whose Z: drive,
# the one that maps the Linux root, is removed). Absolute values point into the sandbox.
set -uo pipefail

mode=${1:?mode}
program=${2:?program}

if [ -z "${PELLAMOR_SAFETY_SANDBOX:-}" ]; then
    sandbox=$(mktemp -d /tmp/pellamor-safety-XXXXXX)
    trap 'rm -rf "$sandbox"' EXIT
    mkdir "$sandbox/bin"
    cp "$0" "$sandbox/bin/test.sh"
    cp "$program" "$sandbox/bin/$(basename "$program")"
    chmod 755 "$sandbox"
    export PELLAMOR_SAFETY_SANDBOX=$sandbox
    inner=(bash "$sandbox/bin/test.sh" "$mode" "$sandbox/bin/$(basename "$program")")
    if [ "$(id -u)" = 0 ]; then
        chown -R nobody:nogroup "$sandbox"
        setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
            env -i PATH=/usr/bin:/bin PELLAMOR_SAFETY_SANDBOX="$sandbox" "${inner[@]}"
    else
        env -i PATH=/usr/bin:/bin PELLAMOR_SAFETY_SANDBOX="$sandbox" "${inner[@]}"
    fi
    exit $?
fi

# ---- inside the sandbox, unprivileged ----
box=$PELLAMOR_SAFETY_SANDBOX
cd "$box" || exit 1
failures=0
runs=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

export HOME=$box/home
mkdir -p "$HOME"
exe=$(basename "$program")

if [ "$mode" = native ]; then
    export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
    export XDG_CACHE_HOME=$HOME/.cache XDG_DESKTOP_DIR=$HOME/Desktop
    export PELLAMOR_MACHINE_ROOT=$box/machine TMPDIR=$box/tmp
    mkdir -p "$TMPDIR" "$PELLAMOR_MACHINE_ROOT"/{usr,opt,tmp}
    local_data=$XDG_DATA_HOME
    roaming_data=$XDG_CONFIG_HOME
    start_menu=$XDG_DATA_HOME/applications
    desktop=$XDG_DESKTOP_DIR
    install=$PELLAMOR_MACHINE_ROOT/opt/Pellamor
    victim=$box/victim
    victim_value=$victim
    watched=("$box/home" "$box/machine" "$box/victim")
    # Protected folders the uninstaller is copied into (its own folder must be refused).
    own_folders=("$HOME" "$HOME/Documents" "$HOME/Downloads" "$desktop" "$local_data"
        "$roaming_data" "$start_menu" "$local_data/Temp" "$PELLAMOR_MACHINE_ROOT"
        "$PELLAMOR_MACHINE_ROOT/usr" "$PELLAMOR_MACHINE_ROOT/opt" "$PELLAMOR_MACHINE_ROOT/tmp"
        "$box/home/.local" "$box")
    run() { # folder-of-program args... -> sets rc, err
        local folder=$1
        shift
        (cd "$folder" && timeout -k 5 120 "$folder/$exe" "$@" </dev/null >/dev/null 2>"$box/err")
        rc=$?
        err=$(cat "$box/err")
    }
    to_native() { echo "$1"; }
else
    wine64=/usr/lib/wine/wine64
    wineserver=/usr/lib/wine/wineserver64
    [ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
    export WINEPREFIX=$box/prefix WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    unset DISPLAY
    trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
    timeout 300 "$wine64" wineboot -i </dev/null >/dev/null 2>&1
    timeout 300 "$wineserver" -w </dev/null >/dev/null 2>&1
    [ -f "$WINEPREFIX/system.reg" ] || { echo "Wine prefix creation failed"; exit 1; }
    # Nothing outside the sandbox stays reachable: no Z: (the Linux root); S: is the sandbox.
    rm -f "$WINEPREFIX/dosdevices/z:"
    mkdir -p "$box/files"
    ln -s "$box/files" "$WINEPREFIX/dosdevices/s:"
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$link" ]; then
            rm -f "$link"
            mkdir -p "$link"
        fi
    done
    "$wineserver" -p >/dev/null 2>&1 </dev/null &
    drive_c=$WINEPREFIX/drive_c
    profile=$(echo "$drive_c"/users/nobody)
    local_data=$profile/AppData/Local
    roaming_data=$profile/AppData/Roaming
    start_menu="$roaming_data/Microsoft/Windows/Start Menu/Programs"
    desktop=$profile/Desktop
    install="$box/files/programs/Pellamor"
    victim=$box/files/victim
    victim_value='S:\victim'
    watched=("$drive_c/users" "$box/files")
    own_folders=("$profile" "$profile/Documents" "$profile/Downloads" "$desktop" "$local_data"
        "$roaming_data" "$start_menu" "$local_data/Temp" "$drive_c" "$drive_c/windows"
        "$drive_c/windows/system32" "$drive_c/Program Files" "$drive_c/users" "$profile/AppData"
        "$drive_c/ProgramData")
    # The Windows path of a sandbox or prefix folder.
    to_windows() {
        local path=$1
        case $path in
        "$drive_c"*) path='C:'${path#"$drive_c"} ;;
        "$box/files"*) path='S:'${path#"$box/files"} ;;
        esac
        echo "${path//\//\\}"
    }
    run() {
        local folder=$1
        shift
        (cd "$folder" && timeout -k 5 120 "$wine64" "$(to_windows "$folder")\\$exe" "$@" \
            </dev/null >/dev/null 2>"$box/err")
        rc=$?
        err=$(tr -d '\r' <"$box/err")
    }
fi

# Every entry below the watched folders with its type, and each file's size.
listing() {
    find "${watched[@]}" \( -type f -printf '%p f %s\n' \) -o -printf '%p %y\n' 2>/dev/null | sort
}

# A seeded installation with neighbours that must survive every refused run.
mkdir -p "$install/drivers" "$local_data/Olvaren/Pellamor" "$roaming_data/Olvaren/Pellamor" \
    "$local_data/Temp/Pellamor" "$start_menu/Pellamor" "$desktop" "$victim/inner"
cp "$program" "$install/$exe"
echo product >"$install/pellamor.exe"
echo db >"$install/drivers/db.bin"
for folder in "$local_data/Olvaren/Pellamor" "$roaming_data/Olvaren/Pellamor" \
    "$local_data/Temp/Pellamor" "$start_menu/Pellamor"; do
    echo item >"$folder/item.dat"
done
echo neighbour >"$local_data/other-vendor.dat"
echo neighbour >"$roaming_data/Olvaren/other-product.dat"
echo neighbour >"$local_data/Temp/other.tmp"
echo neighbour >"$start_menu/Other.lnk"
echo keep >"$victim/inner/keep.txt"

expect_refused() { # description key-or-folder-text args...
    local what=$1 named=$2
    shift 2
    runs=$((runs + 1))
    local before after
    before=$(listing)
    run "$@"
    after=$(listing)
    [ "$rc" = 1 ] || fail "$what: exit code $rc, expected 1 ($err)"
    case $err in *"$named"*) ;; *) fail "$what: message does not name $named: $err" ;; esac
    [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "$what: not one line: $err"
    [ "$before" = "$after" ] || fail "$what: files changed: $(diff <(echo "$before") <(echo "$after") | head -5)"
}

# Whatever a first start of a program leaves in a fresh prefix is not the uninstaller's doing.
run "$install" /silent /SystemName=..

hostile=('' '.' '..' '...' ' ' '. .' '..\x' 'a\..\..' 'a/../..' 'C:\' '\\server\share'
    "$victim_value" 'Pellamor\' 'Pellamor/')
for key in SystemName AppData Registry; do
    for value in "${hostile[@]}"; do
        if [ -z "$value" ] && [ "$key" != SystemName ]; then
            continue # present but empty is allowed for these two
        fi
        args=(/silent /SystemName=Pellamor /AppData=Olvaren "/$key=$value")
        expect_refused "$key=\"$value\"" "$key" "$install" "${args[@]}"
    done
done

# The uninstaller copied into a folder that holds more than the product.
for folder in "${own_folders[@]}"; do
    mkdir -p "$folder"
    cp "$program" "$folder/$exe"
    echo neighbour >"$folder/neighbour-$runs.txt"
    expect_refused "own folder $folder" "refusing" "$folder" /silent /SystemName=Pellamor \
        /AppData=Olvaren
    rm -f "$folder/$exe"
done

# A normal installation is removed as before.
run "$install" /silent /SystemName=Pellamor /AppData=Olvaren
[ "$rc" = 255 ] || fail "normal installation: exit code $rc ($err)"
left=$(cd "$install" 2>/dev/null && ls -A)
[ -z "$left" ] || [ "$left" = "$exe" ] || fail "normal installation: left $left"
for gone in "$local_data/Olvaren/Pellamor" "$roaming_data/Olvaren/Pellamor" \
    "$local_data/Temp/Pellamor" "$start_menu/Pellamor"; do
    [ ! -e "$gone" ] || fail "normal installation: $gone stayed"
done
for kept in "$local_data/other-vendor.dat" "$roaming_data/Olvaren/other-product.dat" \
    "$local_data/Temp/other.tmp" "$start_menu/Other.lnk" "$victim/inner/keep.txt"; do
    [ -e "$kept" ] || fail "normal installation: neighbour $kept was removed"
done

echo "$runs refused runs checked, $failures failures"
[ "$failures" = 0 ]
