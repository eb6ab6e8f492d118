#!/usr/bin/env bash
# The digest check of a 200 MB package file, MD5, SHA-256 and SHA-512, each against the coreutils
# program for it (md5sum, sha256sum, sha512sum) over the same file, medians of five runs. Ours is
# the check the install engine makes (bench_md5.cc). It needs the program's own file stream, which
# only the Windows build has, so it is built in a Windows tree beside the bench tree ("$build-win")
# and run under Wine; it is timed inside the program, from opening the file to the verdict, so that
# Wine's start-up is not counted. The reference is timed as a whole process (its start costs about
# a millisecond). The reference's digest stands for the catalogue's, which the check compares with;
# a run where the two differ prints a failure line instead of the ratio.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
. "$here/lib.sh"
program=$(windows_bench_program "$build" bench_md5)
data=$build/bench_md5/data.bin
mkdir -p "$(dirname "$data")"
if [ ! -f "$data" ] || [ "$(stat -c %s "$data")" -ne 209715200 ]; then
  head -c 209715200 /dev/urandom >"$data.tmp" && mv "$data.tmp" "$data"
fi
# Drive Z: of the Wine prefix is the root directory.
absolute=$(cd "$(dirname "$data")" && pwd)/$(basename "$data")
windows_path="Z:${absolute//\//\\}"

# Read once beforehand so that all start from a warm page cache.
cat "$data" >/dev/null
ours_times=$(mktemp) reference_times=$(mktemp)
trap 'rm -f "$ours_times" "$reference_times"' EXIT
for kind in md5 sha256 sha512; do
  : >"$ours_times"
  : >"$reference_times"
  failed=
  for run in 1 2 3 4 5; do
    seconds "$reference_times" "${kind}sum" "$data"
    reference_digest=${last_output%% *}
    read -r ours_digest verdict ours_seconds <<<"$("$source_tree/scripts/wine-run" "$program" "$windows_path" "$kind" "$reference_digest")"
    if [ "$ours_digest $verdict" != "$reference_digest ok" ]; then
      echo "bench $kind: digests differ (ours $ours_digest, $verdict; ${kind}sum $reference_digest)"
      failed=1
      break
    fi
    echo "$ours_seconds" >>"$ours_times"
  done
  [ -n "$failed" ] && continue
  ours=$(median "$ours_times")
  reference=$(median "$reference_times")
  echo "bench $kind: ours $ours s, reference $reference s, ratio $(ratio "$ours" "$reference") (target <= 1.1)"
done
