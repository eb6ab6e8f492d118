# Shared by the bench_*.sh scripts: medians, ratios and timing of single runs.

# The median of the numbers in a file, one a line.
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# seconds FILE COMMAND...: runs the command and appends the seconds it took to FILE; what it
# printed is kept in $last_output.
seconds() {
  local start end
  start=$(date +%s%N)
  last_output=$("${@:2}")
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }' >>"$1"
}
