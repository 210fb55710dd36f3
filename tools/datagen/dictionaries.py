"""Builds the word lists of the data directory from their UTF-8 sources:

    presear.tsv   whole texts and their answers (presear.txt, W1:W2)
    dicsam.tsv    general words the rules cannot read right (dicsam.txt)
    dicsam_corpus.tsv
                  more of them, found in a word list by harvest.py, each with
                  its pronunciation, its parts and its article; the
                  pronunciation must be what pronounce.py makes of the parts,
                  and dicsam.txt gets it without the tensing the romanization
                  does not write
    ending.tsv    particles and endings after a dictionary word (ending.txt)
    addrexp2.tsv  address chunks replaced before the unit is split off
    addrexp.tsv   address chunks that keep their ending
    addrunit.tsv  the units of addresses: those of road-name addresses written
                  in Roman letters (roads, numbered units, details,
                  metropolitan units), the administrative units split off
                  with a hyphen, other spellings read back
    addrnum.tsv   the readings of the numbers before an address unit
    seong.tsv     surnames, in the order they are tried
    seong_customary.tsv
                  each surname's spelling most used in passports (seongeng.txt)
    lexicon.txt   Korean words, one a line, with the source and licence in
                  its header (lexicon.txt, the header kept as "#" lines)

Every entry carries its reason in the source. Duplicates, characters the
readers would split at, over-long entries and surnames that could never be
found are errors with the file and line.
"""
import os

import common
from common import SourceError, cp949_size, decompose, read_lines
from pronounce import pronounce, untensed

WORD_LIMIT = 99        # a chunk and what replaces it
DICSAM_TOKEN_LIMIT = 49
ADDREXP_TOKEN_LIMIT = 255
SURNAME_LIMIT = 4      # one or two syllables


def is_chunk(text):
    """A run of Hangul syllables and digits, as the chunk scan cuts words."""
    return bool(text) and all(decompose(c) or c.isdigit() and c.isascii() for c in text)


def entries(name, columns):
    path, lines = read_lines(name)
    out, seen = [], {}
    for number, fields in lines:
        where = f"{path}:{number}"
        if len(fields) != columns:
            raise SourceError(f"{where}: expected {columns} columns, found {len(fields)}")
        if not fields[-1].strip():
            raise SourceError(f"{where}: an entry needs its reason")
        key = tuple(fields[:columns - 2]) if columns > 2 else (fields[0],)
        if key in seen:
            raise SourceError(f"{where}: {fields[0]!r} is already listed at line {seen[key]}")
        seen[key] = number
        try:
            for value in fields[:-1]:
                value.encode("cp949")
        except UnicodeEncodeError as e:
            raise SourceError(f"{where}: not in code page 949: {e.object[e.start:e.end]!r}")
        out.append((where, fields))
    return out


def build_dicsam():
    tokens = []
    for where, (key, value, _) in entries("dicsam.tsv", 3):
        if not is_chunk(key):
            raise SourceError(f"{where}: key {key!r} is not one run of Hangul syllables")
        if not value or any(c.isspace() for c in value):
            raise SourceError(f"{where}: value {value!r} is empty or holds white space")
        token = f"{key}:{value}"
        if cp949_size(token) > DICSAM_TOKEN_LIMIT:
            raise SourceError(f"{where}: {token!r} is longer than {DICSAM_TOKEN_LIMIT} bytes")
        tokens.append(token)
    listed = {t.split(":", 1)[0] for t in tokens}
    for where, (key, spoken, parts, _) in entries("dicsam_corpus.tsv", 4):
        if parts.replace("|", "").replace("+", "") != key:
            raise SourceError(f"{where}: the parts {parts!r} do not spell {key!r}")
        try:
            made = pronounce(parts)
        except ValueError as e:
            raise SourceError(f"{where}: {e}")
        if made != spoken:
            raise SourceError(f"{where}: {key} is pronounced {made!r} by its parts, not {spoken!r}")
        if key in listed:
            raise SourceError(f"{where}: {key!r} is already in dicsam.tsv")
        tokens.append(f"{key}:{untensed(key, spoken)}")
    return tokens


