"""What the generator's parts share: the jamo inventories, the source reader
and the error that names a source line."""
import os

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "src")

INITIALS = "ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ"
VOWELS = "ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ"
FINALS = "ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ"


class SourceError(Exception):
    pass


def read_lines(name):
    """(line number, fields) of a UTF-8 source: tab-separated; empty lines
    and lines starting with '#' are skipped."""
    path = os.path.join(SRC, name)
    if not os.path.exists(path):
        raise SourceError(f"{path}: missing")
    out = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            out.append((number, line.split("\t")))
    return path, out


def read_tsv(name, columns):
    """Rows of a source with at least `columns` fields each."""
    path, lines = read_lines(name)
    rows = []
    for number, fields in lines:
        if len(fields) < columns:
            raise SourceError(f"{path}:{number}: expected {columns} columns, found {len(fields)}")
        rows.append((number, fields[:columns]))
    return path, rows


def decompose(syllable):
    """(initial, vowel, final or None) of a modern Hangul syllable, or None."""
    code = ord(syllable) - 0xAC00
    if not 0 <= code < 11172:
        return None
    i, rest = divmod(code, 21 * 28)
    v, f = divmod(rest, 28)
    return INITIALS[i], VOWELS[v], FINALS[f - 1] if f else None


def cp949_size(text):
    return len(text.encode("cp949"))
