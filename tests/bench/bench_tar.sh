#!/usr/bin/env bash
# Reading a 100 MB tar of a few thousand files through our decompressors and tar reader, digesting
# every entry's data with MD5, against the system's decompressor piped into a real extraction,
# "tar -xOf -", whose output (every file's data, in archive order) md5sum digests: for .tar.xz,
# .tar.bz2 and .tar.gz, medians of five runs each. The archives are made once in the bench build
# tree. Both sides must agree on the digest of all contents in every run, and on the number of
# entries and the data bytes (counted once, untimed, from the same tar's listing and extraction);
# otherwise a failure line takes the place of the ratio.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
program=$build/tests/bench/bench_tar

. "$here/lib.sh"
data=$(tar_benchmark_archives "$build")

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
  reference_entries=$($tool "$archive" | tar -tf - | wc -l)
  reference_bytes=$($tool "$archive" | tar -xOf - | wc -c)
  : >"$ours_times"
  : >"$reference_times"
  for run in 1 2 3 4 5; do
    seconds "$ours_times" "$program" "$archive"
    read -r _ ours_entries _ ours_bytes _ ours_digest <<<"$last_output"
    seconds "$reference_times" sh -c "$tool \"\$0\" | tar -xOf - | md5sum" "$archive"
    reference_digest=${last_output%% *}
    if [ "$ours_entries $ours_bytes $ours_digest" != "$reference_entries $reference_bytes $reference_digest" ]; then
      echo "bench tar-$kind: contents differ (ours $ours_entries entries, $ours_bytes bytes, md5 $ours_digest;" \
        "tar $reference_entries entries, $reference_bytes bytes, md5 $reference_digest)"
      continue 2
    fi
  done
  ours=$(median "$ours_times")
  reference=$(median "$reference_times")
  echo "bench tar-$kind: ours $ours s, reference $reference s, ratio $(ratio "$ours" "$reference") (target <= 1.1)"
done
