#!/usr/bin/env bash
# One PUT exchange of the uninstall event to a local server through the client (native build,
# libcurl transport, one open session) against `curl -X PUT` of the same request (process start
# included), the two taking turns exchange by exchange; prints the median of the per-round
# ratios and their spread.
#   bash scripts/bench-put.sh [count]
# Environment: PELLAMOR_BENCH_ROUNDS (default 200), the exchanges of each side when no count is
# given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
count=${1:-${PELLAMOR_BENCH_ROUNDS:-200}}
log "building net_put_bench (release)"
build_release net_put_bench
build=$(release_dir)

server_dir=$(mktemp -d)
trap 'python3 tests/support/net/http_server.py stop "$server_dir"; rm -rf "$server_dir"' EXIT
python3 tests/support/net/http_server.py start "$server_dir"
url="http://127.0.0.1:$(cat "$server_dir/port")/bench/status/204"
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1

# The client stays running and makes one exchange per line it is sent; curl starts anew each
# time. Every other round curl goes first.
python3 - "$build/tests/support/net/net_put_bench" "$url" "$count" >"$server_dir/rounds" <<'PY'
import subprocess, sys, time
bench, url, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
body = '{"application:uninstalled":true}'
client = subprocess.Popen([bench, url], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

def ours():
    client.stdin.write("put\n")
    client.stdin.flush()
    line = client.stdout.readline()
    if not line:
        sys.exit("net_put_bench ended (status not 204?)")
    return float(line)

def curl():
    start = time.perf_counter()
    subprocess.run(["curl", "-s", "-o", "/dev/null", "-X", "PUT", "-A", "PellamorUninstaller/3.4.0",
                    "-H", "Content-Type: application/json", "--data-binary", body, url], check=True)
    return time.perf_counter() - start

for round in range(count):
    if round % 2:
        theirs = curl()
        mine = ours()
    else:
        mine = ours()
        theirs = curl()
    print("%.6f %.6f" % (mine, theirs))
client.stdin.close()
sys.exit(client.wait())
PY
print_rounds "put exchange" "curl -X PUT" <"$server_dir/rounds"
