#!/usr/bin/env bash
# The chooser list over a generated catalogue of 15,000 packages, natively: the instructions per
# package that rebuilding the lines for a new search text takes (each key stroke of a typed word,
# in the category and the full view), and that measuring the columns takes (at the start, and on
# the obsolete switch, Keep and a trust change), each against a reference of 2,000 instructions
# per package. Also prints the milliseconds both take, to set beside the time from a key stroke to
# the repaint under Wine that the chooser's GUI test reports.
set -euo pipefail
build=$1
program=$build/tests/bench/bench_chooser
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$here/../gui/chooser_catalogue.py" "$dir/local" --count 15000
catalogue=$dir/local/x86_64/setup.ini

timed=$("$program" "$catalogue" time)
echo "chooser: natively, $(echo "$timed" | awk '{ printf "a rebuild for a search text takes %s ms, measuring %s ms (%s packages)", $2, $5, $8 }')"

if command -v valgrind >/dev/null; then
  for what in view measure; do
    collect='*measured_rebuild*'
    [ "$what" = measure ] && collect='*measured_measuring*'
    out=$(valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.$what" --collect-atstart=no \
      --toggle-collect="$collect" "$program" "$catalogue" "$what" 2>"$dir/valgrind.$what")
    operations=$(echo "$out" | awk '{ print $2 }')
    packages=$(echo "$out" | awk '{ print $4 }')
    per_package=$(awk -v n="$packages" -v k="$operations" '/^summary:/ { printf "%.0f", $2 / n / k }' \
      "$dir/callgrind.$what")
    echo "bench chooser-$what: ours $per_package instructions/package, reference 2000 instructions/package," \
      "ratio $(ratio "$per_package" 2000) (target <= 1)"
  done
fi
