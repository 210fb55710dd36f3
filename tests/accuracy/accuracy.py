#!/usr/bin/env python3
"""Accuracy of the shipped data directory, measured through the real
command-line tool.

    accuracy.py ZUVIN DATA_DIR [REFERENCE_TSV]

Every reference row (category, input, expected forms joined by " || ",
whether the reference marks it DISPUTED or DOUBT) is converted in its category's mode; a row passes when the
output, without white space at its ends, is one of the expected forms. Each
category is scored and its misses listed. An address row whose expected form is a
whole address in English order (parts joined by ", ") is converted with
--address-order english.

Beyond the reference rows:
  * each transliteration row, transliterated a syllable at a time with a
    hyphen between every two syllables, must read back to its Hangul;
  * every one of the 11,172 syllables, transliterated alone, must read back;
  * the sentences of sentences.tsv (running text: particles, verb forms,
    compounds, each argued by article) are converted in the general mode
    and must all come out as written there;
  * every entry of dicsam.txt and presear.txt must give what the rules alone
    do not (an entry the rules already produce does not belong there); a
    dicsam.txt entry counts as needed when the word alone or the word with
    a particle (을/를, 과/와, 만) comes out otherwise without it. The
    gazetteer's entries of presear.txt (marked so in its source) are there
    for the examples list instead: each must be what the address or the
    proper-noun mode gives by its rules.
  * the round trip of the pronunciation-based rows: rr-reverse of each row's
    first expected form must give the row's Hangul as its first reading
    (before " 또는 "), white space aside (Kim Minjun is 김민준); the proper,
    address and name rows together at least ROUND_TRIP_TARGET percent, the
    general rows for information.

The tool runs as a filter, one process per mode and check, on a copy of the
data directory (the work table is written there).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The source of presear.txt, which tells the gazetteer's entries apart.
PRESEAR_SOURCE = os.path.join(HERE, "..", "..", "tools", "datagen", "src", "presear.tsv")
MODES = {"general": "general", "proper": "proper", "address": "address", "name": "name",
         "translit": "translit", "reverse": "reverse"}
# Least share of passing rows per category, in percent. The reverse rows are
# written without boundary marks, which the greedy syllable cut cannot place:
# they are scored for information only.
TARGETS = {"translit": 100.0, "general": 97.0, "proper": 97.0, "name": 95.0, "address": 100.0}
ROUND_TRIP_TARGET = 90.0


class Tool:
    def __init__(self, exe, data_dir, home):
        self.exe, self.data_dir = exe, data_dir
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"))

    def run(self, mode, lines, data_dir=None, options=()):
        """The tool's output for each input line, in one process."""
        text = "".join(line + "\n" for line in lines)
        p = subprocess.run([self.exe, "--data-dir", data_dir or self.data_dir, "--mode", mode, *options],
                           input=text.encode("utf-8"), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           env=self.env, check=False)
        out = p.stdout.decode("utf-8", errors="replace").split("\n")
        if out and out[-1] == "":
            out.pop()
        if len(out) != len(lines):
            sys.exit(f"accuracy: {mode}: {len(lines)} lines in, {len(out)} out; stderr:\n"
                     + p.stderr.decode("utf-8", errors="replace")[:2000])
        messages = [m for m in p.stderr.decode("utf-8", errors="replace").splitlines()
                    if m and not m.startswith("zuvin: notice: ")]
        if messages:
            sys.exit(f"accuracy: {mode}: the tool showed messages:\n" + "\n".join(messages[:20]))
        return out


