#!/usr/bin/env bash
# The Python module's cost per call: the same loop over the words of the
# corpus (words.txt, one call a word, general mode) from C++ on libzuvin,
# from Python through the module's ways of calling it, and through the peers
# at hand: korean-romanizer (Python) where it can be imported, es-hangul's
# romanize (node; the npm package is installed into bench/.peers/).
#
#   bash bench/python.sh          # 5 runs of each loop, the median shown
#   RUNS=9 bash bench/python.sh
#
# Environment: RUNS, CORPUS_DIR (holding words.txt; default ../shared/corpus
# beside the source tree). The build (Release, the Python module on, without
# profile-guided optimisation) goes to build-bench-python/.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${RUNS:-5}
CORPUS_DIR=${CORPUS_DIR:-$ROOT/../shared/corpus}
BUILD=$ROOT/build-bench-python
PEERS=$ROOT/bench/.peers
PYTHON=/usr/bin/python3
words=$CORPUS_DIR/words.txt
say() { printf 'bench: %s\n' "$*" >&2; }
[[ -f $words ]] || { say "no $words (set CORPUS_DIR)"; exit 1; }

say "building libzuvin and the Python module (Release) in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Release -DZUVIN_TESTS=OFF \
  -DZUVIN_DESKTOP=OFF -DZUVIN_PYTHON=ON >/dev/null
cmake --build "$BUILD" --target zuvin_lib zuvin_python -- -j"$(nproc)" >/dev/null
g++ -std=c++20 -O2 -I"$ROOT/include" -o "$BUILD/cxx_loop" "$ROOT/bench/python/cxx_loop.cpp" \
  -L"$BUILD/src" -lzuvin -Wl,-rpath,"$BUILD/src"

if [[ ! -d $PEERS/node_modules/es-hangul ]] && command -v npm >/dev/null; then
  say "installing es-hangul into $PEERS"
  mkdir -p "$PEERS"
  [[ -f $PEERS/package.json ]] || printf '{ "private": true }\n' >"$PEERS/package.json"
  npm install --prefix "$PEERS" --no-audit --no-fund --loglevel=error es-hangul >/dev/null || say "npm install es-hangul failed"
fi

# The default data directory of a build: the source tree's data/, read only
# (the library writes no work table).
export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
n=$(wc -l <"$words")
printf 'Per call, %s words of %s, general mode, median of %s runs (ns per word)\n' "$n" "$words" "$RUNS"
read -r cxx _ < <("$BUILD/cxx_loop" "$words" "$RUNS")
printf '  %-44s %8s\n' "C++: Romanizer::Romanize(w)" "$cxx"
declare -A PY
while IFS=$'\t' read -r name ns; do
  PY[$name]=$ns
  if [[ $ns =~ ^[0-9]+$ ]]; then
    printf '  %-44s %8s   (%+d against C++)\n' "Python: $name" "$ns" "$((ns - cxx))"
  else
    printf '  %-44s %s\n' "Python: $name" "$ns"
  fi
done < <(PYTHONPATH=$BUILD/python "$PYTHON" "$ROOT/bench/python/loop.py" "$words" "$RUNS")
if [[ -d $PEERS/node_modules/es-hangul ]]; then
  version=$(node -p "require('$PEERS/node_modules/es-hangul/package.json').version")
  read -r es _ < <(node "$ROOT/bench/python/es_hangul_loop.js" "$PEERS" "$words" "$RUNS")
  printf '  %-44s %8s\n' "node: es-hangul $version romanize(w)" "$es"
else
  printf '  %-44s %s\n' "node: es-hangul" "not available (npm install failed)"
fi

# The targets, as ratios of the figures of this run.
target() { # DESCRIPTION VALUE LIMIT (at least)
  awk -v d="$1" -v v="$2" -v l="$3" 'BEGIN { printf "  %-66s %8.2f %8s  (target >= %s)\n", d, v, (v >= l ? "met" : "MISSED"), l }'
}
printf '\nTargets (ratios in this run)\n'
if [[ ${es:-} =~ ^[0-9]+$ && $cxx -gt 0 ]]; then
  target "C++ call vs es-hangul's call in node (x)" "$(awk -v a="$es" -v b="$cxx" 'BEGIN { print a / b }')" 30
fi
kr=${PY[korean-romanizer]:-}
python_call=${PY["Romanizer.romanize(w)"]:-}
if [[ $kr =~ ^[0-9]+$ && $python_call =~ ^[0-9]+$ ]]; then
  target "Python call vs korean-romanizer's (x)" "$(awk -v a="$kr" -v b="$python_call" 'BEGIN { print a / b }')" 10
else
  printf '  Python call vs korean-romanizer: n/a (korean-romanizer not available)\n'
fi
