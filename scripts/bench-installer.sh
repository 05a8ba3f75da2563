#!/usr/bin/env bash
# Benchmarks of the driver installer against references measured in the same run:
#   SHA-1 of a 512 MiB file: installer_bench vs sha1sum and openssl dgst -sha1;
#   FindInfByDigest over a 20,000-file package tree with 50 INF candidates (one file in 400)
#   vs find + sha1sum of the same candidates.
# The commands take turns round by round with the files in the page cache; each line gives the
# median of the per-round ratios and their spread.
#   bash scripts/bench-installer.sh
# Environment (defaults as above):
#   PELLAMOR_BENCH_MIB     size of the hashed file in MiB (512)
#   PELLAMOR_BENCH_FILES   files of the package tree (20000; at least one INF candidate)
#   PELLAMOR_BENCH_ROUNDS  rounds, each running every command once (5)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

mib=${PELLAMOR_BENCH_MIB:-512}
files=${PELLAMOR_BENCH_FILES:-20000}
rounds=${PELLAMOR_BENCH_ROUNDS:-5}
candidates=$((files / 400 > 0 ? files / 400 : 1))

log "building installer_bench (release)"
build_release installer_bench
bench=$(release_dir)/tests/support/installer/installer_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log "writing a $mib MiB file"
big=$work/big.bin
head -c $((mib * 1024 * 1024)) /dev/urandom >"$big"
cat "$big" >/dev/null
ours=$($bench sha1 "$big")
theirs=$(sha1sum "$big" | cut -c1-40)
[ "$ours" = "${theirs^^}" ] || { echo "digest mismatch: $ours vs $theirs" >&2; exit 1; }
ours_sha1() { "$bench" sha1 "$big"; }
sha1sum_sha1() { sha1sum "$big"; }
openssl_sha1() { openssl dgst -sha1 "$big"; }
interleaved "$rounds" : ours_sha1 sha1sum_sha1 openssl_sha1 >"$work/sha1.rounds"
echo "sha1 rounds: $($bench rounds)"
print_rounds "sha1 $mib MiB" "sha1sum" 1 2 <"$work/sha1.rounds"
print_rounds "sha1 $mib MiB" "openssl dgst -sha1" 1 3 <"$work/sha1.rounds"
rm -f "$big"

log "writing a package tree of $files files, $candidates of them INF candidates"
tree=$work/package
python3 - "$tree" "$files" "$candidates" <<'PY'
import os, random, sys
root, files, candidates = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(1)
exts = [".sys", ".cat", ".dll", ".bin", ".ini", ".txt", ".pnf"]
inf_at = set(random.sample(range(files), candidates))
for n in range(files):
    folder = os.path.join(root, "pkg%02d" % (n // 1000), "sub%02d" % (n // 100 % 10))
    os.makedirs(folder, exist_ok=True)
    if n in inf_at:
        name, size = "drv%05d.inf" % n, random.randint(4096, 65536)
    else:
        name, size = "file%05d%s" % (n, random.choice(exts)), random.randint(16, 2048)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(os.urandom(size))
PY
# The match is the candidate the walk meets last, so every candidate is hashed.
last=$(find "$tree" -type f -name '*.inf' | sort | tail -n 1)
digest=$(sha1sum "$last" | cut -c1-40)
found=$($bench find "$tree" "$digest")
[ "$found" = "$last" ] || { echo "search found '$found', expected '$last'" >&2; exit 1; }
find "$tree" -type f >/dev/null
ours_search() { "$bench" find "$tree" "$digest"; }
find_search() { find "$tree" -type f -name '*.inf' -exec sha1sum {} +; }
interleaved "$rounds" : ours_search find_search >"$work/search.rounds"
print_rounds "INF search $files files / $candidates candidates" "find + sha1sum" \
    <"$work/search.rounds"