def read_reference(path):
    """Rows of the suite's copy (category, input, expected, mark, gold
    line; see make_reference.py) or of a gold file itself (category, input,
    expected, source, note), where a mark is DISPUTED or DOUBT said in the
    source or the note."""
    rows = []
    reduced = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\n").split("\t")
            if number == 1 and fields[0] == "category":
                reduced = len(fields) > 4 and fields[3] == "mark"
                continue
            if len(fields) < 3 or not fields[0]:
                continue
            if reduced:
                mark, where = fields[3], int(fields[4])
            else:
                m = re.search(r"\b(DISPUTED|DOUBT)\b", " ".join(fields[3:]))
                mark, where = (m.group(1) if m else ""), number
            rows.append({"line": where, "category": fields[0], "input": fields[1],
                         "expected": [e.strip() for e in fields[2].split(" || ")], "mark": mark})
    return rows


def read_argued(path):
    argued = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    category, text, reason = line.rstrip("\n").split("\t")
                    argued[(category, text)] = reason
    return argued


def marked(row):
    return bool(row["mark"])


def english_order(row):
    """An address row written as a whole address in English order."""
    return row["category"] == "address" and any(", " in e for e in row["expected"])


def hangul(c):
    return "\uac00" <= c <= "\ud7a3"


def hyphenated(tool, texts):
    """Each text transliterated a syllable at a time, with a hyphen between
    every two syllables of a word; other characters stay as they are."""
    syllables = sorted({c for t in texts for c in t if hangul(c)})
    letters = dict(zip(syllables, tool.run("translit", syllables)))
    out = []
    for t in texts:
        s = ""
        for k, c in enumerate(t):
            if hangul(c):
                if k > 0 and hangul(t[k - 1]):
                    s += "-"
                s += letters[c].strip()
            else:
                s += c
        out.append(s)
    return out


def read_dictionary(data_dir, name, separator):
    raw = open(os.path.join(data_dir, name), "rb").read().decode("cp949")
    pairs = []
    for token in raw.split("\r\n") if separator == "line" else raw.split():
        if ":" in token and token != "W1:W2":
            k, v = token.split(":", 1)
            pairs.append((k, v))
    return pairs


def with_particles(word):
    """The word with an object particle, a comitative one and 만, each in the
    form its last syllable takes (words ending in a syllable alone)."""
    last = ord(word[-1]) - 0xAC00
    if not hangul(word[-1]) or word.endswith("다"):
        return []
    final = last % 28 != 0
    return [word + ("을" if final else "를"), word + ("과" if final else "와"), word + "만"]


def check_dictionaries(tool, data_dir, work):
    """Entries whose answer the rules give without them."""
    bare = os.path.join(work, "bare")
    shutil.copytree(data_dir, bare, ignore=shutil.ignore_patterns("dataorg.txt", ".*"))
    # Each with one entry that no text meets: an empty table is told.
    for name, text in (("dicsam.txt", "~:~\r\n"), ("presear.txt", "W1:W2\r\n~:~\r\n")):
        with open(os.path.join(bare, name), "wb") as f:
            f.write(text.encode("cp949"))
    redundant = []
    dicsam = read_dictionary(data_dir, "dicsam.txt", "space")
    keys = [k for k, _ in dicsam]
    forms = [[k, *with_particles(k)] for k in keys]
    flat = [f for fs in forms for f in fs]
    with_list = iter(tool.run("general", flat))
    without = iter(tool.run("general", flat, data_dir=bare))
    for k, fs in zip(keys, forms):
        same = [next(with_list).strip() == next(without).strip() for _ in fs]
        if all(same):
            redundant.append(f"dicsam.txt {k}: the rules give it already, also before a particle")
    presear = read_dictionary(data_dir, "presear.txt", "line")
    gazetteer = gazetteer_keys()
    needed = [(k, a) for k, a in presear if k not in gazetteer]
    for mode in ("general", "proper"):
        without = tool.run(mode, [k for k, _ in needed], data_dir=bare)
        for (k, answer), b in zip(needed, without):
            if answer.strip() == b.strip():
                redundant.append(f"presear.txt {k} ({mode}): the rules give {b.strip()!r} already")
    # The gazetteer's entries are there for the examples list: each answer
    # must be what the address or the proper-noun mode writes by its rules.
    listed = [(k, a) for k, a in presear if k in gazetteer]
    by_address = tool.run("address", [k for k, _ in listed], data_dir=bare)
    by_proper = tool.run("proper", [k for k, _ in listed], data_dir=bare)
    for (k, answer), a, p in zip(listed, by_address, by_proper):
        if answer.strip() not in (a.strip(), p.strip()):
            redundant.append(f"presear.txt {k}: the gazetteer's {answer.strip()!r} is neither the address mode's "
                             f"{a.strip()!r} nor the proper-noun mode's {p.strip()!r}")
    print(f"gazetteer entries of presear.txt (the rules' own romanization, for the examples list): {len(listed)}")
    return redundant


