#!/usr/bin/env bash
# Requirement propagation and the dependency check over generated databases of 5,000, 10,000 and
# 15,000 packages. Work proportional to the size makes time(15,000) / time(5,000) about 3. Each
# size runs in a process of its own (so one size's heap does not slow the next) and the sizes take
# turns over seven rounds, so that a change in the machine's load reaches all of them alike; each
# figure is the median of the rounds.
set -euo pipefail
build=$1
program=$build/tests/bench/bench_resolver
sizes="5000 10000 15000"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for round in 1 2 3 4 5 6 7; do
  for size in $sizes; do
    "$program" "$size" >>"$dir/$size"
  done
done
. "$(dirname "$0")/lib.sh"
declare -A ms
for size in $sizes; do
  ms[$size]=$(median "$dir/$size")
done
echo "resolver: 5000 packages ${ms[5000]} ms, 10000 packages ${ms[10000]} ms, 15000 packages ${ms[15000]} ms"
ours=$(ratio "${ms[15000]}" "${ms[5000]}")
echo "bench resolver-scaling: ours $ours x, reference 3 x, ratio $(ratio "$ours" 3) (target <= 1.2)"

# Instructions of the two operations alone, which the machine's load and its caches do not change:
# work proportional to the size makes the 15,000-package count three times the 5,000-package one.
if command -v valgrind >/dev/null; then
  declare -A instructions
  for size in 5000 15000; do
    valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.$size" --collect-atstart=no \
      --toggle-collect='*measured_propagation*' --toggle-collect='*measured_check*' \
      "$program" "$size" 1 >/dev/null 2>"$dir/valgrind.$size"
    instructions[$size]=$(awk '/^summary:/ { print $2 }' "$dir/callgrind.$size")
  done
  ours=$(ratio "${instructions[15000]}" "${instructions[5000]}")
  echo "resolver: instructions ${instructions[5000]} for 5000 packages, ${instructions[15000]} for 15000 packages"
  echo "bench resolver-instructions-scaling: ours $ours x, reference 3 x, ratio $(ratio "$ours" 3) (target <= 1.1)"
fi
