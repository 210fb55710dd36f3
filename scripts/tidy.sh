#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources of src/ (or
# over the files given) using a build's compile_commands.json, prints what it
# finds with a count per check, and exits non-zero only when a check that
# .clang-tidy makes an error fires or a file cannot be analysed.
#   scripts/tidy.sh [BUILD_DIR] [FILE...]      BUILD_DIR default: build-test
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build-test}")
shift || true
db=$build/compile_commands.json
if [[ ! -f $db ]]; then
  echo "tidy: no $db; configure a build first (scripts/setup.sh $build)" >&2
  exit 2
fi

if (($#)); then
  files=()
  for f in "$@"; do files+=("$(realpath "$f")"); done
else
  mapfile -t files < <(python3 - "$db" "$here/src/" <<'EOF'
import json, sys
db, src = sys.argv[1], sys.argv[2]
print("\n".join(sorted({e["file"] for e in json.load(open(db)) if e["file"].startswith(src)})))
EOF
  )
fi
((${#files[@]})) || { echo "tidy: no source of src/ in $db" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# One clang-tidy per file, as many at a time as there are processors; each
# one's output is kept apart and shown in the order of the file names. The
# build may be GCC's, whose warning options clang does not all know; and
# compiler warnings are the build's business (-Werror there), not this run's.
printf '%s\0' "${files[@]}" |
  xargs -0 -n1 -P"$(nproc)" bash -c '
    log=$1/${2//\//_}.log
    clang-tidy -p "$0" --quiet --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-error "$2" \
      >"$log" 2>&1 || echo "$2" >>"$1/failed"' "$build" "$out"
# (Less the compiler's count of the warnings it left out.)
cat "$out"/*.log | grep -vE '^[0-9]+ warnings? generated\.$' || true
# A header's findings come once per file that includes it: counted once.
summary=$(cat "$out"/*.log | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): .* \[[^]]+\]$' | sort -u |
  sed -E 's/.*: (warning|error): .* \[([^],]+)[^]]*\]$/\2 \1/' | sort | uniq -c | sort -rn || true)
if [[ -n $summary ]]; then
  echo "tidy: findings in ${#files[@]} files, per check (count, check, kind):"
  echo "$summary"
else
  echo "tidy: no findings in ${#files[@]} files"
fi
if [[ -s $out/failed ]]; then
  echo "tidy: errors (checks made errors in .clang-tidy, or files that did not compile) in:" >&2
  sort "$out/failed" >&2
  exit 1
fi
