#!/usr/bin/env bash
# Whole unattended installs by the real setup-x86_64.exe under Wine from a loopback HTTP mirror
# that answers each request 50 ms late, as a far-away mirror does: the run with the default number
# of downloads at once against the same run with one download at a time ("parallel-downloads" 1
# in the local package directory's setup.rc), in the same run of this script.
#
# The mirror: bench_whole_data.py's 300 packages, made smaller (3,000 files, 30 MB) so that the
# wait for the mirror, not the extraction, is what the figure is about; made once and kept under
# "$build/bench_late". Medians of LATE_RUNS runs a side (default three), each with a fresh root
# and cache. Every run must end with status 0, list every package in installed.db and hold every
# archive in its cache, else a failure line takes the place of the ratio.
set -euo pipefail
build=$(mkdir -p "$1" && cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
. "$here/lib.sh"
windows_bench_program "$build" setup-x86_64 >/dev/null
program=$build-win/src/setup-x86_64.exe
windows() { echo "Z:${1//\//\\}"; }

packages=300 files=3000 megabytes=30 seed=1
data=$(whole_run_data "$build/bench_late" $packages $files $megabytes $seed)
mirror=$data/mirror
names=$(paste -sd, "$data/packages.txt")
archives=$(grep -c '^install:' "$mirror/x86_64/setup.ini")

export ZELVAN_WINEPREFIX=$build/bench_late/wineprefix
work=$build/bench_late/work
rm -rf "$work"
mkdir -p "$work/times"
cleanup() {
  stop_wine_session
  rm -rf "$work"
}
trap cleanup EXIT
start_wine_session "$work" "$mirror" 0.05

installed() { tail -n +2 "$work/root/etc/setup/installed.db" 2>/dev/null | awk '{ print $1 }' | sort; }

# install SIDE: one timed install into a fresh root and cache; SIDE "serial" fetches one archive
# at a time. Sets $failure when the run did not do the whole work.
install() {
  local status=0
  rm -rf "$work/root" "$work/cache"
  mkdir -p "$work/root" "$work/cache"
  [ "$1" = serial ] && printf 'parallel-downloads\n\t1\n' >"$work/cache/setup.rc"
  sync
  seconds "$work/times/$1" "$source_tree/scripts/wine-run" "$program" -q -B -n -O -R "$(windows "$work/root")" \
    -l "$(windows "$work/cache")" -s "$site" -K "${site}mirror.gpg" -P "$names" </dev/null >/dev/null 2>&1 ||
    status=$?
  local cached
  cached=$(find "$work/cache" -name '*.tar.xz' | wc -l)
  if [ "$status" != 0 ]; then
    failure="the $1 install ended with status $status"
  elif [ "$(installed)" != "$(sort "$data/packages.txt")" ]; then
    failure="the $1 install lists $(installed | wc -l) of $packages packages in installed.db"
  elif [ "$cached" != "$archives" ]; then
    failure="the $1 install left $cached of $archives archives in its cache"
  fi
}

failure=
for run in $(seq "${LATE_RUNS:-3}"); do
  for side in parallel serial; do
    install $side
    [ -z "$failure" ] || break 2
  done
done
if [ -n "$failure" ]; then
  echo "bench late-mirror-install: no figure, $failure (run $run)"
  exit 0
fi
parallel_s=$(median "$work/times/parallel") serial_s=$(median "$work/times/serial")
echo "bench late-mirror-install: ours $parallel_s s, reference $serial_s s," \
  "ratio $(ratio "$parallel_s" "$serial_s") (target <= 0.4); runs $(spread "$work/times/parallel") s and" \
  "$(spread "$work/times/serial") s"
