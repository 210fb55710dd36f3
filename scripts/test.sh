#!/usr/bin/env bash
# Sets up and builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# then runs every test, then each fuzz harness for a short while
# (ZUVIN_FUZZ_SECONDS, default 30; 0 skips them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build-test" -DCMAKE_BUILD_TYPE=Debug -DZUVIN_SANITIZE=ON -DZUVIN_TESTS=ON
cd "$here/build-test"
ctest --output-on-failure -j"$(nproc)"
fuzz_seconds=${ZUVIN_FUZZ_SECONDS:-30}
if ((fuzz_seconds > 0)); then
  "$here/fuzz/run.sh" "$fuzz_seconds"
fi
