#!/usr/bin/env bash
# The main job, shown on a sandbox: builds PellamorUninstaller, seeds a complete installation of
# the product (installation folder with the program and a copy of the uninstaller, data and
# temporary folders, shortcuts, start-menu folder, registry key with a "report" address,
# installed-programs entry, autostart value), runs "PellamorUninstaller /silent" from inside the
# installation folder, shows what is gone and what stayed, the PUT the local receiver got, and
# the installation folder disappearing after the 10-second delay.
#
#   bash scripts/demo.sh          native build (Linux backend), sandboxed HOME and machine root
#   bash scripts/demo.sh --window the same run with the wizard instead of /silent: on your
#                                 display you click through it; without one (SSH, CI) it runs
#                                 on a private X display, is driven by the keyboard (xdotool)
#                                 and a picture of each screen is kept
#   bash scripts/demo.sh --wine   the Windows program under Wine, Wine's registry and folders:
#                                 the shipped one, the signed 32-bit dist/PellamorUninstaller.exe
#                                 (scripts/release.sh), when it is there, else the i686 build;
#                                 where no 32-bit code runs, the x86_64 build
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

mode=native
window=no
case "${1:-}" in
--wine) mode=wine ;;
--window) window=yes ;;
"") ;;
*)
    echo "usage: $0 [--wine | --window]" >&2
    exit 2
    ;;
esac

