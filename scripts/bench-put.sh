#!/usr/bin/env bash
# One PUT exchange of the uninstall event to a local server: median of 200 through the client
# (native build, libcurl transport) against `curl -X PUT` of the same request, process start
# included, measured in the same run.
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

ours=$("$build/tests/support/net/net_put_bench" "$url" "$count")
theirs=$(python3 - "$url" "$count" <<'PY'
import subprocess, sys, time
url, count = sys.argv[1], int(sys.argv[2])
body = '{"application:uninstalled":true}'
times = []
for _ in range(count):
    start = time.perf_counter()
    subprocess.run(["curl", "-s", "-o", "/dev/null", "-X", "PUT", "-A", "PellamorUninstaller/3.4.0",
                    "-H", "Content-Type: application/json", "--data-binary", body, url], check=True)
    times.append(time.perf_counter() - start)
times.sort()
print("%.6f" % times[len(times) // 2])
PY
)
print_ratio "put exchange (median of $count)" "$ours" "curl -X PUT" "$theirs"
