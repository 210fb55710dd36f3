#!/usr/bin/env python3
"""Checks that a data directory is exactly what the generator makes: every
generated file present and byte-for-byte equal, and no stray file beside
them but the work table and the help pages."""
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ALLOWED_EXTRA = {"dataorg.txt"}


def main(argv):
    data = argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(HERE, "gen.py"), tmp], check=True)
        made = set(os.listdir(tmp))
        # The work table, and the temporary file it is written under while a
        # conversion on this directory (a test running beside this one)
        # replaces it.
        have = {n for n in os.listdir(data) if n not in ALLOWED_EXTRA and not n.startswith(".dataorg.txt.")}
        bad = []
        for name in sorted(made):
            if name not in have:
                bad.append(f"{name}: missing from {data}")
            elif not filecmp.cmp(os.path.join(tmp, name), os.path.join(data, name), shallow=False):
                bad.append(f"{name}: differs from the generator's output")
        for name in sorted(have - made):
            bad.append(f"{name}: not made by the generator")
    for b in bad:
        print(f"data check: {b}")
    if bad:
        print("run: python3 tools/datagen/gen.py data")
        return 1
    print(f"data check: {len(made)} files, all as generated")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
