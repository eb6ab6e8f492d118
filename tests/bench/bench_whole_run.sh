#!/usr/bin/env bash
# Whole unattended runs of the real setup-x86_64.exe under Wine against a loopback HTTP mirror of
# 300 packages (about 200 MB of .tar.xz in about 20,000 files, made once per build tree by
# bench_whole_data.py and kept under "$build/bench_whole"), signed and checked with -K:
#
#   whole-install         "-q -B -n -O -R ROOT -l CACHE -s SITE -K SITE/mirror.gpg -P <every package>"
#                         into an empty root with an empty cache, against curl of every archive from
#                         the same server, md5sum -c of each and tar -xJf of each into a root.
#   whole-install-floor   the same install against Wine's floor: bench_wine_floor.cc, a minimal
#                         Windows program that only decodes the same archives (from the reference's
#                         cache) and creates, writes and closes the same files under the same Wine.
#   whole-remove          "-x <every package>" with the same site and key options, against rm -rf of
#                         the reference root.
#   whole-install-memory  the program's peak resident set during the install, against the size of
#                         the catalogue (setup.ini) plus the largest archive.
#   whole-remove-memory   the same for the removal.
#
# Times are wall-clock seconds of the whole Wine process, Wine's start and the catalogue load
# included; medians of WHOLE_RUNS runs (default three), each with a fresh root and a fresh cache on
# both sides.
#
# Memory: the Wine process started by scripts/wine-run is the program itself (the loader execs
# into it), so the script polls VmHWM, the kernel's own high-water mark of its resident set, in
# /proc/PID/status every 50 ms while it runs and keeps the last value read. VmHWM only grows, so
# polling misses at most what is added in the last 50 ms. The figure is the raw one: it includes
# Wine's own mappings (its DLLs and the libraries they load) but not the separate wineserver,
# services and desktop processes. Beside it the script prints the peak of a second run on the
# installed root that has nothing to install (catalogue load and plan only), the difference, and
# the peak of Wine's floor (bench_wine_floor, polled the same way: the same decoding and writing
# with no window, catalogue, log or records); the ratio uses the raw figure.
#
# The program's logs (setup.log.full) of the last runs stay in "$build/bench_whole/logs", one per
# install and removal: their time-stamped lines show where a run's time goes (catalogue, download,
# MD5 checks, extraction, removal). Every single timing and peak is kept there too.
#
# Both sides must have done the same work, else a failure line takes the place of a ratio: the
# program ends with status 0, lists every package in etc/setup/installed.db (and none after the
# removal), and its root holds what the reference root holds, file for file (path with the mount
# table's aliases, size and SHA-256, by manifest.py, untimed, every run; not counting the program's
# own records, logs, utmp, batch file and icons), as many as the archives hold; after the removal
# nothing of the packages is left. Contents that differ print "contents differ".
#
# The program needs an X display even with -q: it gets a private Xvfb (-displayfd) and a Wine
# prefix of its own inside the build tree (ZELVAN_WINEPREFIX), whose wineserver is stopped at the end.
set -euo pipefail
build=$(mkdir -p "$1" && cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
. "$here/lib.sh"
windows_bench_program "$build" setup-x86_64 >/dev/null
program=$build-win/src/setup-x86_64.exe
floor_program=$(windows_bench_program "$build" bench_wine_floor)
windows() { echo "Z:${1//\//\\}"; }

packages=300 files=20000 megabytes=200 seed=1
data=$(whole_run_data "$build/bench_whole" $packages $files $megabytes $seed)
mirror=$data/mirror
names=$(paste -sd, "$data/packages.txt")
archive_files=$(cat "$data/files.txt")
catalogue_bytes=$(stat -c %s "$mirror/x86_64/setup.ini")
largest_bytes=$(awk '$1 == "install:" && $3 > m { m = $3 } END { print m }' "$mirror/x86_64/setup.ini")

export ZELVAN_WINEPREFIX=$build/bench_whole/wineprefix
work=$build/bench_whole/work
rm -rf "$work"
mkdir -p "$work"
times=$work/times logs=$build/bench_whole/logs
mkdir -p "$times" "$logs"
cleanup() {
  stop_wine_session
  rm -rf "$work"
}
trap cleanup EXIT
start_wine_session "$work" "$mirror" 0

# The reference's inputs: one curl configuration for every archive and the md5sum -c list.
awk -v site="$site" -v dir="$work/reference/cache" '$1 == "install:" {
  printf "url = \"%s%s\"\noutput = \"%s/%s\"\n", site, $2, dir, $2 }' "$mirror/x86_64/setup.ini" >"$work/curl.conf"
