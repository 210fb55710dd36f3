#!/usr/bin/env python3
"""Makes the suite's copy of the reference romanizations from the team's
gold file: the columns the suite reads (category, input, expected forms,
whether the row is marked DISPUTED or DOUBT, its line in the gold file).

    python3 tests/accuracy/make_reference.py GOLD_TSV > tests/accuracy/reference.tsv
"""
import re
import sys


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = sys.stdout
    out.write("category\tinput\texpected\tmark\tgold_line\n")
    with open(argv[1], encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\n").split("\t")
            if number == 1 and fields[0] == "category":
                continue
            if len(fields) < 3 or not fields[0]:
                continue
            said = " ".join(fields[3:])
            m = re.search(r"\b(DISPUTED|DOUBT)\b", said)
            out.write("\t".join([fields[0], fields[1], fields[2], m.group(1) if m else "", str(number)]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
