"""Builds the rows of change.txt from src/rules.tsv.

A row of change.txt is chosen by the jamo of a final and the next initial,
and then by the vowel and final of the next syllable (exactly), or, when no
row matches exactly, by the last row of the pair if its vowel is "*". The
chosen row rewrites every occurrence of its Roman pattern in the segment.
The pattern is the final's letters and the initial's letters as letters.tsv
gives them; for a plain final before a silent initial the pattern also holds
the first letters of the next vowel (one row per vowel and final), so that it
cannot match the marked letters of another final of the same sound.
"""
from common import FINALS, INITIALS, VOWELS, SourceError, cp949_size, decompose, read_lines

NO_FINAL = "@@"  # a missing final in the jamo text the rules look at
CONTEXTS = [(v, f) for v in VOWELS for f in list(FINALS) + [NO_FINAL]]
SILENT = "ㅇ"
PATTERN_LIMIT = 4  # two rule columns of at most 2 bytes each


class Rule:
    def __init__(self, path, number, cls, finals, initials, contexts, coda, onset, heard, reason):
        self.where = f"{path}:{number}"
        self.number = number
        self.cls = cls
        self.finals = finals
        self.initials = initials
        self.contexts = contexts  # None: any second syllable
        self.coda, self.onset = coda, onset
        self.heard = heard
        self.reason = reason
        self.applies_somewhere = False


def parse_context(where, text, sets):
    if text == "*":
        return None
    out = set()
    for item in text.split():
        if item in sets:
            out |= sets[item]
        elif item in VOWELS:
            out |= {(item, f) for f in list(FINALS) + [NO_FINAL]}
        elif decompose(item):
            _, v, f = decompose(item)
            out.add((v, f or NO_FINAL))
        else:
            raise SourceError(f"{where}: {item!r} is no vowel, syllable or set")
    return out


def parse_jamo_list(where, text, inventory, role):
    items = text.split()
    for j in items:
        if j not in inventory:
            raise SourceError(f"{where}: {j!r} is no {role} jamo")
    if not items or len(set(items)) != len(items):
        raise SourceError(f"{where}: {role} list {text!r} is empty or repeats a jamo")
    return items


def parse_pair(where, text, what):
    if text.count("+") != 1:
        raise SourceError(f"{where}: {what} {text!r} needs one '+' between final and initial")
    return text.split("+")


def load_rules():
    path, lines = read_lines("rules.tsv")
    sets, rules = {}, []
    for number, fields in lines:
        where = f"{path}:{number}"
        if fields[0] == "set":
            if len(fields) != 3 or fields[1] in sets:
                raise SourceError(f"{where}: a set line is: set, name, items (each name once)")
            sets[fields[1]] = parse_context(where, fields[2], sets)
            continue
        if len(fields) != 7:
            raise SourceError(f"{where}: expected 7 columns, found {len(fields)}")
        cls, finals, initials, context, letters, heard, reason = fields
        if cls not in ("1", "2"):
            raise SourceError(f"{where}: class must be 1 or 2, not {cls!r}")
        coda, onset = parse_pair(where, letters, "letters")
        heard_f, heard_i = parse_pair(where, heard, "heard")
        for j, inventory, role in ((heard_f, FINALS, "final"), (heard_i, INITIALS, "initial")):
            if j != "-" and j not in inventory:
                raise SourceError(f"{where}: heard {j!r} is no {role} jamo")
        if not reason.strip():
            raise SourceError(f"{where}: a rule needs its reason")
        rules.append(Rule(path, number, cls,
                          parse_jamo_list(where, finals, FINALS, "final"),
                          parse_jamo_list(where, initials, INITIALS, "initial"),
                          parse_context(where, context, sets), coda, onset,
                          (heard_f, heard_i), reason.strip()))
    return rules


def vowel_prefix(letters, vowel, room):
    return letters["V"][vowel][0][:room]


def split2(text):
    """A pattern or replacement in the two 2-byte rule columns."""
    return text[:2], text[2:]


def build_rows(letters):
    rules = load_rules()
    rr_final = {f: letters["F"][f][0] for f in FINALS}
    rr_initial = {i: letters["I"][i][0] for i in INITIALS}

    # Every (final, initial) pair with the rules that name it.
    by_pair = {}
    for r in rules:
        for f in r.finals:
            for i in r.initials:
                by_pair.setdefault((f, i), []).append(r)

    rows = []
    for (f, i), pair_rules in sorted(by_pair.items(), key=lambda kv: min(r.number for r in kv[1])):
        before = rr_final[f] + rr_initial[i]
        anchored = i == SILENT and "@" not in rr_final[f]

        def choose(context):
            """The rules for this context: the ones naming it, else the ones
            for any context. More than one is an error (the later one could
            never apply)."""
            specific = [r for r in pair_rules if r.contexts is not None and context in r.contexts]
            chosen = specific or [r for r in pair_rules if r.contexts is None]
            if len(chosen) > 1:
                v, nf = context
                raise SourceError(f"{chosen[1].where}: {f}+{i} before {v}/{nf} is already set by "
                                  f"{chosen[0].where}; this line could never apply there")
            return chosen[0] if chosen else None

        chosen_by_context = {c: choose(c) for c in CONTEXTS}
        for r in chosen_by_context.values():
            if r:
                r.applies_somewhere = True

        def row(r, pattern, replacement, vowel, next_final):
            if pattern == replacement:
                raise SourceError(f"{r.where}: {f}+{i} changes nothing ({pattern!r})")
            for text in (pattern, replacement):
                if cp949_size(text) > PATTERN_LIMIT:
                    raise SourceError(f"{r.where}: {text!r} is longer than {PATTERN_LIMIT} bytes")
            oe4, oe2 = split2(pattern)
            ef4, ef2 = split2(replacement)
            df4 = NO_FINAL if r.heard[0] == "-" else r.heard[0]
            df2 = NO_FINAL if r.heard[1] == "-" else r.heard[1]
            return [r.where.rsplit("/", 1)[-1], f, i, df4, df2, oe4, oe2, ef4, ef2, vowel, next_final,
                    r.cls, r.reason]

        if anchored:
            # One row per context, the vowel's first letters in the pattern.
            room = PATTERN_LIMIT - len(before)
            for (v, nf), r in chosen_by_context.items():
                if r:
                    p = vowel_prefix(letters, v, room)
                    rows.append(row(r, before + p, r.coda + r.onset + p, v, nf))
        else:
            for (v, nf), r in chosen_by_context.items():
                if r and r.contexts is not None:
                    rows.append(row(r, before, r.coda + r.onset, v, nf))
            fallback = [r for r in pair_rules if r.contexts is None]
            if fallback and any(c is fallback[0] for c in chosen_by_context.values()):
                rows.append(row(fallback[0], before, fallback[0].coda + fallback[0].onset, "*", "*"))

    for r in rules:
        if not r.applies_somewhere:
            raise SourceError(f"{r.where}: every context of this line is set by a more specific line; "
                              f"it could never apply")
    return rows
