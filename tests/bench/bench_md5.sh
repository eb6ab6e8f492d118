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

# Seconds one run of the command takes, with its output kept in $last_output.
seconds() {
  local start end
  start=$(date +%s%N)
  last_output=$("$@")
  end=$(date +%s%N)
  echo "$start $end" | awk '{ printf "%.3f\n", ($2 - $1) / 1e9 }' >>"$times"
}

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Read once beforehand so that both start from a warm page cache.
cat "$data" >/dev/null
ours_times=$(mktemp) reference_times=$(mktemp)
trap 'rm -f "$ours_times" "$reference_times"' EXIT
for run in 1 2 3 4 5; do
  times=$ours_times seconds "$program" "$data"
  ours_digest=${last_output%% *}
  times=$reference_times seconds md5sum "$data"
  reference_digest=${last_output%% *}
  if [ "$ours_digest" != "$reference_digest" ]; then
    echo "bench md5: digests differ ($ours_digest, md5sum $reference_digest)"
    exit 1
  fi
done
ours=$(median "$ours_times")
reference=$(median "$reference_times")
ratio=$(awk -v a="$ours" -v b="$reference" 'BEGIN { printf "%.2f", a / b }')
echo "bench md5: ours $ours s, reference $reference s, ratio $ratio (target <= 1.1)"