awk '$1 == "install:" { printf "%s  %s\n", $4, $2 }' "$mirror/x86_64/setup.ini" >"$work/md5.list"

# watch_peak PID: polls the process's VmHWM until it ends; the last value read (kB) goes to $peak_kb.
watch_peak() {
  local line
  peak_kb=0
  while [ -e "/proc/$1/status" ]; do
    while read -r line; do
      case $line in VmHWM:*) line=${line#VmHWM:}; line=${line% kB}; peak_kb=$((line)) ;; esac
    done 2>/dev/null <"/proc/$1/status" || true
    sleep 0.05
  done
}

# setup ARGS...: one run of the program with the bench's root, cache, site and key; its status goes
# to $status, its peak resident set (kB) to $peak_kb, and the seconds it took are appended to the
# file $timing.
setup() {
  local start end pid
  start=$(date +%s%N)
  (cd "$work" && exec "$source_tree/scripts/wine-run" "$program" -q -B -n -O -R "$(windows "$work/root")" \
    -l "$(windows "$work/cache")" -s "$site" -K "${site}mirror.gpg" "$@") >>"$work/program.out" 2>&1 </dev/null &
  pid=$!
  watch_peak "$pid"
  status=0
  wait "$pid" || status=$?
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }' >>"$timing"
}

while read -r _ path; do windows "$work/reference/cache/$path"; done <"$work/md5.list" >"$work/floor.list"

# Its peak resident set (kB) is appended to the file floor_peak.
floor_install() {
  local pid
  "$source_tree/scripts/wine-run" "$floor_program" "$(windows "$work/floor")" "$(windows "$work/floor.list")" \
    </dev/null >"$work/floor.out" 2>&1 &
  pid=$!
  watch_peak "$pid"
  echo "$peak_kb" >>"$times/floor_peak"
  wait "$pid" && grep -q '^files ' "$work/floor.out"
}

reference_install() {
  curl -s --fail --create-dirs -K "$work/curl.conf" &&
    (cd "$work/reference/cache" && md5sum -c --quiet "$work/md5.list") &&
    while read -r _ path; do tar -xJf "$work/reference/cache/$path" -C "$work/reference/root" || return 1; done <"$work/md5.list"
}

# manifest ROOT [--installed]: what a root holds, file by file (manifest.py).
manifest() { python3 "$here/manifest.py" "$@"; }

# Installed packages: the names in installed.db after its header line.
installed() { tail -n +2 "$work/root/etc/setup/installed.db" 2>/dev/null | awk '{ print $1 }' | sort; }