ENDING_KINDS = {"p": "particle or copula", "v": "form of 하다 or 되다"}


def build_ending():
    """ending:kind:pronunciation for every particle and ending."""
    tokens = []
    for where, (ending, kind, pronunciation, _) in entries("ending.tsv", 4):
        if not ending or not all(decompose(c) for c in ending):
            raise SourceError(f"{where}: {ending!r} is not a run of Hangul syllables")
        if kind not in ENDING_KINDS:
            raise SourceError(f"{where}: kind {kind!r} must be one of {', '.join(ENDING_KINDS)}")
        if len(pronunciation) != len(ending) or not all(decompose(c) for c in pronunciation):
            raise SourceError(f"{where}: the pronunciation {pronunciation!r} must be Hangul syllables, "
                              f"as many as the ending's")
        token = f"{ending}:{kind}:{pronunciation}"
        if cp949_size(token) > DICSAM_TOKEN_LIMIT:
            raise SourceError(f"{where}: {token!r} is longer than {DICSAM_TOKEN_LIMIT} bytes")
        tokens.append(token)
    return tokens


def build_presear():
    # Several answers for one key are allowed (they are shown joined by "or");
    # the same key and answer twice is not.
    lines = ["W1:W2"]
    for where, (key, answer, _) in entries("presear.tsv", 3):
        if ":" in key or ":" in answer or not key.strip() or not answer.strip():
            raise SourceError(f"{where}: key and answer must be non-empty and hold no colon")
        if cp949_size(answer) > WORD_LIMIT:
            raise SourceError(f"{where}: the answer is longer than {WORD_LIMIT} bytes")
        if cp949_size(key) + 1 + cp949_size(answer) <= 10:
            raise SourceError(f"{where}: the examples list skips lines of 10 bytes or less")
        lines.append(f"{key}:{answer}")
    return lines


def build_addrexp2():
    lines = ["W1|W2"]
    for where, (chunk, replacement, _) in entries("addrexp2.tsv", 3):
        if not is_chunk(chunk):
            raise SourceError(f"{where}: {chunk!r} is not one address chunk")
        if not replacement or "|" in replacement or any(c.isspace() for c in replacement):
            raise SourceError(f"{where}: the replacement is empty or holds '|' or white space")
        if cp949_size(replacement) > WORD_LIMIT:
            raise SourceError(f"{where}: the replacement is longer than {WORD_LIMIT} bytes")
        lines.append(f"{chunk}|{replacement}")
    return lines


def build_addrexp():
    tokens = []
    for where, (chunk, _) in entries("addrexp.tsv", 2):
        if not is_chunk(chunk) or cp949_size(chunk) > ADDREXP_TOKEN_LIMIT:
            raise SourceError(f"{where}: {chunk!r} is not one address chunk")
        tokens.append(chunk)
    return tokens


ADDRESS_KINDS = ("province", "city", "district", "town", "road", "street", "branch", "numbered", "detail",
                 "basement", "metro", "spelling")


def build_addrunit():
    """unit:kind:letters:short for each unit, longest first, so that a
    reader trying them in order meets 대로 before 로 and 번길 before 길.
    A unit is listed once; its other spellings once each."""
    rows, seen, spellings = [], {}, {}
    for where, (unit, kind, letters, short, _) in entries("addrunit.tsv", 5):
        if not all(decompose(c) for c in unit):
            raise SourceError(f"{where}: the unit {unit!r} is not Hangul syllables")
        line = where.rsplit(":", 1)[-1]
        if kind == "spelling":
            if not letters.isascii() or not letters.isalpha() or not letters.islower():
                raise SourceError(f"{where}: the spelling {letters!r} is not lower-case Roman letters")
            if letters in spellings:
                raise SourceError(f"{where}: the spelling {letters!r} is already listed at line {spellings[letters]}")
            spellings[letters] = line
        elif unit in seen:
            raise SourceError(f"{where}: the unit {unit!r} is already listed at line {seen[unit]}")
        else:
            seen[unit] = line
        if kind not in ADDRESS_KINDS:
            raise SourceError(f"{where}: unknown kind {kind!r} ({', '.join(ADDRESS_KINDS)})")
        if not letters or not letters.isascii() or ":" in letters or any(c.isspace() for c in letters):
            raise SourceError(f"{where}: the letters {letters!r} are not Roman letters without ':' or space")
        if short and (kind != "metro" or not all(decompose(c) for c in short)):
            raise SourceError(f"{where}: only a metro unit has a short form, in Hangul syllables")
        rows.append((len(unit), f"{unit}:{kind}:{letters}:{short}"))
    rows.sort(key=lambda r: -r[0])  # stable: the source's order among units of one length
    return [token for _, token in rows]


