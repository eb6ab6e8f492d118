#!/usr/bin/env bash
# Reading generated catalogues into the package database (bench_catalogue, see its head):
# - instructions: callgrind instructions per catalogue byte of 15,000 packages against
#   bench_catalogue_reference (below) reading the same bytes, counted the same way;
# - memory: peak resident memory against the catalogue's size, read from the file as a local
#   package directory's catalogue is, and read from memory as a mirror's catalogue arrives;
# - time: a whole read against bench_catalogue_reference, which reads the same bytes through the
#   same stream and splits them into lines and fields with the C library; each is run as often as
#   it takes for 0.5 s and timed per run;
# - long-line: time per byte of a catalogue holding one 16 MB description against the ordinary one;
# - scaling: parse time per package of 45,000 packages against 5,000.
# Medians of five runs, taking turns. Every run must read the number of packages it was given.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
program=$build/tests/bench/bench_catalogue
reference_program=$build/tests/bench/bench_catalogue_reference
data=$build/bench_catalogue
mkdir -p "$data"

. "$here/lib.sh"

# catalogue COUNT: the path of a generated catalogue of COUNT packages, made when missing.
catalogue() {
  local path=$data/setup-$1.ini
  if [ ! -f "$path" ]; then
    python3 "$here/bench_catalogue_data.py" "$path.tmp" "$1"
    mv "$path.tmp" "$path"
  fi
  echo "$path"
}

# checked EXPECTED OUTPUT: fails loudly unless the output reports EXPECTED packages.
checked() {
  local read
  read=$(awk '{ print $2 }' <<<"$2")
  if [ "$read" != "$1" ]; then
    echo "bench catalogue: did not run: read '$read' packages, expected $1" >&2
    exit 1
  fi
}

# parse_seconds FILE EXPECTED MODE CATALOGUE: one run; appends the parse time the program reports.
parse_seconds() {
  local out
  out=$("$program" "$3" "$4")
  checked "$2" "$out"
  awk '{ print $6 }' <<<"$out" >>"$1"
}

# per_run FILE EXPECTED COMMAND...: runs the command until 0.5 s have passed and appends the
# seconds per run.
per_run() {
  local start now runs=0
  start=$(date +%s%N)
  while :; do
    checked "$2" "$("${@:3}")"
    runs=$((runs + 1))
    now=$(date +%s%N)
    [ $((now - start)) -ge 500000000 ] && break
  done
  awk -v s="$start" -v e="$now" -v n="$runs" 'BEGIN { printf "%.6f\n", (e - s) / 1e9 / n }' >>"$1"
}

ordinary=$(catalogue 15000)
bytes=$(stat -c %s "$ordinary")
checked 15000 "$("$program" file "$ordinary")"

# instructions_per_byte NAME COLLECT COMMAND...: callgrind's count inside the functions COLLECT
# names, per catalogue byte; the command must read all 15,000 packages.
instructions_per_byte() {
  local out=$data/callgrind.$1 printed
  printed=$(valgrind --tool=callgrind --toggle-collect="$2" --callgrind-out-file="$out" "${@:3}" 2>/dev/null)
  checked 15000 "$printed"
  awk -v b="$bytes" '/^(summary|totals):/ { printf "%.1f", $2 / b; exit }' "$out"
}

if command -v valgrind >/dev/null; then
  per_byte=$(instructions_per_byte ours 'parse_catalogue*' "$program" file "$ordinary")
  reference_per_byte=$(instructions_per_byte reference main "$reference_program" "$ordinary")
  echo "bench catalogue-instructions: ours $per_byte instructions/byte, reference $reference_per_byte instructions/byte," \
    "ratio $(ratio "$per_byte" "$reference_per_byte") (target <= 5)"
else
  echo "bench catalogue-instructions: valgrind is not installed"
fi

# One package whose description is a single line of 16 MB, between two ordinary ones.
long_line=$data/setup-long-line.ini
if [ ! -f "$long_line" ]; then
  python3 - "$long_line.tmp" <<'PY'
import sys
words = "library utility shell text data network archive compression terminal font graphics ".split()
line = " ".join(words[i % len(words)] for i in range(16 * 1024 * 1024 // 7))[: 16 * 1024 * 1024]
with open(sys.argv[1], "w") as f:
    f.write("setup-timestamp: 1764547200\n\n@ before\nsdesc: \"Before\"\nversion: 1.0-1\n\n")
    f.write(f"@ long\nsdesc: \"Long\"\nldesc: \"{line}\"\nversion: 1.0-1\n\n")
    f.write("@ after\nsdesc: \"After\"\nversion: 1.0-1\n\n")
PY
  mv "$long_line.tmp" "$long_line"
fi
small=$(catalogue 5000)
large=$(catalogue 45000)

runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
for run in 1 2 3 4 5; do
  /usr/bin/time -f %M -o "$runs/memory-file" -a "$program" file "$ordinary" >/dev/null
  /usr/bin/time -f %M -o "$runs/memory-memory" -a "$program" memory "$ordinary" >/dev/null
  per_run "$runs/ours" 15000 "$program" file "$ordinary"
  per_run "$runs/reference" 15000 "$reference_program" "$ordinary"
  parse_seconds "$runs/ordinary" 15000 file "$ordinary"
  parse_seconds "$runs/long-line" 3 file "$long_line"
  parse_seconds "$runs/small" 5000 file "$small"
  parse_seconds "$runs/large" 45000 file "$large"
done

peak=$(( $(median "$runs/memory-file") * 1024 ))
echo "bench catalogue-memory: ours $peak bytes, reference $bytes bytes, ratio $(ratio "$peak" "$bytes") (target <= 3)"
# A mirror's text stays in memory through the parse: it is saved into the package cache after it.
peak=$(( $(median "$runs/memory-memory") * 1024 ))
echo "bench catalogue-memory-mirror: ours $peak bytes, reference $bytes bytes, ratio $(ratio "$peak" "$bytes") (target <= 4)"

ours=$(median "$runs/ours")
reference=$(median "$runs/reference")
echo "bench catalogue-time: ours $ours s, reference $reference s, ratio $(ratio "$ours" "$reference") (target <= 5)"

long_bytes=$(stat -c %s "$long_line")
long_per_byte=$(awk -v s="$(median "$runs/long-line")" -v b="$long_bytes" 'BEGIN { printf "%.3f", s / b * 1e9 }')
ordinary_per_byte=$(awk -v s="$(median "$runs/ordinary")" -v b="$bytes" 'BEGIN { printf "%.3f", s / b * 1e9 }')
echo "bench catalogue-long-line: ours $long_per_byte ns/byte, reference $ordinary_per_byte ns/byte, ratio $(ratio "$long_per_byte" "$ordinary_per_byte") (target <= 2)"

large_per_package=$(awk -v s="$(median "$runs/large")" 'BEGIN { printf "%.3f", s / 45000 * 1e6 }')
small_per_package=$(awk -v s="$(median "$runs/small")" 'BEGIN { printf "%.3f", s / 5000 * 1e6 }')
echo "bench catalogue-scaling: ours $large_per_package us/package at 45000, reference $small_per_package us/package at 5000, ratio $(ratio "$large_per_package" "$small_per_package") (target <= 1.2)"
