#!/usr/bin/env bash
# Compares two builds of zuvin byte for byte on a corpus: standard output,
# standard error, exit status and the work table dataorg.txt, through the
# filter, --file and the one-shot, in every mode and with the option sets.
# Each build runs on its own copy of its data directory.
#
#   tools/compare/corpus.sh OLD_ZUVIN OLD_DATA NEW_ZUVIN NEW_DATA [CORPUS_DIR]
#
# Prints one line per run that differs and exits 1 if any did; KEEP=1 keeps
# the scratch directory (its path is printed) to look at the differences.
set -uo pipefail
(($# >= 4)) || { echo "usage: $0 OLD_ZUVIN OLD_DATA NEW_ZUVIN NEW_DATA [CORPUS_DIR]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
old=$1 old_data=$2 new=$3 new_data=$4
corpus=${5:-$root/../shared/corpus}
work=$(mktemp -d)
if [[ ${KEEP:-} == 1 ]]; then echo "compare: scratch in $work" >&2; else trap 'rm -rf "$work"' EXIT; fi
cp -r "$old_data" "$work/data-old"
cp -r "$new_data" "$work/data-new"
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
# A cache of compiled tables of its own: the new build's first run of a mode
# compiles them, the others read them back, and both must agree.
export XDG_CACHE_HOME=$work/cache

# Inputs: the corpus as it is, and its romanizations for the two reverse
# modes (the transliteration for reverse, the romanization for rr-reverse),
# made by the old build.
head -n 20000 "$corpus/words.txt" >"$work/words.txt"
cp "$corpus/text.txt" "$work/text.txt"
for c in words text; do
  "$old" --data-dir "$work/data-old" --mode translit <"$work/$c.txt" >"$work/$c.translit.txt" 2>/dev/null
  "$old" --data-dir "$work/data-old" --mode proper <"$work/$c.txt" >"$work/$c.rr.txt" 2>/dev/null
done

option_sets=(
  ""
  "--surname customary --given-name hyphen --name-case upper --name-order given-first"
  "--address-order english --unit-numbers plain"
  "--syllables hyphen"
  "--hanja read"
)
differ=0
n=0
# run NAME INPUT ARGS...: both builds, then the comparison.
run() {
  local name=$1 input=$2
  shift 2
  local side bin data
  for side in old new; do
    if [[ $side == old ]]; then bin=$old data=$work/data-old; else bin=$new data=$work/data-new; fi
    rm -f "$data/dataorg.txt"
    (cd "$work" && "$bin" --data-dir "$data" "$@" <"$input" >"$work/$side.out" 2>"$work/$side.err"
      echo $? >"$work/$side.status")
    cp "$data/dataorg.txt" "$work/$side.dataorg" 2>/dev/null || : >"$work/$side.dataorg"
  done
  n=$((n + 1))
  local what
  for what in out err status dataorg; do
    if ! cmp -s "$work/old.$what" "$work/new.$what"; then
      echo "compare: $name: $what differs" >&2
      differ=1
      if [[ ${KEEP:-} == 1 ]]; then
        mkdir -p "$work/diff/$name"
        cp "$work/old.$what" "$work/diff/$name/old.$what"
        cp "$work/new.$what" "$work/diff/$name/new.$what"
      fi
    fi
  done
}

for c in words text; do
  for mode in general address name proper translit reverse rr-reverse; do
    input=$work/$c.txt
    [[ $mode == reverse ]] && input=$work/$c.translit.txt
    [[ $mode == rr-reverse ]] && input=$work/$c.rr.txt
    for k in "${!option_sets[@]}"; do
      # shellcheck disable=SC2206
      opts=(${option_sets[$k]})
      run "$c.$mode.filter.$k" "$input" --mode "$mode" "${opts[@]}"
    done
    cp "$input" "$work/in.txt"
    run "$c.$mode.file" /dev/null --mode "$mode" --file "$work/in.txt" -o -
    run "$c.$mode.jobs" "$input" --mode "$mode" --jobs 2
    run "$c.$mode.jsonl" "$input" --mode "$mode" --format jsonl
    awk '{ printf "%d,\"%s\",x\n", NR, $0 }' "$input" >"$work/in.csv"
    run "$c.$mode.column" /dev/null --mode "$mode" --file "$work/in.csv" -o - --column 2 --add
    # One-shots: the first lines, one at a time.
    head -n 30 "$input" >"$work/few.txt"
    k=0
    while IFS= read -r line; do
      k=$((k + 1))
      run "$c.$mode.oneshot.$k" /dev/null --mode "$mode" "$line"
    done <"$work/few.txt"
  done
done
echo "compare: $n runs, $([[ $differ == 0 ]] && echo "all the same" || echo "some differ")" >&2
exit $differ
