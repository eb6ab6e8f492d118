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
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A ms
for size in $sizes; do
  ms[$size]=$(median "$dir/$size")
done
echo "resolver: 5000 packages ${ms[5000]} ms, 10000 packages ${ms[10000]} ms, 15000 packages ${ms[15000]} ms"
ours=$(awk -v a="${ms[15000]}" -v b="${ms[5000]}" 'BEGIN { printf "%.2f", a / b }')
ratio=$(awk -v a="$ours" 'BEGIN { printf "%.2f", a / 3 }')
echo "bench resolver-scaling: ours $ours x, reference 3 x, ratio $ratio (target <= 1.2)"
