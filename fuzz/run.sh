#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60), all at
# the same time, on a working copy of its seed corpus. Prints each harness's
# last status line (executions per second, cov: and ft:) and exits non-zero
# when any harness finds a crash, a leak, a hang or a broken invariant; the
# input that did it is kept in BUILD_DIR/artifacts/.
#   fuzz/run.sh [SECONDS] [HARNESS...]      harnesses: request tokenizer table fileconv
# Environment: ZUVIN_FUZZ_BUILD (default build-fuzz), CXX (default clang++),
# ZUVIN_FUZZ_CMAKE_ARGS (more cmake arguments, split at spaces).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(request tokenizer table fileconv)
build=${ZUVIN_FUZZ_BUILD:-$here/build-fuzz}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVIN_FUZZ=ON -DZUVIN_TESTS=OFF ${ZUVIN_FUZZ_CMAKE_ARGS:-} >/dev/null
# The build's output is shown only when it fails.
cmake --build "$build" -- -j"$(nproc)" >"$build/build.log" 2>&1 || { cat "$build/build.log" >&2; exit 1; }

# Longest input per harness: file conversion needs lines past the 9,999-byte
# line limit; the others reach every limit of words and segments well below.
declare -A max_len=([request]=4096 [tokenizer]=1024 [table]=8192 [fileconv]=24576)

mkdir -p "$build/artifacts" "$build/logs"
pids=()
for h in "${harnesses[@]}"; do
  work="$build/corpus/$h"
  mkdir -p "$work"
  cp -n "$here/fuzz/corpus/$h/"* "$work/" 2>/dev/null || true
  "$build/fuzz/${h}_fuzzer" "$work" -max_total_time="$seconds" -max_len="${max_len[$h]}" \
    -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$h-" >"$build/logs/$h.log" 2>&1 &
  pids+=($!)
done

status=0
for k in "${!harnesses[@]}"; do
  h=${harnesses[$k]}
  if wait "${pids[$k]}"; then result=ok; else result=FAILED; status=1; fi
  line=$(grep -E '^#[0-9]+' "$build/logs/$h.log" | tail -n 1 || true)
  rate=$(grep -E '^stat::average_exec_per_sec' "$build/logs/$h.log" | awk '{print $2}' || true)
  printf '%-10s %-6s %s exec/s:%s\n' "$h" "$result" "$line" "${rate:-?}"
  [[ $result == ok ]] || tail -n 40 "$build/logs/$h.log"
done
exit $status
