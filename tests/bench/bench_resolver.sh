#!/usr/bin/env bash
# Requirement propagation and the dependency check over generated catalogues and installations of
# 5,000, 15,000 and 45,000 packages: time per package at the larger sizes against the time per
# package at 5,000, measured in the same run. Each size runs in a process of its own (so one size's
# heap does not slow the next) and the sizes take turns over seven rounds, so that a change in the
# machine's load reaches all of them alike; each figure is the median of the rounds. Every run
# checks that what was selected and reported missing is what the generated data implies.
set -euo pipefail
build=$1
program=$build/tests/bench/bench_resolver
sizes="5000 15000 45000"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/lib.sh"
declare -A summary
for round in 1 2 3 4 5 6 7; do
  for size in $sizes; do
    if ! out=$("$program" "$size"); then
      echo "bench resolver-scaling: results differ at $size packages: ${out#wrong: }"
      exit 0
    fi
    echo "${out%% ms*}" >>"$dir/$size"
    summary[$size]=$out
  done
done
declare -A per_package
for size in $sizes; do
  per_package[$size]=$(awk -v ms="$(median "$dir/$size")" -v n="$size" 'BEGIN { printf "%.3f", ms * 1000 / n }')
  echo "resolver: $size packages: ${per_package[$size]} us per package (last round ${summary[$size]})"
done
# The reference of both figures is the time per package at 5,000.
for size in 15000 45000; do
  echo "bench resolver-scaling-$size: ours ${per_package[$size]} us/package, reference ${per_package[5000]} us/package," \
    "ratio $(ratio "${per_package[$size]}" "${per_package[5000]}") (target <= 1.2)"
done

# Instructions of the two operations alone, which the machine's load and its caches do not change:
# work proportional to the size gives the same count per package at both sizes.
if command -v valgrind >/dev/null; then
  declare -A instructions
  for size in 5000 45000; do
    valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.$size" --collect-atstart=no \
      --toggle-collect='*measured_propagation*' --toggle-collect='*measured_check*' \
      "$program" "$size" 1 >/dev/null 2>"$dir/valgrind.$size"
    instructions[$size]=$(awk -v n="$size" '/^summary:/ { printf "%.0f", $2 / n }' "$dir/callgrind.$size")
  done
  # The reference is the count per package at 5,000.
  echo "bench resolver-instructions-scaling-45000: ours ${instructions[45000]} instructions/package," \
    "reference ${instructions[5000]} instructions/package," \
    "ratio $(ratio "${instructions[45000]}" "${instructions[5000]}") (target <= 1.1)"
fi
