#!/usr/bin/env bash
# Downloading 200 MB from a loopback server that sends from memory (static_server.py), through the
# program's own HTTP and FTP transports into a file under Wine (bench_download.cc, timed inside the
# program), against curl -o of the same URL in the same run; medians of five runs each. Both must
# have written the same bytes, else a failure line takes the place of the ratio.
#
# Each run also continues a download killed at half its size: what such a run leaves is the first
# half of the file's bytes, on the disk (our whole download cut there and synced), and only the
# rest is fetched (HTTP Range, FTP REST); the figure sets that against our whole download of the
# same run, and the continued file must be curl's bytes too.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
. "$here/lib.sh"
program=$(windows_bench_program "$build" bench_download)
size=209715200
work=$build/bench_download
mkdir -p "$work"
ports=$(mktemp)
python3 "$here/static_server.py" "$size" >"$ports" &
server=$!
ours_times=$(mktemp) curl_times=$(mktemp) continued_times=$(mktemp)
trap 'kill $server 2>/dev/null; rm -f "$ports" "$ours_times" "$curl_times" "$continued_times"; rm -rf "$work"' EXIT
for wait in $(seq 100); do [ -s "$ports" ] && break; sleep 0.1; done
read -r _ http_port _ ftp_port <"$ports"
native() { echo "Z:$(cd "$work" && pwd | tr / '\\')\\$1"; }
# run_program ARGS...: the program's last line, and its seconds and bytes.
run_program() {
  line=$("$source_tree/scripts/wine-run" "$program" "$@" 2>/dev/null | tr -d '\r' | tail -n 1)
  read -r _ seconds _ bytes <<<"$line"
}
for kind in http ftp; do
  port=$http_port target_ratio=1.2
  [ $kind = ftp ] && port=$ftp_port target_ratio=1.3
  url=$kind://127.0.0.1:$port/blob.bin
  : >"$ours_times"
  : >"$curl_times"
  : >"$continued_times"
  resume_failed=
  for run in 1 2 3 4 5; do
    # A run that wrote nothing must not be compared with the bytes an earlier run left.
    rm -f "$work/ours.bin" "$work/curl.bin" "$work/continued.bin"
    run_program "$url" "$(native ours.bin)"
    ours=$line ours_seconds=$seconds ours_bytes=$bytes
    seconds "$curl_times" curl -s -o "$work/curl.bin" "$url"
    if [ "${ours%% *}" != seconds ] || [ "$ours_bytes" != "$size" ] ||
      [ "$(md5sum <"$work/ours.bin")" != "$(md5sum <"$work/curl.bin")" ]; then
      echo "bench $kind-download: the downloads differ (ours: $ours; curl: $(stat -c %s "$work/curl.bin") bytes)"
      echo "bench $kind-resume: no figure, the whole download failed"
      continue 2
    fi
    echo "$ours_seconds" >>"$ours_times"
    head -c $((size / 2)) "$work/ours.bin" >"$work/continued.bin"
    sync "$work/continued.bin"
    run_program --continue "$size" "$url" "$(native continued.bin)"
    if [ "${line%% *}" != seconds ] || [ "$bytes" != "$size" ] ||
      [ "$(md5sum <"$work/continued.bin")" != "$(md5sum <"$work/curl.bin")" ]; then
      echo "bench $kind-resume: the downloads differ (continued: $line)"
      resume_failed=1
    fi
    echo "$seconds" >>"$continued_times"
  done
  echo "bench $kind-download: ours $(median "$ours_times") s, reference $(median "$curl_times") s," \
    "ratio $(ratio "$(median "$ours_times")" "$(median "$curl_times")") (target <= $target_ratio)"
  [ -n "$resume_failed" ] && continue
  echo "bench $kind-resume: ours $(median "$continued_times") s, reference $(median "$ours_times") s," \
    "ratio $(ratio "$(median "$continued_times")" "$(median "$ours_times")") (target <= 0.6);" \
    "runs $(spread "$continued_times") s and $(spread "$ours_times") s"
done
