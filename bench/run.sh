#!/usr/bin/env bash
# Whole-process benchmarks of zuvin against the programs a user would pick
# instead: ICU's uconv transliterators and the npm packages
# hangul-romanization and aromanize.
#
#   bash bench/run.sh            # 9 runs of each figure
#   RUNS=15 bash bench/run.sh    # more runs
#
# Environment:
#   RUNS        timed runs per figure (default 9), taken in rounds over all
#               figures; the figure is their median
#   ONESHOT_N   invocations per timed sample of the one-shot figures
#               (default 20; the sample is their mean)
#   JOBS        threads for the --jobs figure (default 4)
#   CORPUS_DIR  directory holding words.txt and text.txt
#               (default: ../shared/corpus beside the source tree)
#   KEEP=1      keep the scratch directory and print its path
#   MICRO=1     also build and run the Google Benchmark cases of bench/micro,
#               the engine's requests and the library's calls
#               (in build-bench-micro/, with -DZUVIN_BENCH=ON)
#
# The build goes to build-bench/, the npm peers to bench/.peers/; neither
# touches the product's own build or data. zuvin runs on a scratch copy of
# data/, since it writes its work table there.
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${RUNS:-9}
ONESHOT_N=${ONESHOT_N:-20}
JOBS=${JOBS:-4}
CORPUS_DIR=${CORPUS_DIR:-$ROOT/../shared/corpus}
BUILD=$ROOT/build-bench
PEERS=$ROOT/bench/.peers
DRIVERS=$ROOT/bench/peers