bash scripts/install-deps.sh
work=$(mktemp -d /tmp/pellamor-demo-XXXXXX)
cleanup() {
    python3 tests/support/net/http_server.py stop "$work/receiver" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The report receiver is the test suite's HTTP server: it records each request (line,
# headers, body) under the first part of its path and answers with the status asked for.
python3 tests/support/net/http_server.py start "$work/receiver" 2>/dev/null
report="http://127.0.0.1:$(cat "$work/receiver/port")/demo-4711/status/204"

product_key='SOFTWARE\Olvaren\Pellamor'
uninstall_key='SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Pellamor'
run_key='SOFTWARE\Microsoft\Windows\CurrentVersion\Run'
shortcut='Olvaren Pellamor.lnk'

if [ "$mode" = native ]; then
    log "building the uninstaller (native)"
    cmake --preset linux >/dev/null
    cmake --build --preset linux --target PellamorUninstaller pellamor_system_tool >/dev/null
    program=build/linux/app/PellamorUninstaller
    tool=$PWD/build/linux/tests/support/system/pellamor_system_tool
    # Everything the program sees of the user and the machine lives in the sandbox.
    sandbox=$work/sandbox
    export HOME=$sandbox/home
    export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
    export XDG_CACHE_HOME=$HOME/.cache XDG_DESKTOP_DIR=$HOME/Desktop
    export PELLAMOR_MACHINE_ROOT=$sandbox/machine
    install=$HOME/.local/opt/Pellamor
    local_data=$XDG_DATA_HOME
    roaming_data=$XDG_CONFIG_HOME
    desktop=$XDG_DESKTOP_DIR
    programs=$XDG_DATA_HOME/applications
    startup=$XDG_CONFIG_HOME/autostart
    exe=PellamorUninstaller
    reg_set() { "$tool" seed-string HKCU "$1" "$2" "$3"; }
    reg_get() { "$tool" get HKCU "$1" "$2" 2>/dev/null; }
    reg_has() { "$tool" has HKCU "$1"; }
    run_uninstaller() { (cd "$install" && "./$exe" /silent); }
    if [ "$window" = yes ]; then
        export XDG_RUNTIME_DIR=$sandbox/run
        mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
        shots=$PWD/build/demo-window
        if [ -n "${DISPLAY:-}" ]; then
            run_uninstaller() {
                echo "(the wizard is on your display: press Uninstall, then Close)"
                (cd "$install" && "./$exe")
            }
        else
            run_uninstaller() {
                rm -rf "$shots" && mkdir -p "$shots"
                # The X session gives its tools a home of their own; the program gets the
                # sandbox's back.
                PELLAMOR_TEST_TIMEOUT=120 bash tests/gui/x-session.sh env HOME="$HOME" \
                    XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME" \
                    bash scripts/demo-window-driver.sh "$install/$exe" "$shots"
            }
        fi
    fi
    echo "sandbox: $sandbox (HOME, XDG folders and the machine root point here)"
else
    # The 32-bit program runs under Wine's WoW64 where the kernel runs 32-bit code and Wine's
    # 32-bit half is installed (scripts/install-deps.sh), as on 64-bit Windows.
    if runs_32bit_code >/dev/null && wine_has_wow64; then
        preset=windows-x86 arch=i686
    else
        preset=windows-x64 arch=x86_64
    fi
    log "building wxWidgets for Windows (cached after the first time) and the uninstaller ($arch)"
    bash scripts/build-wxmsw.sh "$arch" >/dev/null
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target PellamorUninstaller pellamor_timeout >/dev/null
    program=build/$preset/app/PellamorUninstaller.exe
    if [ "$arch" = i686 ] && [ -f dist/PellamorUninstaller.exe ]; then
        program=dist/PellamorUninstaller.exe
    fi
    echo "program: $program"
    prefix=$(bash scripts/wine-prefix.sh "build/$preset/tests/support/system/timeout.exe")
    wine_env
    # Keep a wineserver for the delayed removal after the program has ended (when another one
    # already runs, for example for tests, that one is used).
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
    user_dir=$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
    # Where a 32-bit program of a 64-bit Windows is installed.
    programs_folder="Program Files"
    [ "$arch" = x86_64 ] || programs_folder="Program Files (x86)"
    install="$prefix/drive_c/$programs_folder/Pellamor"
    local_data=$user_dir/AppData/Local
    roaming_data=$user_dir/AppData/Roaming
    desktop=$user_dir/Desktop
    programs=$user_dir/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
    startup=$programs/Startup
    [ -d "$programs/StartUp" ] && startup=$programs/StartUp
    exe=PellamorUninstaller.exe
    wine_call() { timeout 120 "$WINE64" "$@" </dev/null >"$work/wine.out" 2>&1; }
    reg_set() { wine_call reg add "HKCU\\$1" /v "$2" /d "$3" /f; }
    reg_get() {
        wine_call reg query "HKCU\\$1" /v "$2" || return 1
        sed -n "s/^ *$2 *REG_SZ *//p" "$work/wine.out" | tr -d '\r'
    }
    reg_has() { wine_call reg query "HKCU\\$1"; }
    run_uninstaller() {
        (cd "$install" && timeout 120 "$WINE64" "C:\\$programs_folder\\Pellamor\\$exe" /silent \
            </dev/null >"$work/uninstaller.out" 2>&1)
    }
    echo "Wine prefix: $prefix"
fi
temp=$local_data/Temp/Pellamor

log "seeding an installation of Pellamor"
rm -rf "$install"
mkdir -p "$install/drivers" "$install/lang"
cp "$program" "$install/$exe"
printf 'MZ product program\n' >"$install/pellamor.exe"
printf 'driver database\n' >"$install/drivers/catalog.db"
printf 'signed package\n' >"$install/drivers/package.cab"
printf 'msgid ""\n' >"$install/lang/de.mo"
printf 'version=3.4.0\n' >"$install/settings.ini"
printf 'license\n' >"$install/license.txt"
for folder in "$local_data/Olvaren/Pellamor" "$roaming_data/Olvaren/Pellamor" "$temp"; do
    mkdir -p "$folder"
    printf 'data\n' >"$folder/state.dat"
done
mkdir -p "$local_data/Olvaren/Pellamor/logs" "$programs/Pellamor" "$desktop" "$startup"
printf 'log\n' >"$local_data/Olvaren/Pellamor/logs/scan.log"
printf 'shortcut\n' >"$programs/Pellamor/Uninstall Pellamor.lnk"
for folder in "$desktop" "$startup" "$programs"; do
    printf 'shortcut\n' >"$folder/$shortcut"
done
# A neighbour of the same vendor that must stay.
mkdir -p "$local_data/Olvaren/Other"
printf 'other product\n' >"$local_data/Olvaren/Other/keep.dat"
reg_set "$product_key" report "$report"
reg_set "$product_key" version "3.4.0"
reg_set "$uninstall_key" DisplayName "Olvaren Pellamor"
reg_set "$run_key" Pellamor "\"C:\\Program Files\\Pellamor\\pellamor.exe\" /tray"

state() { if [ -e "$1" ]; then echo present; else echo gone; fi; }
show() {
    printf '  %-8s %s\n' "$(state "$2")" "$1"
}
inventory() {
    echo "installation folder $install:"
    if [ -d "$install" ]; then
        (cd "$install" && find . -mindepth 1 | sort | sed 's/^\.\//    /')
    else
        echo "    (gone)"
    fi
    show "local data folder" "$local_data/Olvaren/Pellamor"
    show "roaming data folder" "$roaming_data/Olvaren/Pellamor"
    show "temporary folder" "$temp"
    show "desktop shortcut" "$desktop/$shortcut"
    show "start-up shortcut" "$startup/$shortcut"
    show "start-menu shortcut" "$programs/$shortcut"
    show "start-menu folder" "$programs/Pellamor"
    show "other product's data (must stay)" "$local_data/Olvaren/Other/keep.dat"
    local value
    if reg_has "$product_key"; then
        value=$(reg_get "$product_key" report || true)
        printf '  %-8s %s (report = %s)\n' present "HKCU\\$product_key" "$value"
    else
        printf '  %-8s %s\n' gone "HKCU\\$product_key"
    fi
    if reg_has "$uninstall_key"; then
        printf '  %-8s %s\n' present "HKCU\\$uninstall_key"
    else
        printf '  %-8s %s\n' gone "HKCU\\$uninstall_key"
    fi
    if value=$(reg_get "$run_key" Pellamor); then
        printf '  %-8s %s\n' present "HKCU\\$run_key, value Pellamor = $value"
    else
        printf '  %-8s %s\n' gone "HKCU\\$run_key, value Pellamor"
    fi
}

echo
echo "== before"
inventory
echo
if [ "$window" = yes ]; then
    echo "== \$ cd \"$install\" && $exe"
else
    echo "== \$ cd \"$install\" && $exe /silent"
fi
set +e
run_uninstaller
rc=$?
ended=$(date +%s)
set -e
# The program's exit code -1 reads as 255 here.
if [ "$window" = yes ]; then
    echo "exit code: $rc"
    [ -n "${DISPLAY:-}" ] || echo "pictures of the screens: $shots"
else
    echo "exit code: $rc (255 is the program's -1: a silent run ends like a start-up that shows no window)"
fi
[ "$mode" = native ] || cat "$work/uninstaller.out"
echo
echo "== after"
inventory
echo
echo "== what the report receiver got"
if [ -s "$work/receiver/demo-4711.log" ]; then
    # "H name: value" header lines, "B <hex>" the body, "." the end of a request.
    python3 - "$work/receiver/demo-4711.log" <<'PY'
import sys
for line in open(sys.argv[1], encoding="utf-8").read().splitlines():
    if line.startswith("H "):
        print("  " + line[2:])
    elif line.startswith("B "):
        print("  " + bytes.fromhex(line[2:]).decode("utf-8", "replace"))
    elif line != ".":
        print("  " + line)
PY
else
    echo "  (no request)"
fi
# What the run must have done: its exit code, every target gone, the neighbour kept, the report
# received (a window run is judged by its driver).
faults=()
if [ "$window" = no ]; then
    [ "$rc" -eq 255 ] || faults+=("exit code $rc instead of 255 (-1)")
    for target in "$local_data/Olvaren/Pellamor" "$roaming_data/Olvaren/Pellamor" "$temp" \
        "$desktop/$shortcut" "$startup/$shortcut" "$programs/$shortcut" "$programs/Pellamor" \
        "$install/pellamor.exe" "$install/drivers"; do
        [ ! -e "$target" ] || faults+=("still there: $target")
    done
    [ -e "$local_data/Olvaren/Other/keep.dat" ] || faults+=("the other product's data is gone")
    ! reg_has "$product_key" || faults+=("still there: HKCU\\$product_key")
    ! reg_has "$uninstall_key" || faults+=("still there: HKCU\\$uninstall_key")
    ! reg_get "$run_key" Pellamor >/dev/null || faults+=("still there: the autostart value")
    grep -q '^PUT ' "$work/receiver/demo-4711.log" 2>/dev/null || faults+=("no PUT received")
fi
for fault in "${faults[@]}"; do
    echo "FAULT: $fault" >&2
done
[ ${#faults[@]} -eq 0 ] || exit 1

echo
echo "== waiting for the delayed removal of the installation folder"
for second in $(seq 1 20); do
    sleep 1
    if [ ! -e "$install" ]; then
        echo "  after ${second} s: $install is gone"
        break
    fi
    echo "  after ${second} s: still there ($(ls "$install" | tr '\n' ' '))"
done
[ ! -e "$install" ] || { echo "the installation folder was not removed" >&2; exit 1; }
# Gone well before the delay means the waiting command failed (for example no "timeout" where
# the interpreter looks for it) and the removal ran at once.
waited=$(($(date +%s) - ended))
[ "$waited" -ge 8 ] || {
    echo "the installation folder went $waited s after the run, before the 10-second delay" >&2
    exit 1
}
