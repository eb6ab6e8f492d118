#!/usr/bin/env bash
# Installing the tar benchmark's .tar.xz (about 100 MB in a few thousand files) as one package from
# a local directory into an empty root under Wine, against "tar -xJf" of the same archive natively,
# and removing it again by its file list against "rm -rf" of the extracted tree; medians of five
# runs each. Ours is the install engine (bench_install.cc), built in the Windows tree beside the
# bench tree ("$build-win") and timed inside the program. Both sides must have put the same number
# of files and directories under their roots, else a failure line takes the place of the ratios.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
. "$here/lib.sh"
program=$(windows_bench_program "$build" bench_install)
archive=$(tar_benchmark_archives "$build")/set.tar.xz
work=$build/bench_install
windows() { echo "Z:${1//\//\\}"; }

install_times=$(mktemp) remove_times=$(mktemp) tar_times=$(mktemp) rm_times=$(mktemp)
trap 'rm -f "$install_times" "$remove_times" "$tar_times" "$rm_times"; rm -rf "$work"' EXIT
cat "$archive" >/dev/null
for run in 1 2 3 4 5; do
  rm -rf "$work" && mkdir -p "$work/ours" "$work/reference"
  ours=$("$source_tree/scripts/wine-run" "$program" "$(windows "$(cd "$work/ours" && pwd)")" \
    "$(windows "$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")")" 2>/dev/null | tr -d "\r" | tail -n 1)
  read -r _ install_seconds _ remove_seconds _ ours_files <<<"$ours"
  seconds "$tar_times" tar -xJf "$archive" -C "$work/reference"
  reference_files=$(tar -tJf "$archive" | wc -l)
  if [ "${ours%% *}" != install ] || [ "$ours_files" != "$reference_files" ]; then
    echo "bench install-extract: the engine's run differs ($ours; tar lists $reference_files entries)"
    exit 0
  fi
  seconds "$rm_times" rm -rf "$work/reference"
  echo "$install_seconds" >>"$install_times"
  echo "$remove_seconds" >>"$remove_times"
done
echo "bench install-extract: ours $(median "$install_times") s, reference $(median "$tar_times") s," \
  "ratio $(ratio "$(median "$install_times")" "$(median "$tar_times")") (target <= 2.5)"
echo "bench install-remove: ours $(median "$remove_times") s, reference $(median "$rm_times") s," \
  "ratio $(ratio "$(median "$remove_times")" "$(median "$rm_times")") (target <= 4)"
