#!/usr/bin/env bash
# Reading a generated catalogue of 15,000 packages (about 15 MB) into the package database:
# callgrind instructions per catalogue byte against a budget of 150, peak resident memory against
# the catalogue's size, and elapsed time against one pass of "wc -l" over the same file (medians
# of five runs, taking turns).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
program=$build/tests/bench/bench_catalogue
data=$build/bench_catalogue
mkdir -p "$data"
catalogue=$data/setup.ini
if [ ! -f "$catalogue" ]; then
  python3 "$here/bench_catalogue_data.py" "$catalogue.tmp" 15000
  mv "$catalogue.tmp" "$catalogue"
fi
bytes=$(stat -c %s "$catalogue")
"$program" "$catalogue" >/dev/null

. "$here/lib.sh"

if command -v valgrind >/dev/null; then
  out=$data/callgrind.out
  valgrind --tool=callgrind --toggle-collect='parse_catalogue*' --callgrind-out-file="$out" "$program" "$catalogue" \
    >/dev/null 2>&1
  instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
  per_byte=$(awk -v i="$instructions" -v b="$bytes" 'BEGIN { printf "%.1f", i / b }')
  echo "bench catalogue-instructions: ours $per_byte instructions/byte, reference 150 instructions/byte, ratio $(ratio "$per_byte" 150) (target <= 1)"
else
  echo "bench catalogue-instructions: valgrind is not installed"
fi

memory_runs=$(mktemp) ours_times=$(mktemp) reference_times=$(mktemp)
trap 'rm -f "$memory_runs" "$ours_times" "$reference_times"' EXIT
for run in 1 2 3 4 5; do
  /usr/bin/time -f %M -o "$memory_runs" -a "$program" "$catalogue" >/dev/null
  seconds "$ours_times" "$program" "$catalogue"
  seconds "$reference_times" wc -l "$catalogue"
done
peak=$(( $(median "$memory_runs") * 1024 ))
echo "bench catalogue-memory: ours $peak bytes, reference $bytes bytes, ratio $(ratio "$peak" "$bytes") (target <= 4)"
ours=$(median "$ours_times")
reference=$(median "$reference_times")
echo "bench catalogue-time: ours $ours s, reference $reference s, ratio $(ratio "$ours" "$reference") (target <= 50)"