def gazetteer_keys():
    """The texts of presear.txt's source that are gazetteer entries (their
    reason begins with "gazetteer")."""
    keys = set()
    with open(PRESEAR_SOURCE, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 3 and not line.startswith("#") and fields[2].startswith("gazetteer"):
                keys.add(fields[0])
    return keys


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    exe, data_dir = argv[1], argv[2]
    reference = argv[3] if len(argv) == 4 else os.path.join(HERE, "reference.tsv")
    rows = read_reference(reference)
    argued = read_argued(os.path.join(HERE, "argued.tsv"))
    failed = []
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        shutil.copytree(data_dir, data, ignore=shutil.ignore_patterns("dataorg.txt", ".*"))
        tool = Tool(exe, data, os.path.join(work, "home"))

        # Reference rows by category.
        by_category = {}
        for r in rows:
            by_category.setdefault(r["category"], []).append(r)
        print("category   passed / scored   share   target")
        report = []
        for category, cat_rows in by_category.items():
            if category not in MODES:
                sys.exit(f"accuracy: unknown category {category!r}")
            # Rows in English order in a run of their own, each row's output
            # put back in its place.
            outputs = [None] * len(cat_rows)
            for english in (False, True):
                picked = [k for k, r in enumerate(cat_rows) if english_order(r) == english]
                if not picked:
                    continue
                options = ("--address-order", "english") if english else ()
                got_rows = tool.run(MODES[category], [cat_rows[k]["input"] for k in picked], options=options)
                for k, out in zip(picked, got_rows):
                    outputs[k] = out
            scored, passed, misses, set_aside = 0, 0, [], 0
            marked_aside = 0
            for r, out in zip(cat_rows, outputs):
                got = out.strip()
                ok = got in r["expected"]
                scored += 1
                passed += ok
                if not ok:
                    misses.append((r, got))
                    if argued.get((category, r["input"])):
                        set_aside += 1
                        marked_aside += marked(r)
            # Three shares: every row; without the argued rows the reference
            # itself marks DISPUTED or DOUBT; without every argued row (each
            # with its written reason in argued.tsv), which is what is held
            # to the target.
            def share_of(p, s):
                return 100.0 * p / s if s else 100.0
            strict = share_of(passed, scored)
            by_marks = share_of(passed, scored - marked_aside)
            share = share_of(passed, scored - set_aside)
            target = TARGETS.get(category)
            mark = "" if target is None else f"{target:6.1f}%"
            aside = (f"  (all rows {strict:.1f}%, without argued marked rows {by_marks:.1f}%;"
                     f" {set_aside} argued rows left out)") if set_aside else ""
            print(f"{category:10} {passed:6} / {scored - set_aside:<6}  {share:6.1f}%  {mark}{aside}")
            if target is not None and share < target:
                failed.append(f"{category}: {share:.1f}% is below {target:.1f}%")
            if target is not None and by_marks < target:
                print(f"  note: {category} is below its target when only rows marked DISPUTED or DOUBT"
                      f" may be argued ({by_marks:.1f}%)")
            report.append((category, misses))
        for category, misses in report:
            for r, got in misses:
                reason = argued.get((category, r["input"]))
                print(f"  miss {category} line {r['line']}: {r['input']} -> {got!r}; "
                      f"expected {' || '.join(r['expected'])}"
                      + (" [marked]" if marked(r) else "")
                      + (f"\n      argued: {reason}" if reason else ""))

        # Transliteration read back with a hyphen between every two syllables.
        translit = [r["input"] for r in by_category.get("translit", [])]
        roman = hyphenated(tool, translit)
        back = tool.run("reverse", roman)
        bad = [(t, m, b) for t, m, b in zip(translit, roman, back) if b.strip() != t.strip()]
        print(f"hyphenated read-back: {len(translit) - len(bad)} / {len(translit)}")
        for t, m, b in bad:
            print(f"  miss read-back: {m} -> {b!r}; expected {t}")
        if bad:
            failed.append(f"hyphenated read-back: {len(bad)} rows do not read back")

        # Every syllable alone, there and back.
        syllables = [chr(c) for c in range(0xAC00, 0xD7A4)]
        roman = tool.run("translit", syllables)
        back = tool.run("reverse", [x.strip() for x in roman])
        bad = [(s, m, b) for s, m, b in zip(syllables, roman, back) if b.strip() != s]
        print(f"syllable round trip: {len(syllables) - len(bad)} / {len(syllables)}")
        for s, m, b in bad[:50]:
            print(f"  miss round trip: {s} -> {m!r} -> {b!r}")
        if bad:
            failed.append(f"syllable round trip: {len(bad)} syllables do not come back")

        # Running text.
        sentences = []
        with open(os.path.join(HERE, "sentences.tsv"), encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    sentences.append(line.rstrip("\n").split("\t"))
        got = tool.run("general", [s[0] for s in sentences])
        bad = [(s, g.strip()) for s, g in zip(sentences, got) if g.strip() != s[1]]
        print(f"sentences: {len(sentences) - len(bad)} / {len(sentences)}")
        for s, g in bad:
            print(f"  miss sentence: {s[0]} -> {g!r}; expected {s[1]} ({s[2]})")
        if bad:
            failed.append(f"sentences: {len(bad)} do not come out as argued")
        # Pronunciation-based romanization read back.
        print("round trip (rr-reverse of the expected form, first reading)")
        together = [0, 0]
        for category in ("proper", "address", "name", "general"):
            cat_rows = by_category.get(category, [])
            back = tool.run("rr-reverse", [r["expected"][0] for r in cat_rows])
            misses = []
            for r, b in zip(cat_rows, back):
                first = b.split(" 또는 ")[0]
                if "".join(first.split()) != "".join(r["input"].split()):
                    misses.append((r, b))
            share = 100.0 * (len(cat_rows) - len(misses)) / len(cat_rows) if cat_rows else 100.0
            print(f"  {category:10} {len(cat_rows) - len(misses):6} / {len(cat_rows):<6} {share:6.1f}%")
            if category != "general":
                together[0] += len(cat_rows) - len(misses)
                together[1] += len(cat_rows)
            for r, b in misses[:12]:
                print(f"    miss {category} line {r['line']}: {r['expected'][0]} -> {b!r}; expected {r['input']}")
        share = 100.0 * together[0] / together[1] if together[1] else 100.0
        print(f"  proper, address and name: {together[0]} / {together[1]} {share:.1f}%"
              f" (target {ROUND_TRIP_TARGET:.1f}%)")
        if share < ROUND_TRIP_TARGET:
            failed.append(f"round trip: {share:.1f}% is below {ROUND_TRIP_TARGET:.1f}%")

        redundant = check_dictionaries(tool, data_dir, work)
        print(f"dictionary entries the rules already give: {len(redundant)}")
        for line in redundant:
            print(f"  {line}")
        if redundant:
            failed.append(f"{len(redundant)} dictionary entries are not needed")

    for f in failed:
        print(f"FAILED: {f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