say() { printf 'bench: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

[[ -f $CORPUS_DIR/words.txt && -f $CORPUS_DIR/text.txt ]] ||
  die "no corpus at $CORPUS_DIR (set CORPUS_DIR)"

# --- tools -------------------------------------------------------------------

apt_install() {
  local pkgs=("$@") sudo=()
  ((${#pkgs[@]})) || return 0
  if ((EUID != 0)); then
    command -v sudo >/dev/null || die "missing ${pkgs[*]}; install them as root"
    sudo=(sudo)
  fi
  say "installing ${pkgs[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${pkgs[@]}" >/dev/null ||
    die "apt-get install ${pkgs[*]} failed"
}

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v cc >/dev/null || need+=(gcc)
command -v uconv >/dev/null || need+=(icu-devtools)
[[ -x /usr/bin/time ]] || need+=(time)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
apt_install "${need[@]}"

# --- zuvin, Release ------------------------------------------------------------

# Built as scripts/run.sh builds it: optimised and profile-guided.
cmake_args=(-S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUVIN_TESTS=OFF)
grep -q 'ZUVIN_DESKTOP' "$ROOT/CMakeLists.txt" && cmake_args+=(-DZUVIN_DESKTOP=OFF)
grep -q 'ZUVIN_PYTHON' "$ROOT/CMakeLists.txt" && cmake_args+=(-DZUVIN_PYTHON=OFF)
grep -q 'ZUVIN_PGO' "$ROOT/CMakeLists.txt" && cmake_args+=(-DZUVIN_PGO=ON)
say "building zuvin (Release) in $BUILD"
cmake "${cmake_args[@]}" >/dev/null || die "cmake configure failed"
cmake --build "$BUILD" --target zuvin >/dev/null || die "build failed"
ZUVIN=$BUILD/src/zuvin
[[ -x $ZUVIN ]] || die "no zuvin at $ZUVIN"
# The timer of the samples (see bench/spawn_time.c).
SPAWN=$BUILD/spawn_time
cc -O2 -o "$SPAWN" "$ROOT/bench/spawn_time.c" || die "bench/spawn_time.c did not build"

# --- npm peers -----------------------------------------------------------------

if [[ ! -d $PEERS/node_modules/hangul-romanization || ! -d $PEERS/node_modules/aromanize ]]; then
  say "installing the npm peers into $PEERS"
  mkdir -p "$PEERS"
  [[ -f $PEERS/package.json ]] || printf '{ "private": true }\n' >"$PEERS/package.json"
  npm install --prefix "$PEERS" --no-audit --no-fund --loglevel=error \
    hangul-romanization aromanize >/dev/null || die "npm install failed"
fi

# --- scratch directory -----------------------------------------------------------

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zuvin-bench.XXXXXX")
if [[ ${KEEP:-0} == 1 ]]; then
  trap 'say "scratch kept in $WORK"' EXIT
else
  trap 'rm -rf "$WORK"' EXIT
fi
mkdir -p "$WORK/out" "$WORK/err" "$WORK/cfg" "$WORK/file"
cp -r "$ROOT/data" "$WORK/data"
rm -f "$WORK/data/dataorg.txt"
# No settings file: the data directory is always the one given below.
export XDG_CONFIG_HOME=$WORK/cfg
# A cache of compiled tables of the run's own: the first run of a mode that
# uses one (the untimed check) compiles it, the timed runs read it back, as
# a user's runs after the first do.
export XDG_CACHE_HOME=$WORK/cache

WORDS=$WORK/words.txt
WORDS10=$WORK/words10.txt
cp "$CORPUS_DIR/words.txt" "$WORDS"
for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$WORDS"; done >"$WORDS10"
cp "$CORPUS_DIR/text.txt" "$WORK/file/text.txt"
TEXT=$WORK/file/text.txt
ONE=$WORK/one.txt
printf '한국\n' >"$ONE"

Z=("$ZUVIN" --data-dir "$WORK/data")
# uconv's default codepage follows the locale; name it so the locale cannot matter.
U=(uconv -f utf-8 -t utf-8)
HR=(node "$DRIVERS/hangul-romanization.js")
AR=(node "$DRIVERS/aromanize.js" rr)
ART=(node "$DRIVERS/aromanize.js" rr-translit)

# The reverse input is zuvin's own transliteration of the corpus.
"${Z[@]}" --mode translit <"$WORDS" >"$WORK/translit.txt" 2>"$WORK/err/translit-input" ||
  die "zuvin --mode translit failed: $(head -3 "$WORK/err/translit-input")"
TRANSLIT=$WORK/translit.txt
# The rr-reverse input is zuvin's own general romanization of the corpus.
"${Z[@]}" <"$WORDS" >"$WORK/general.txt" 2>"$WORK/err/general-input" ||
  die "zuvin general failed: $(head -3 "$WORK/err/general-input")"
GENERAL=$WORK/general.txt

# --- measuring -------------------------------------------------------------------

declare -A MED MIN MAX MEM FAILED
ORDER=()
NOTES=()

# measure NAME INPUT REPS CMD...
# One untimed run keeps its output in out/NAME, and one run under GNU time
# gives the peak resident set. The timed samples are taken afterwards, by
# take_samples, in rounds: one sample of every figure per round, so that a
# slow spell of a shared machine falls on all figures alike and spoils no
# ratio. A sample is REPS invocations, divided by REPS, timed by
# spawn_time, which starts each process itself rather than through a shell.
declare -A CMD INPUT REPS SAMPLES
measure() {
  local name=$1 in=$2 reps=$3
  shift 3
  ORDER+=("$name")
  say "checking $name"
  if ! "$@" <"$in" >"$WORK/out/$name" 2>"$WORK/err/$name"; then
    FAILED[$name]=1
    NOTES+=("$name failed: $(head -2 "$WORK/err/$name" | tr '\n' ' ')")
    return
  fi
  /usr/bin/time -f %M -o "$WORK/mem" "$@" <"$in" >/dev/null 2>/dev/null
  MEM[$name]=$(tail -1 "$WORK/mem")
  CMD[$name]=$(printf '%q ' "$@")
  INPUT[$name]=$in
  REPS[$name]=$reps
  SAMPLES[$name]=""
}

take_samples() {
  local i name us args
  for ((i = 0; i < RUNS; i++)); do
    say "timing round $((i + 1)) of $RUNS"
    for name in "${ORDER[@]}"; do
      [[ -z ${FAILED[$name]:-} ]] || continue
      eval "args=(${CMD[$name]})"
      if ! us=$("$SPAWN" "${REPS[$name]}" "${INPUT[$name]}" "${args[@]}"); then
        FAILED[$name]=1
        NOTES+=("$name failed in a timed run")
        continue
      fi
      SAMPLES[$name]+="$us "
    done
  done
  for name in "${ORDER[@]}"; do
    [[ -z ${FAILED[$name]:-} ]] || continue
    local sorted
    mapfile -t sorted < <(printf '%s\n' ${SAMPLES[$name]} | sort -n)
    MIN[$name]=${sorted[0]}
    MAX[$name]=${sorted[-1]}
    local n=${#sorted[@]}
    if ((n % 2)); then
      MED[$name]=${sorted[n / 2]}
    else
      MED[$name]=$(((sorted[n / 2 - 1] + sorted[n / 2]) / 2))
    fi
  done
}

# General mode over words.txt
measure "zuvin general"              "$WORDS" 1 "${Z[@]}"
measure "uconv Hangul-Latin"         "$WORDS" 1 "${U[@]}" -x Hangul-Latin
measure "hangul-romanization"        "$WORDS" 1 "${HR[@]}"
measure "aromanize rr"               "$WORDS" 1 "${AR[@]}"
# Transliteration over words.txt
measure "zuvin translit"             "$WORDS" 1 "${Z[@]}" --mode translit
measure "aromanize rr-translit"      "$WORDS" 1 "${ART[@]}"
# Reverse over the transliteration
measure "zuvin reverse"              "$TRANSLIT" 1 "${Z[@]}" --mode reverse
measure "uconv Latin-Hangul"         "$TRANSLIT" 1 "${U[@]}" -x Latin-Hangul
# Pronunciation-based romanization read back, over the general romanization
if "$ZUVIN" --help 2>&1 | grep -q -- 'rr-reverse'; then
  measure "zuvin rr-reverse"         "$GENERAL" 1 "${Z[@]}" --mode rr-reverse
  measure "uconv Latin-Hangul rr"    "$GENERAL" 1 "${U[@]}" -x Latin-Hangul
fi
# File conversion of text.txt; the peers read it as a filter
if "$ZUVIN" --help 2>&1 | grep -q -- '--file'; then
  measure "zuvin --file text.txt"    /dev/null 1 "${Z[@]}" --file "$TEXT"
else
  NOTES+=("zuvin has no --file; the file figure is skipped")
fi
measure "uconv text.txt"             "$TEXT" 1 "${U[@]}" -x Hangul-Latin
measure "hangul-romanization text"   "$TEXT" 1 "${HR[@]}"
measure "aromanize rr text"          "$TEXT" 1 "${AR[@]}"
# One word, one process
measure "zuvin one-shot"      /dev/null "$ONESHOT_N" "${Z[@]}" 한국
if "$ZUVIN" --help 2>&1 | grep -q -- 'rr-reverse'; then
  measure "zuvin rr-reverse one-shot" /dev/null "$ONESHOT_N" "${Z[@]}" --mode rr-reverse Busan
  # With no cache directory to keep them in, every run compiles the tables.
  measure "zuvin rr-reverse one-shot, compiled" /dev/null "$ONESHOT_N" \
    env XDG_CACHE_HOME=/dev/null/none "${Z[@]}" --mode rr-reverse Busan
fi
measure "uconv one-shot"             "$ONE" "$ONESHOT_N" "${U[@]}" -x Hangul-Latin
measure "hangul-romanization one-shot" "$ONE" "$ONESHOT_N" "${HR[@]}"
measure "aromanize one-shot"         "$ONE" "$ONESHOT_N" "${AR[@]}"
# Scaling
measure "zuvin general 10x"          "$WORDS10" 1 "${Z[@]}"
# Threads
HAVE_JOBS=0
if "$ZUVIN" --help 2>&1 | grep -q -- '--jobs'; then
  HAVE_JOBS=1
  measure "zuvin general 10x --jobs 1" "$WORDS10" 1 "${Z[@]}" --jobs 1
  measure "zuvin general 10x --jobs $JOBS" "$WORDS10" 1 "${Z[@]}" --jobs "$JOBS"
else
  NOTES+=("zuvin has no --jobs; the thread figure is skipped")
fi
take_samples

# --- report --------------------------------------------------------------------

# peers of each zuvin figure: the mode's peers, fastest first
declare -A PEERS_OF=(
  ["zuvin general"]="uconv Hangul-Latin|hangul-romanization|aromanize rr"
  ["zuvin translit"]="uconv Hangul-Latin|aromanize rr-translit"
  ["zuvin reverse"]="uconv Latin-Hangul"
  ["zuvin rr-reverse"]="uconv Latin-Hangul rr"
  ["zuvin --file text.txt"]="uconv text.txt|hangul-romanization text|aromanize rr text"
  ["zuvin one-shot"]="uconv one-shot|hangul-romanization one-shot|aromanize one-shot"
)

ok() { [[ -n ${MED[$1]:-} && -z ${FAILED[$1]:-} ]]; }
secs() { awk -v u="$1" 'BEGIN { printf "%.4f", u / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.6f", a / b; else print "-" }'; }

fastest_peer() { # prints the name of the fastest measured peer of a zuvin figure
  local best="" p
  local IFS='|'
  for p in ${PEERS_OF[$1]}; do
    ok "$p" || continue
    if [[ -z $best ]] || ((MED[$p] < MED[$best])); then best=$p; fi
  done
  printf '%s' "$best"
}

printf '\nZuvin benchmarks: %s runs per figure, in rounds (median, min, max of wall time), %s; %s cores\n' \
  "$RUNS" "$(date -u +%Y-%m-%dT%H:%MZ)" "$(nproc)"
printf 'corpus: words.txt %s lines, text.txt %s lines; one-shot samples are the mean of %s invocations\n\n' \
  "$(wc -l <"$WORDS")" "$(wc -l <"$TEXT")" "$ONESHOT_N"
fmt='%-34s %10s %10s %10s %10s   %s\n'
printf "$fmt" "figure" "median s" "min s" "max s" "peak KB" "throughput vs fastest peer"
printf "$fmt" "------" "--------" "-----" "-----" "-------" "--------------------------"
for name in "${ORDER[@]}"; do
  if ! ok "$name"; then
    printf "$fmt" "$name" "failed" "" "" "" ""
    continue
  fi
  extra=""
  if [[ -n ${PEERS_OF[$name]:-} ]]; then
    best=$(fastest_peer "$name")
    [[ -n $best ]] && extra="$(awk -v r="$(ratio "${MED[$best]}" "${MED[$name]}")" 'BEGIN { printf "%.2f", r }')x ($best)"
  fi
  printf "$fmt" "$name" "$(secs "${MED[$name]}")" "$(secs "${MIN[$name]}")" \
    "$(secs "${MAX[$name]}")" "${MEM[$name]}" "$extra"
done

# The targets, each as a ratio of medians in this one run.
printf '\nTargets (ratios of medians in this run)\n'
tfmt='  %-66s %8s %8s  %s\n'
target() { # DESCRIPTION VALUE OP LIMIT
  # The verdict is on the value itself; it is printed to two decimals, or
  # three below 1, so that one just past its limit does not read as on it.
  local verdict shown
  verdict=$(awk -v v="$2" -v l="$4" -v op="$3" \
    'BEGIN { if (v == "-") print "n/a"; else if (op == ">=") print (v >= l ? "met" : "MISSED"); else print (v <= l ? "met" : "MISSED") }')
  shown=$(awk -v v="$2" 'BEGIN { if (v == "-") print v; else printf (v < 1 ? "%.3f" : "%.2f"), v }')
  printf "$tfmt" "$1" "$shown" "$verdict" "(target $3 $4)"
}
speedup() { # ZUVIN PEER LIMIT  -> throughput ratio peer_time / zuvin_time
  ok "$1" && ok "$2" || { printf "$tfmt" "$1 vs $2" "-" "n/a" ""; return; }
  target "$1 vs $2 (throughput x)" "$(ratio "${MED[$2]}" "${MED[$1]}")" ">=" "$3"
}
if ok "zuvin general"; then
  best=$(fastest_peer "zuvin general")
  [[ -n $best ]] && speedup "zuvin general" "$best" 10
fi
speedup "zuvin translit" "uconv Hangul-Latin" 10
speedup "zuvin reverse" "uconv Latin-Hangul" 8
speedup "zuvin rr-reverse" "uconv Latin-Hangul rr" 3
if ok "zuvin --file text.txt"; then
  best=$(fastest_peer "zuvin --file text.txt")
  speedup "zuvin --file text.txt" "$best" 8
fi
if ok "zuvin rr-reverse one-shot"; then
  target "zuvin rr-reverse one-shot time (ms)" \
    "$(awk -v u="${MED["zuvin rr-reverse one-shot"]}" 'BEGIN { printf "%.3f", u / 1e3 }')" "<=" 30
fi
for z in "zuvin reverse" "zuvin rr-reverse"; do
  ok "$z" && target "peak memory $z (MiB)" "$(awk -v k="${MEM[$z]}" 'BEGIN { printf "%.2f", k / 1024 }')" "<=" 16
done
if ok "zuvin one-shot" && ok "uconv one-shot"; then
  target "zuvin one-shot time / uconv one-shot time" \
    "$(ratio "${MED["zuvin one-shot"]}" "${MED["uconv one-shot"]}")" "<=" 0.1
fi
for pair in "zuvin general|uconv Hangul-Latin" "zuvin translit|uconv Hangul-Latin" \
  "zuvin reverse|uconv Latin-Hangul" "zuvin --file text.txt|uconv text.txt" \
  "zuvin one-shot|uconv one-shot"; do
  z=${pair%%|*} u=${pair#*|}
  ok "$z" && ok "$u" || continue
  target "peak memory $z / $u" "$(ratio "${MEM[$z]}" "${MEM[$u]}")" "<=" 1
done
if ok "zuvin general" && ok "zuvin general 10x"; then
  target "zuvin general 10x corpus time / 1x time" \
    "$(ratio "${MED["zuvin general 10x"]}" "${MED["zuvin general"]}")" "<=" 10.5
fi
if ((HAVE_JOBS)) && ok "zuvin general 10x --jobs 1" && ok "zuvin general 10x --jobs $JOBS"; then
  target "--jobs $JOBS throughput / --jobs 1 ($(nproc) cores)" \
    "$(ratio "${MED["zuvin general 10x --jobs 1"]}" "${MED["zuvin general 10x --jobs $JOBS"]}")" ">=" 3
  if cmp -s "$WORK/out/zuvin general 10x --jobs 1" "$WORK/out/zuvin general 10x --jobs $JOBS" &&
    cmp -s "$WORK/out/zuvin general 10x --jobs 1" "$WORK/out/zuvin general 10x"; then
    printf '  --jobs %s output: identical to one thread\n' "$JOBS"
  else
    printf '  --jobs %s output: DIFFERS from one thread\n' "$JOBS"
  fi
else
  printf '  --jobs: not offered by this zuvin; no thread figure\n'
fi

# The cost of a word in instructions (callgrind counts them, whatever else
# the machine is doing): the general mode over words.txt less a run over
# no input, per line. Off with CALLGRIND=0.
if [[ ${CALLGRIND:-1} == 1 ]] && command -v valgrind >/dev/null; then
  instructions() { # INPUT -> the instructions zuvin general ran on it
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "${Z[@]}" <"$1" 2>&1 >/dev/null |
      awk '/Collected :/ { print $NF }'
  }
  say "counting instructions with callgrind"
  all=$(instructions "$WORDS") none=$(instructions /dev/null)
  if [[ -n $all && -n $none ]]; then
    target "zuvin general instructions a word (callgrind)" \
      "$(awk -v a="$all" -v b="$none" -v n="$(wc -l <"$WORDS")" 'BEGIN { printf "%.1f", (a - b) / n }')" "<=" 1000
  fi
fi

# Sanity of the outputs: one line out per line in, and how often each peer
# writes what zuvin writes (they follow different rules; this is no score).
printf '\nOutputs\n'
lines_in() { wc -l <"$1"; }
check_lines() { # NAME INPUT
  ok "$1" || return
  local a b
  a=$(lines_in "$2") b=$(wc -l <"$WORK/out/$1")
  ((a == b)) || printf '  %s: %s lines out for %s in\n' "$1" "$b" "$a"
}
check_lines "zuvin general" "$WORDS"
check_lines "zuvin translit" "$WORDS"
check_lines "zuvin reverse" "$TRANSLIT"
for p in "uconv Hangul-Latin" "hangul-romanization" "aromanize rr" "aromanize rr-translit"; do
  check_lines "$p" "$WORDS"
done
check_lines "uconv Latin-Hangul" "$TRANSLIT"
agree() { # ZUVIN PEER
  ok "$1" && ok "$2" || return
  paste -d '\t' "$WORK/out/$1" "$WORK/out/$2" |
    awk -F '\t' -v z="$1" -v p="$2" '{ n++; if ($1 == $2) s++ }
      END { printf "  %-22s = %-24s on %5.1f%% of %d lines\n", z, p, 100 * s / n, n }'
}
agree "zuvin general" "uconv Hangul-Latin"
agree "zuvin general" "hangul-romanization"
agree "zuvin general" "aromanize rr"
agree "zuvin translit" "uconv Hangul-Latin"
agree "zuvin translit" "aromanize rr-translit"
paste -d '\t' "$WORDS" "$WORK/out/zuvin reverse" |
  awk -F '\t' '{ n++; if ($1 == $2) s++ }
    END { printf "  zuvin reverse of its translit gives back the word on %.1f%% of %d lines\n", 100 * s / n, n }'
if ok "uconv Latin-Hangul"; then
  paste -d '\t' "$WORDS" "$WORK/out/uconv Latin-Hangul" |
    awk -F '\t' '{ n++; if ($1 == $2) s++ }
      END { printf "  uconv Latin-Hangul of zuvin translit gives back the word on %.1f%% of %d lines\n", 100 * s / n, n }'
fi

if ((${#NOTES[@]})); then
  printf '\nNotes\n'
  printf '  %s\n' "${NOTES[@]}"
fi

if [[ ${MICRO:-0} == 1 ]]; then
  say "building the micro benchmarks in $ROOT/build-bench-micro"
  if cmake -S "$ROOT" -B "$ROOT/build-bench-micro" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZUVIN_TESTS=OFF -DZUVIN_BENCH=ON -DZUVIN_PYTHON=OFF >/dev/null &&
    cmake --build "$ROOT/build-bench-micro" --target zuvin_micro zuvin_lib_micro >/dev/null; then
    printf '\nSingle requests (bench/micro)\n'
    "$ROOT/build-bench-micro/bench/micro/zuvin_micro" 2>/dev/null
    printf '\nCalls of the library (bench/micro/library.cpp)\n'
    "$ROOT/build-bench-micro/bench/micro/zuvin_lib_micro" 2>/dev/null
  else
    say "the micro benchmarks did not build"
  fi
fi
