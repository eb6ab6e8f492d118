#!/usr/bin/env bash
# MD5 of a 200 MB file through MD5Sum against md5sum, each the median of five runs; both must agree
# on the digest. The file is made once in the bench build tree.
set -euo pipefail
build=$1
program=$build/tests/bench/bench_md5
data=$build/bench_md5/data.bin
mkdir -p "$(dirname "$data")"
if [ ! -f "$data" ] || [ "$(stat -c %s "$data")" -ne 209715200 ]; then
  head -c 209715200 /dev/urandom >"$data.tmp" && mv "$data.tmp" "$data"
fi

. "$(dirname "$0")/lib.sh"

# Read once beforehand so that both start from a warm page cache.
cat "$data" >/dev/null
ours_times=$(mktemp) reference_times=$(mktemp)
trap 'rm -f "$ours_times" "$reference_times"' EXIT
for run in 1 2 3 4 5; do
  seconds "$ours_times" "$program" "$data"
  ours_digest=${last_output%% *}
  seconds "$reference_times" md5sum "$data"
  reference_digest=${last_output%% *}
  if [ "$ours_digest" != "$reference_digest" ]; then
    echo "bench md5: digests differ ($ours_digest, md5sum $reference_digest)"
    exit 1
  fi
done
ours=$(median "$ours_times")
reference=$(median "$reference_times")
echo "bench md5: ours $ours s, reference $reference s, ratio $(ratio "$ours" "$reference") (target <= 1.1)"
