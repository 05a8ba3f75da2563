#!/usr/bin/env bash
# The install flow, shown on a sandbox, and the uninstaller undoing it: builds
# PellamorInstallDemo (the program's shell with a sample install client) and
# PellamorUninstaller natively, runs the install window through its whole flow (begin, custom
# settings, progress, end, two offer pages) on a private X display, prints what was installed
# and the product's start, then runs the installed "PellamorUninstaller /silent" from the
# installation folder as scripts/demo.sh does, waits for the 10-second delayed removal and
# compares the sandbox with its state before the install.
#
#   bash scripts/demo-install.sh            the window walks through the flow by itself
#   bash scripts/demo-install.sh --manual   on your own display: you click through it
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

mode=auto
case "${1:-}" in
--manual) mode=manual ;;
"") ;;
*)
    echo "usage: $0 [--manual]" >&2
    exit 2
    ;;
esac

bash scripts/install-deps.sh
work=$(mktemp -d /tmp/pellamor-install-demo-XXXXXX)
receiver_pid=""
cleanup() {
    [ -z "$receiver_pid" ] || kill "$receiver_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

log "building the install demo and the uninstaller (native)"
cmake --preset linux >/dev/null
cmake --build --preset linux --target PellamorInstallDemo PellamorUninstaller \
    pellamor_system_tool >/dev/null
installer=$PWD/build/linux/demo/install/PellamorInstallDemo
payload=$PWD/build/linux/app
tool=$PWD/build/linux/tests/support/system/pellamor_system_tool

# A receiver for the uninstaller's report (the sample install stores its address).
cat >"$work/receiver.py" <<'PY'
import http.server, os, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_PUT(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        with open(sys.argv[1], "w") as f:
            f.write(self.requestline + "\n" + body.decode("utf-8", "replace") + "\n")
        self.send_response(204)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[2] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(sys.argv[2] + ".tmp", sys.argv[2])
server.serve_forever()
PY
python3 "$work/receiver.py" "$work/request.txt" "$work/port" </dev/null >/dev/null 2>&1 &
receiver_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
report="http://127.0.0.1:$(cat "$work/port")/v1/installations/demo-4711/events"

# Everything the programs see of the user and the machine lives in the sandbox: a home with the
# usual folders, and a machine root.
sandbox=$work/sandbox
export HOME=$sandbox/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache XDG_DESKTOP_DIR=$HOME/Desktop
export PELLAMOR_MACHINE_ROOT=$sandbox/machine
mkdir -p "$HOME/Desktop" "$XDG_CONFIG_HOME/autostart" "$XDG_DATA_HOME/applications" \
    "$XDG_DATA_HOME/Temp" "$HOME/.local/opt" "$XDG_CACHE_HOME" "$PELLAMOR_MACHINE_ROOT"
install=$HOME/.local/opt/Pellamor
echo "sandbox: $sandbox (HOME, XDG folders and the machine root point here)"

# The sandbox's entries, without the vendor-level folders and the registry store, which the
# uninstaller keeps by design (and the caches and the web view's storage that GTK and WebKit
# write for the demo program while its window runs, under .cache and .local/share/<program>).
listing() {
    (cd "$sandbox" && find . -mindepth 1 -printf '%P %y %s\n') |
        grep -v -e 'Olvaren' -e 'pellamor-registry' -e '^home/\.cache' \
            -e '^home/\.local/share/webkitgtk' -e '^home/\.local/share/PellamorInstallDemo' | sort
}
listing >"$work/before.txt"
key_state() {
    local key
    for key in 'SOFTWARE\Olvaren\Pellamor' 'SOFTWARE\Olvaren' \
        'SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Pellamor'; do
        if "$tool" has HKCU "$key"; then
            printf '  %-8s HKCU\\%s\n' present "$key"
        else
            printf '  %-8s HKCU\\%s\n' gone "$key"
        fi
    done
    if value=$("$tool" get HKCU 'SOFTWARE\Microsoft\Windows\CurrentVersion\Run' Pellamor); then
        printf '  %-8s autostart value Pellamor = %s\n' present "$value"
    else
        printf '  %-8s autostart value Pellamor\n' gone
    fi
}

echo
echo "== \$ PellamorInstallDemo /noadmin=1 /report=... /payload=... ($mode)"
arguments=(/noadmin=1 "/report=$report" "/payload=$payload" /sample.delay=400)
set +e
if [ "$mode" = auto ]; then
    # A private display with a window manager; the window presses its own controls.
    GDK_BACKEND=x11 NO_AT_BRIDGE=1 timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash -c 'openbox --sm-disable --config-file /dev/null & sleep 1; "$@"; s=$?
                 kill %1; exit $s' _ "$installer" "${arguments[@]}" /autoplay=1200 \
        </dev/null >"$work/installer.out" 2>&1
else
    "$installer" "${arguments[@]}"
fi
rc=$?
set -e
echo "exit code: $rc"
for _ in $(seq 50); do [ -e "$install/launched.txt" ] && break; sleep 0.1; done

echo
echo "== installed"
(cd "$install" && find . -mindepth 1 | sort | sed 's/^\.\//    /')
for path in "$XDG_DATA_HOME/Olvaren/Pellamor" "$XDG_CONFIG_HOME/Olvaren/Pellamor" \
    "$XDG_DATA_HOME/Temp/Pellamor" "$HOME/Desktop/Olvaren Pellamor.lnk" \
    "$XDG_CONFIG_HOME/autostart/Olvaren Pellamor.lnk" \
    "$XDG_DATA_HOME/applications/Olvaren Pellamor.lnk" "$XDG_DATA_HOME/applications/Pellamor"; do
    if [ -e "$path" ]; then printf '  %-8s %s\n' present "${path#"$sandbox"/}"; else
        printf '  %-8s %s\n' missing "${path#"$sandbox"/}"; fi
done
key_state
if [ -e "$install/launched.txt" ]; then
    echo "  the product was started at the end: $(cat "$install/launched.txt")"
else
    echo "  the product was not started" >&2
    exit 1
fi

echo
echo "== \$ cd \"$install\" && ./PellamorUninstaller /silent"
set +e
(cd "$install" && ./PellamorUninstaller /silent)
echo "exit code: $? (255 is the program's -1: a silent run ends like a start-up that shows no window)"
set -e
echo "report receiver got: $(head -n 2 "$work/request.txt" 2>/dev/null | tr '\n' ' ')"
echo
echo "== waiting for the delayed removal of the installation folder"
for second in $(seq 1 20); do
    sleep 1
    if [ ! -e "$install" ]; then
        echo "  after ${second} s: $install is gone"
        break
    fi
done
[ ! -e "$install" ] || { echo "the installation folder was not removed" >&2; exit 1; }

echo
echo "== the sandbox compared with its state before the install"
key_state
listing >"$work/after.txt"
if diff -u "$work/before.txt" "$work/after.txt"; then
    echo "  identical, except the vendor-level folders and key (Olvaren), which stay by design:"
    (cd "$sandbox" && find . -path '*Olvaren*' -printf '    %P\n' | sort)
else
    echo "the sandbox differs from its state before the install" >&2
    exit 1
fi
