#!/usr/bin/env bash
# Sets up and builds, then runs zuvin on the bundled data directory: on the
# text given as arguments, or as a filter over standard input without any.
# With --desktop first, starts the desktop program zuvin-desktop instead.
#   scripts/run.sh [zuvin options] [TEXT...]
#   scripts/run.sh --desktop [zuvin-desktop options]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DZUVIN_TESTS=OFF -DZUVIN_PGO=ON >&2
if [ "${1:-}" = --desktop ]; then
  shift
  exec "$here/build/src/zuvin-desktop" --data-dir "$here/data" "$@"
fi
exec "$here/build/src/zuvin" --data-dir "$here/data" "$@"
