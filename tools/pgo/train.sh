#!/usr/bin/env bash
# Runs an instrumented zuvin the ways it is used (the filter in every mode,
# the reverse of its own transliteration, a file conversion, one word on the
# command line) over a made-up Korean text, so that the build after it can
# lay out the code for those runs.
#   tools/pgo/train.sh ZUVIN DATA_DIR SCRATCH_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 ZUVIN DATA_DIR SCRATCH_DIR" >&2; exit 2; }
zuvin=$1 data=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
# A copy of the tables: zuvin writes its work table into the data directory.
cp -r "$data" "$work/data"
rm -f "$work/data/dataorg.txt"
# No settings file of the user's is read.
export XDG_CONFIG_HOME=$work/config
python3 "$here/text.py" words 20000 >"$work/words.txt"
python3 "$here/text.py" lines 2000 >"$work/text.txt"
z=("$zuvin" --data-dir "$work/data")
for mode in general address name proper; do
  "${z[@]}" --mode "$mode" <"$work/words.txt" >/dev/null 2>&1
done
"${z[@]}" --mode translit <"$work/words.txt" >"$work/translit.txt" 2>/dev/null
"${z[@]}" --mode reverse <"$work/translit.txt" >/dev/null 2>&1
"${z[@]}" --file "$work/text.txt" >/dev/null 2>&1
"${z[@]}" --mode translit --file "$work/text.txt" >/dev/null 2>&1
for word in 한국 서울특별시 "홍길동 김민수"; do
  "${z[@]}" "$word" >/dev/null 2>&1
done
rm -rf "$work"
