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

# tar_benchmark_archives BUILD: makes the archive set of the tar benchmark once (set.tar and its
# .xz, .bz2 and .gz forms, about 100 MB in a few thousand files) and prints its directory; the
# directory's name changes with the archive's layout.
tar_benchmark_archives() {
  local data=$1/bench_tar-v2 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  mkdir -p "$data"
  if [ ! -f "$data/set.tar.gz" ]; then
    python3 "$here/bench_tar_data.py" "$data/set.tar.tmp"
    mv "$data/set.tar.tmp" "$data/set.tar"
    xz -6 -T1 -c "$data/set.tar" >"$data/set.tar.xz.tmp" && mv "$data/set.tar.xz.tmp" "$data/set.tar.xz"
    bzip2 -9 -c "$data/set.tar" >"$data/set.tar.bz2.tmp" && mv "$data/set.tar.bz2.tmp" "$data/set.tar.bz2"
    gzip -9 -n -c "$data/set.tar" >"$data/set.tar.gz.tmp" && mv "$data/set.tar.gz.tmp" "$data/set.tar.gz"
  fi
  echo "$data"
}

# windows_bench_program BUILD TARGET: builds a benchmark program that needs the Windows build in
# the Release tree "BUILD-win" beside the bench tree (configured on first use) and prints the path
# of its .exe, which runs under Wine.
windows_bench_program() {
  local windows_build=$1-win source_tree
  source_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  if [ ! -f "$windows_build/build.ninja" ]; then
    cmake -S "$source_tree" -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_tree/cmake/mingw-w64-x86_64.cmake" \
      -DZELVAN_DEPS_PREFIX="$(bash "$source_tree/scripts/deps")" -DCMAKE_BUILD_TYPE=Release -DZELVAN_BENCH=ON >/dev/null
  fi
  cmake --build "$windows_build" --target "$2" >/dev/null
  echo "$windows_build/tests/bench/$2.exe"
}
