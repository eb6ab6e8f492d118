# Shared by the bench_*.sh scripts: medians, ratios and timing of single runs.

# The median of the numbers in a file, one a line.
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The lowest and the highest of the numbers in a file, one a line: "LOW-HIGH".
spread() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }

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

# whole_run_data DIR PACKAGES FILES MEGABYTES SEED: the mirror bench_whole_data.py makes with those
# figures, made once below DIR; prints its directory.
whole_run_data() {
  local data=$1/data-p$2-f$3-m$4-s$5-v4 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  if [ ! -f "$data/done" ]; then
    rm -rf "$data" "$data.tmp"
    nice python3 "$here/bench_whole_data.py" "$data.tmp" --packages "$2" --files "$3" --megabytes "$4" \
      --seed "$5" >/dev/null
    mv "$data.tmp" "$data"
  fi
  echo "$data"
}

# start_wine_session WORK MIRROR DELAY: for runs of the real program under Wine against a loopback
# mirror. Starts a private Xvfb (and exports DISPLAY) and an HTTP server over MIRROR that answers
# each request DELAY seconds late (0 for at once), whose URL goes to $site; makes the Wine prefix
# $ZELVAN_WINEPREFIX and keeps one wineserver up for every run, since Wine's first start in a new
# prefix is slow and belongs to no run, with Wine placing the windows itself (no window manager to
# wait for). stop_wine_session ends all of it.
start_wine_session() {
  local work=$1 source_tree
  source_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  wineserver_bin=/usr/lib/wine/wineserver64
  [[ -x $wineserver_bin ]] || wineserver_bin=$(command -v wineserver64 || command -v wineserver)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  python3 -u - "$2" "$3" >"$work/port" 2>/dev/null <<'PYTHON' &
import functools, http.server, sys, time
delay = float(sys.argv[2])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if delay:
            time.sleep(delay)
        super().do_GET()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=sys.argv[1]))
print(server.server_address[1])
server.serve_forever()
PYTHON
  server=$!
  for wait in $(seq 100); do [ -s "$work/display" ] && [ -s "$work/port" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n 1 "$work/display")
  site=http://127.0.0.1:$(head -n 1 "$work/port")/
  "$source_tree/scripts/wine-run" wineboot >/dev/null 2>&1 </dev/null || true
  # Xvfb runs no window manager, and Wine waits 2 s for one whenever a window it leaves to the
  # manager is hidden (the wizard, at the end of every run): a wait no desktop makes. Here Wine
  # places the windows itself.
  "$source_tree/scripts/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  WINEPREFIX=$ZELVAN_WINEPREFIX "$wineserver_bin" -w
  WINEPREFIX=$ZELVAN_WINEPREFIX "$wineserver_bin" -p
}

stop_wine_session() {
  if [ -d "$ZELVAN_WINEPREFIX" ] && [ -n "${wineserver_bin:-}" ]; then
    WINEPREFIX=$ZELVAN_WINEPREFIX "$wineserver_bin" -k 2>/dev/null || true
  fi
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  return 0
}