failure=
cat "$mirror"/x86_64/release/*/* >/dev/null
for run in $(seq "${WHOLE_RUNS:-3}"); do
  rm -rf "$work/root" "$work/cache" "$work/reference" "$work/floor"
  mkdir -p "$work/root" "$work/cache" "$work/reference/root" "$work/reference/cache" "$work/floor"
  : >"$work/program.out"
  # Each timed step starts with nothing left to write back from the one before.
  sync
  timing=$times/install setup -P "$names"
  install_status=$status
  echo "$peak_kb" >>"$times/peak"
  sync
  seconds "$times/reference_install" reference_install || failure="the reference install failed"
  sync
  seconds "$times/floor_install" floor_install || failure="Wine's floor failed"
  manifest --installed "$work/root" >"$work/ours.manifest"
  manifest "$work/reference/root" >"$work/reference.manifest"
  if [ "$install_status" != 0 ]; then
    failure="the install ended with status $install_status"
  elif [ "$(installed)" != "$(sort "$data/packages.txt")" ]; then
    failure="installed.db lists $(installed | wc -l) of $packages packages"
  elif ! cmp -s "$work/ours.manifest" "$work/reference.manifest"; then
    failure="contents differ: $(diff "$work/ours.manifest" "$work/reference.manifest" | grep -c '^[<>]') lines of the manifests"
  elif ! manifest "$work/floor" | cmp -s - "$work/reference.manifest"; then
    failure="contents differ: Wine's floor did not write what tar did"
  elif [ "$(wc -l <"$work/reference.manifest")" != "$archive_files" ]; then
    failure="the roots hold $(wc -l <"$work/reference.manifest") files, the archives $archive_files"
  fi
  [ -z "$failure" ] || break
  cp "$work/root/var/log/setup.log.full" "$logs/install-$run.log" 2>/dev/null || true

  # The same program on the installed root with nothing to install: its catalogue load and plan.
  timing=$times/idle setup -P "$names"
  echo "$peak_kb" >>"$times/idle_peak"

  sync
  timing=$times/remove setup -x "$names"
  remove_status=$status
  echo "$peak_kb" >>"$times/remove_peak"
  sync
  seconds "$times/reference_remove" rm -rf "$work/reference/root"
  cp "$work/root/var/log/setup.log.full" "$logs/remove-$run.log" 2>/dev/null || true
  left=$(manifest --installed "$work/root" | wc -l)
  if [ "$remove_status" != 0 ]; then
    failure="the removal ended with status $remove_status"
  elif [ -n "$(installed)" ] || [ "$left" != 0 ]; then
    failure="the removal left $(installed | wc -l) packages in installed.db and $left files"
  fi
  [ -z "$failure" ] || break
done

cp "$times"/* "$logs/" 2>/dev/null || true
if [ -n "$failure" ]; then
  tail -n 5 "$work/program.out" >&2 || true
  for name in whole-install whole-install-floor whole-remove whole-install-memory whole-remove-memory; do
    echo "bench $name: no figure, $failure (run $run)"
  done
  exit 0
fi
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
install_s=$(median "$times/install") reference_install_s=$(median "$times/reference_install")
floor_s=$(median "$times/floor_install")
remove_s=$(median "$times/remove") reference_remove_s=$(median "$times/reference_remove")
peak=$(mib "$(median "$times/peak")") idle=$(mib "$(median "$times/idle_peak")")
floor_peak=$(mib "$(median "$times/floor_peak")")
remove_peak=$(mib "$(median "$times/remove_peak")")
budget=$(awk -v c="$catalogue_bytes" -v l="$largest_bytes" 'BEGIN { printf "%.1f", (c + l) / 1048576 }')
echo "bench whole-install: ours $install_s s, reference $reference_install_s s," \
  "ratio $(ratio "$install_s" "$reference_install_s") (target <= 2)"
echo "bench whole-install-floor: ours $install_s s, reference $floor_s s," \
  "ratio $(ratio "$install_s" "$floor_s") (target <= 1.2)"
echo "bench whole-remove: ours $remove_s s, reference $reference_remove_s s," \
  "ratio $(ratio "$remove_s" "$reference_remove_s") (target <= 2)"
echo "bench whole-install-memory: ours $peak MiB, reference $budget MiB," \
  "ratio $(ratio "$peak" "$budget") (target <= 2.5); a run with nothing to install $idle MiB," \
  "the install $(awk -v p="$peak" -v i="$idle" 'BEGIN { printf "%.1f", p - i }') MiB above it;" \
  "Wine's floor (bench_wine_floor's decoding and writing) $floor_peak MiB"
echo "bench whole-remove-memory: ours $remove_peak MiB, reference $budget MiB," \
  "ratio $(ratio "$remove_peak" "$budget") (target <= 2.5)"
