#!/usr/bin/env bash
# The cost of lines longer than the line buffer: `zuvin --file` on files of
# one line of 10, 40 and 200 MB (the corpus's text joined by spaces, and a
# line of Hangul without a space, cut inside its words), the filter on the
# same line, and a CSV file of one quoted field; against the same text in
# ordinary lines. Each figure is one run under GNU time: its wall-clock
# seconds and its peak resident memory.
#
#   bash bench/long_line.sh
#   SIZES="10 40" bash bench/long_line.sh
#   ZUVIN=/path/to/zuvin bash bench/long_line.sh     # an earlier build, say
#
# Environment:
#   ZUVIN       the zuvin to time (default: built Release in build-bench-long/)
#   SIZES       the line lengths, in MB (default "10 40 200")
#   CSV_MB      the quoted field's length, in MB (default 50; 0: none)
#   KINDS       the figures of each size, of "line word filter lines"
#               (default: all four)
#   CORPUS_DIR  directory holding text.txt (default: ../shared/corpus beside
#               the source tree)
#   KEEP=1      keep the scratch directory (with the outputs) and print its path
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SIZES=${SIZES:-10 40 200}
CSV_MB=${CSV_MB:-50}
KINDS=${KINDS:-line word filter lines}
CORPUS_DIR=${CORPUS_DIR:-$ROOT/../shared/corpus}

say() { printf 'bench: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

[[ -x /usr/bin/time ]] || die "GNU time is missing (Debian package time)"
[[ -f $CORPUS_DIR/text.txt ]] || die "no corpus at $CORPUS_DIR (set CORPUS_DIR)"

if [[ -z ${ZUVIN:-} ]]; then
  BUILD=$ROOT/build-bench-long
  say "building zuvin (Release) in $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUVIN_TESTS=OFF -DZUVIN_DESKTOP=OFF \
    -DZUVIN_PYTHON=OFF >/dev/null || die "cmake configure failed"
  cmake --build "$BUILD" --target zuvin >/dev/null || die "build failed"
  ZUVIN=$BUILD/src/zuvin
fi
[[ -x $ZUVIN ]] || die "no zuvin at $ZUVIN"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zuvin-long.XXXXXX")
if [[ ${KEEP:-0} == 1 ]]; then
  trap 'say "scratch kept in $WORK"' EXIT
else
  trap 'rm -rf "$WORK"' EXIT
fi
cp -r "$ROOT/data" "$WORK/data"
rm -f "$WORK/data/dataorg.txt"
mkdir -p "$WORK/cfg"
export XDG_CONFIG_HOME=$WORK/cfg

# make NAME MB KIND: a file of about MB megabytes. KIND: words (one line,
# the corpus's lines joined by spaces), solid (one line of the corpus's
# syllables alone), lines (the corpus as it is), csv (a header, then one
# record whose second field is the quoted line).
make() {
  python3 - "$CORPUS_DIR/text.txt" "$WORK/$1" "$2" "$3" <<'EOF'
import sys
src, out, mb, kind = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
text = open(src, 'rb').read().replace(b'\r', b'')
if kind == 'lines':
    unit = text
elif kind == 'solid':
    unit = text.replace(b'\n', b'').replace(b' ', b'')
else:
    unit = text.replace(b'\n', b' ')
n = mb * 1000 * 1000
data = (unit * (n // len(unit) + 1))[:n]
while data and (data[-1] & 0xC0) == 0x80:  # no character cut at the end
    data = data[:-1]
if data and data[-1] >= 0xC0:
    data = data[:-1]
if kind == 'csv':
    data = b'id,text,note\n1,"' + data.replace(b'"', b'""') + b'",end\n'
open(out, 'wb').write(data)
EOF
}

# run LABEL CMD...: one timed run, its output in out.LABEL.
run() {
  local label=$1
  shift
  /usr/bin/time -f '%e %M' -o "$WORK/time" "$@" >"$WORK/out.$label" 2>"$WORK/err.$label" ||
    say "$label: exit $? ($(head -c 300 "$WORK/err.$label"))"
  read -r secs kb <"$WORK/time"
  printf '%-26s %8s s %8d MB\n' "$label" "$secs" $((kb / 1024))
}

Z=("$ZUVIN" --data-dir "$WORK/data")
printf '%-26s %10s %11s\n' "figure" "time" "peak RSS"
has() { [[ " $KINDS " == *" $1 "* ]]; }
for mb in $SIZES; do
  if has line || has filter; then make "words$mb.txt" "$mb" words; fi
  if has line; then run "file, $mb MB line" "${Z[@]}" --file "$WORK/words$mb.txt" -o -; fi
  if has filter; then run "filter, $mb MB line" "${Z[@]}" <"$WORK/words$mb.txt"; fi
  if has word; then
    make "solid$mb.txt" "$mb" solid
    run "file, $mb MB word" "${Z[@]}" --file "$WORK/solid$mb.txt" -o -
  fi
  if has lines; then
    make "lines$mb.txt" "$mb" lines
    run "file, $mb MB in lines" "${Z[@]}" --file "$WORK/lines$mb.txt" -o -
  fi
  rm -f "$WORK"/words$mb.txt "$WORK"/solid$mb.txt "$WORK"/lines$mb.txt
  [[ ${KEEP:-0} == 1 ]] || rm -f "$WORK"/out.*
done
if ((CSV_MB > 0)); then
  make "field.csv" "$CSV_MB" csv
  run "column, $CSV_MB MB field" "${Z[@]}" --file "$WORK/field.csv" --column 2 -o -
fi
