#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/ from a few reference rows, test
inputs and small slices of the shipped tables.

    fuzz/make_corpus.py [REFERENCE_TSV]

Each seed is one small file; the first byte of a seed picks what the harness
does with the rest (see each harness).
"""
import hashlib
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
data = os.path.join(root, "data")
modes = {"general": 1, "address": 2, "name": 3, "proper": 4, "translit": 5, "reverse": 6}


def cp(text):
    return text.encode("cp949")


def put(harness, blob):
    d = os.path.join(here, "corpus", harness)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, hashlib.sha1(blob).hexdigest()[:16]), "wb") as f:
        f.write(blob)


def reference_rows(path, per_category=6):
    seen = {}
    rows = []
    if not os.path.exists(path):
        return rows
    with open(path, encoding="utf-8") as f:
        next(f)
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if len(cells) < 3 or cells[0] not in modes:
                continue
            if seen.get(cells[0], 0) >= per_category:
                continue
            seen[cells[0]] = seen.get(cells[0], 0) + 1
            rows.append((modes[cells[0]], cells[1]))
    return rows


def head_lines(name, n):
    with open(os.path.join(data, name), "rb") as f:
        return b"".join(f.readlines()[:n])


def main():
    ref = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "shared", "gold", "reference.tsv")
    rows = reference_rows(ref)
    tests = [
        (1, "한국어 서울"), (1, ""), (1, " "), (2, "서울특별시 종로구 세종로 1"), (3, "홍길동"),
        (3, "남궁민"), (4, "값진"), (5, "ssss a--b"), (6, "han-gug-eo"), (6, "hangugeo Seoul wya"),
        (1, "#$^@\"한"), (1, "漢字 한😀"), (1, "가" * 60), (5, "ㄱㅏ 가-나"), (2, "12번길 3-4"),
    ]
    for mode, text in rows + tests:
        u = text.encode("utf-8")
        try:
            b = cp(text)
        except UnicodeEncodeError:
            b = u
        # The engine's text is UTF-8; code page 949 bytes reach it as the
        # front ends keep what is no UTF-8.
        put("request", bytes([mode]) + u)
        put("request", bytes([mode]) + b)
        put("fileconv", bytes([mode]) + u + b"\n" + b + b"\r\n")
        if mode == 6:
            put("tokenizer", u)
    for word in ["han-gug-eo", "hana", "ha-na", "SEOUL", "ai-ga", "wyeo", "bsgs-", "cch tt pp"]:
        put("tokenizer", word.encode())
    put("fileconv", bytes([0]) + "\ufeff한국\r\n서울\n\r끝".encode("utf-8"))
    put("fileconv", bytes([6]) + b"\xb0\xa1\x00\xb0\r\n\xff\xfe\n")
    put("fileconv", bytes([12]) + cp("가 " * 40) + b"\n")
    for target, name in [(1, "spell.txt"), (2, "change.txt"), (3, "presear.txt")]:
        put("table", bytes([target]) + head_lines(name, 40))
    for name in ["spell.txt", "change.txt", "presear.txt", "dataorg.txt", "sound2.txt", "seong.txt"]:
        if os.path.exists(os.path.join(data, name)):
            put("table", bytes([0]) + head_lines(name, 12))
    put("table", bytes([0]) + b'A|B\r\n"x|y"|""""\n|\n\n1')


if __name__ == "__main__":
    main()
