#!/usr/bin/env bash
# The chooser list over a generated catalogue of 15,000 packages, natively: the instructions per
# package that rebuilding the lines for a new search text takes (each key stroke of a typed word,
# in the category and the full view) against a plain substring filter and sort over the same names,
# and that measuring the columns takes against measuring each name and version text once; both in
# the same run. Every search's lines are checked against the reference's names: a view that lists
# the wrong packages prints a failure line instead of its figure. Also prints the milliseconds
# both take, to set beside the time from a key stroke to the repaint under Wine that the chooser's
# GUI test reports.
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

# Instructions per package and operation of one mode, counted only inside the functions named.
instructions() {
  local what=$1 collect=$2 out
  out=$(valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.$what" --collect-atstart=no \
    --toggle-collect="$collect" "$program" "$catalogue" "$what" 2>"$dir/valgrind.$what") || return 1
  awk -v n="$(echo "$out" | awk '{ print $4 }')" -v k="$(echo "$out" | awk '{ print $2 }')" \
    '/^summary:/ { printf "%.0f", $2 / n / k }' "$dir/callgrind.$what"
}

if command -v valgrind >/dev/null; then
  for what in view measure; do
    reference=reference collect='*measured_rebuild*' reference_collect='*measured_reference*'
    target=2
    if [ "$what" = measure ]; then
      reference=reference-measure collect='*measured_measuring*' reference_collect='*measured_reference_measuring*'
      # The chooser measures descriptions, sizes and categories too, in both tables, where the
      # reference measures names and versions once.
      target=8
    fi
    if ! ours=$(instructions "$what" "$collect"); then
      echo "bench chooser-$what: the chooser listed the wrong packages ($(tail -n 1 "$dir/valgrind.$what"))"
      continue
    fi
    theirs=$(instructions "$reference" "$reference_collect")
    echo "bench chooser-$what: ours $ours instructions/package, reference $theirs instructions/package," \
      "ratio $(ratio "$ours" "$theirs") (target <= $target)"
  done
fi
