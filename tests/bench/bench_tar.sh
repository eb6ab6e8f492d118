#!/usr/bin/env bash
# Reading a 100 MB tar of a few thousand files through our decompressors and tar reader, against
# the system's decompressor piped into "tar -tf -", for .tar.xz, .tar.bz2 and .tar.gz: medians of
# five runs each. The archives are made once in the bench build tree; both sides must agree on the
# number of entries.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
program=$build/tests/bench/bench_tar
data=$build/bench_tar
mkdir -p "$data"
if [ ! -f "$data/set.tar.gz" ]; then
  python3 "$here/bench_tar_data.py" "$data/set.tar.tmp"
  mv "$data/set.tar.tmp" "$data/set.tar"
  xz -6 -T1 -c "$data/set.tar" >"$data/set.tar.xz.tmp" && mv "$data/set.tar.xz.tmp" "$data/set.tar.xz"
  bzip2 -9 -c "$data/set.tar" >"$data/set.tar.bz2.tmp" && mv "$data/set.tar.bz2.tmp" "$data/set.tar.bz2"
  gzip -9 -n -c "$data/set.tar" >"$data/set.tar.gz.tmp" && mv "$data/set.tar.gz.tmp" "$data/set.tar.gz"
fi

. "$here/lib.sh"

ours_times=$(mktemp) reference_times=$(mktemp)
trap 'rm -f "$ours_times" "$reference_times"' EXIT
for kind in xz bz2 gz; do
  case $kind in
  xz) tool="xz -dc" ;;
  bz2) tool="bzip2 -dc" ;;
  gz) tool="gzip -dc" ;;
  esac
  archive=$data/set.tar.$kind
  cat "$archive" >/dev/null
  : >"$ours_times"
  : >"$reference_times"
  for run in 1 2 3 4 5; do
    seconds "$ours_times" "$program" "$archive"
    ours_entries=$(echo "$last_output" | awk '{ print $2 }')
    seconds "$reference_times" sh -c "$tool \"\$0\" | tar -tf -" "$archive"
    reference_entries=$(echo "$last_output" | wc -l)
    if [ "$ours_entries" != "$reference_entries" ]; then
      echo "bench tar-$kind: entry counts differ (ours $ours_entries, tar $reference_entries)"
      continue 2
    fi
  done
  ours=$(median "$ours_times")
  reference=$(median "$reference_times")
  echo "bench tar-$kind: ours $ours s, reference $reference s, ratio $(ratio "$ours" "$reference") (target <= 1.1)"
done
