#!/usr/bin/env bash
# Sets up and builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# then runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build-test" -DCMAKE_BUILD_TYPE=Debug -DZUVIN_SANITIZE=ON -DZUVIN_TESTS=ON
cd "$here/build-test"
ctest --output-on-failure -j"$(nproc)"