def build_addrnum():
    tokens = []
    for where, (number, numeral, letters) in entries("addrnum.tsv", 3):
        if not number.isascii() or not number.isdigit() or number.startswith("0"):
            raise SourceError(f"{where}: {number!r} is not a number")
        if not all(decompose(c) for c in numeral):
            raise SourceError(f"{where}: the numeral {numeral!r} is not Hangul syllables")
        if not letters.isascii() or not letters.isalpha() or not letters.islower():
            raise SourceError(f"{where}: the reading {letters!r} is not lower-case Roman letters")
        tokens.append(f"{number}:{letters}")
    return tokens


def build_seong():
    surnames, first_seen = [], {}
    for where, (surname, _) in entries("seong.tsv", 2):
        if not all(decompose(c) for c in surname) or cp949_size(surname) > SURNAME_LIMIT:
            raise SourceError(f"{where}: {surname!r} is no surname of one or two syllables")
        if len(surname) == 2 and surname[0] in first_seen:
            # The one-syllable surname would be found first, and the
            # two-syllable one never.
            raise SourceError(f"{where}: {surname} stands after {surname[0]} "
                              f"(line {first_seen[surname[0]]}) and could never be found")
        if len(surname) == 1:
            first_seen[surname] = where.rsplit(":", 1)[-1]
        surnames.append(surname)
    return surnames


def build_seongeng(surnames):
    """surname:Spelling for every surname of seong.tsv, from its sourced table."""
    tokens, spelled = [], set()
    for where, (surname, spelling, _) in entries("seong_customary.tsv", 3):
        if surname not in surnames:
            raise SourceError(f"{where}: {surname!r} is not a surname of seong.tsv")
        if not spelling.isascii() or not spelling.isalpha() or not spelling[0].isupper():
            raise SourceError(f"{where}: {spelling!r} is not a spelling in Roman letters with its capital")
        tokens.append(f"{surname}:{spelling}")
        spelled.add(surname)
    missing = [s for s in surnames if s not in spelled]
    if missing:
        raise SourceError(f"seong_customary.tsv: no spelling for {', '.join(missing)}")
    return tokens


def build_lexicon():
    """The words as they stand, after the source's header: each a run of
    Hangul syllables, once."""
    path = os.path.join(common.SRC, "lexicon.txt")
    if not os.path.exists(path):
        raise SourceError(f"{path}: missing")
    header, words, seen = [], [], {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if line.startswith("#"):
                if words:
                    raise SourceError(f"{path}:{number}: a comment after the first word")
                header.append(line)
                continue
            where = f"{path}:{number}"
            if not line or not all(decompose(c) for c in line):
                raise SourceError(f"{where}: {line!r} is not one run of Hangul syllables")
            if line in seen:
                raise SourceError(f"{where}: {line!r} is already listed at line {seen[line]}")
            seen[line] = number
            words.append(line)
    if not any("Source:" in h for h in header) or not any("Licence:" in h for h in header):
        raise SourceError(f"{path}: its header must name the Source: and the Licence:")
    return header + words


def build():
    surnames = build_seong()
    return {
        "dicsam.txt": build_dicsam(),
        "ending.txt": build_ending(),
        "presear.txt": build_presear(),
        "addrexp2.txt": build_addrexp2(),
        "addrexp.txt": build_addrexp(),
        "addrunit.txt": build_addrunit(),
        "addrnum.txt": build_addrnum(),
        "seong.txt": surnames,
        "seongeng.txt": build_seongeng(surnames),
        "lexicon.txt": build_lexicon(),
    }
