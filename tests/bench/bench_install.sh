#!/usr/bin/env bash
# Installing the tar benchmark's .tar.xz (about 100 MB in a few thousand files, most of them in a
# few large directories) as one package from a local archive into an empty root under Wine,
# against "tar -xJf" of the same archive natively, and removing it again by its file list against
# "rm -rf" of the extracted tree; medians of five runs each. Ours is the install engine
# (bench_install.cc), built in the Windows tree beside the bench tree ("$build-win") and timed
# inside the program, once to install and once, in a second process, to remove.
#
# Every run, untimed: our root must hold what tar extracted, file for file (path with the mount
# table's aliases, size and SHA-256: manifest.py), and nothing of the package after the removal;
# else "contents differ" or a failure line takes the place of the ratios.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
. "$here/lib.sh"
program=$(windows_bench_program "$build" bench_install)
archive=$(tar_benchmark_archives "$build")/set.tar.xz
work=$build/bench_install
windows() { echo "Z:${1//\//\\}"; }
engine() { "$source_tree/scripts/wine-run" "$program" "$@" 2>/dev/null | tr -d "\r" | tail -n 1; }
failed() {
  echo "bench install-extract: $1"
  echo "bench install-remove: $1"
  exit 0
}

install_times=$(mktemp) remove_times=$(mktemp) tar_times=$(mktemp) rm_times=$(mktemp)
trap 'rm -f "$install_times" "$remove_times" "$tar_times" "$rm_times"; rm -rf "$work"' EXIT
cat "$archive" >/dev/null
reference_files=$(tar -tJf "$archive" | grep -vc '/$')
for run in 1 2 3 4 5; do
  rm -rf "$work" && mkdir -p "$work/ours" "$work/reference"
  root=$(windows "$(cd "$work/ours" && pwd)")
  ours=$(engine install "$root" "$(windows "$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")")")
  read -r _ install_seconds _ ours_files <<<"$ours"
  seconds "$tar_times" tar -xJf "$archive" -C "$work/reference"
  [ "${ours%% *}" = install ] || failed "the engine's install failed ($ours)"
  python3 "$here/manifest.py" --installed "$work/ours" >"$work/ours.manifest"
  python3 "$here/manifest.py" "$work/reference" >"$work/reference.manifest"
  if ! cmp -s "$work/ours.manifest" "$work/reference.manifest"; then
    failed "contents differ ($(diff "$work/ours.manifest" "$work/reference.manifest" | grep -c '^[<>]') lines of the manifests; the file list has $ours_files entries, tar $reference_files files)"
  fi
  ours=$(engine remove "$root")
  read -r _ remove_seconds <<<"$ours"
  [ "${ours%% *}" = remove ] || failed "the engine's removal failed ($ours)"
  seconds "$rm_times" rm -rf "$work/reference"
  left=$(python3 "$here/manifest.py" --installed "$work/ours" | wc -l)
  [ "$left" = 0 ] || failed "the removal left $left files of the package"
  echo "$install_seconds" >>"$install_times"
  echo "$remove_seconds" >>"$remove_times"
done
echo "bench install-extract: ours $(median "$install_times") s, reference $(median "$tar_times") s," \
  "ratio $(ratio "$(median "$install_times")" "$(median "$tar_times")") (target <= 1.8)"
echo "bench install-remove: ours $(median "$remove_times") s, reference $(median "$rm_times") s," \
  "ratio $(ratio "$(median "$remove_times")" "$(median "$rm_times")") (target <= 3)"
