#!/usr/bin/env bash
# Benchmarks of the driver installer against references measured in the same run:
#   SHA-1 of a 512 MiB file: installer_bench vs sha1sum and openssl dgst -sha1;
#   FindInfByDigest over a 20,000-file package tree with 50 INF candidates vs
#   find + sha1sum of the same candidates.
# Each figure is the best of three runs with the files in the page cache.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

log "building installer_bench (release)"
build_release installer_bench
bench=$(release_dir)/tests/support/installer/installer_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log "writing a 512 MiB file"
big=$work/big.bin
head -c $((512 * 1024 * 1024)) /dev/urandom >"$big"
cat "$big" >/dev/null
ours=$($bench sha1 "$big")
theirs=$(sha1sum "$big" | cut -c1-40)
[ "$ours" = "${theirs^^}" ] || { echo "digest mismatch: $ours vs $theirs" >&2; exit 1; }
t_ours=$(best_of 3 : "$bench" sha1 "$big")
t_sum=$(best_of 3 : sha1sum "$big")
t_ssl=$(best_of 3 : openssl dgst -sha1 "$big")
echo "sha1 rounds: $($bench rounds)"
print_ratio "sha1 512 MiB" "$t_ours" "sha1sum" "$t_sum"
print_ratio "sha1 512 MiB" "$t_ours" "openssl dgst -sha1" "$t_ssl"
rm -f "$big"

log "writing a package tree of 20,000 files, 50 of them INF candidates"
tree=$work/package
python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(1)
exts = [".sys", ".cat", ".dll", ".bin", ".ini", ".txt", ".pnf"]
inf_at = set(random.sample(range(20000), 50))
n = 0
for a in range(20):
    for b in range(10):
        folder = os.path.join(root, "pkg%02d" % a, "sub%02d" % b)
        os.makedirs(folder, exist_ok=True)
        for c in range(100):
            if n in inf_at:
                name, size = "drv%05d.inf" % n, random.randint(4096, 65536)
            else:
                name, size = "file%05d%s" % (n, random.choice(exts)), random.randint(16, 2048)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(os.urandom(size))
            n += 1
PY
# The match is the candidate the walk meets last, so every candidate is hashed.
last=$(find "$tree" -type f -name '*.inf' | sort | tail -n 1)
digest=$(sha1sum "$last" | cut -c1-40)
found=$($bench find "$tree" "$digest")
[ "$found" = "$last" ] || { echo "search found '$found', expected '$last'" >&2; exit 1; }
find "$tree" -type f >/dev/null
t_find=$(best_of 3 : "$bench" find "$tree" "$digest")
t_ref=$(best_of 3 : sh -c "find '$tree' -type f -name '*.inf' -exec sha1sum {} +")
print_ratio "INF search 20,000 files / 50 candidates" "$t_find" "find + sha1sum" "$t_ref"
