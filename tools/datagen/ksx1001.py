#!/usr/bin/env python3
"""Writes src/platform/ksx1001_syllables.inc: the 2,350 Hangul syllables of
KS X 1001 (code page 949 codes B0A1..C8FE, in code order) as offsets from
U+AC00, so that the syllable codec needs no converter module at start-up.

    python3 tools/datagen/ksx1001.py > src/platform/ksx1001_syllables.inc
"""
import sys

offsets = []
for lead in range(0xB0, 0xC9):
    for trail in range(0xA1, 0xFF):
        offsets.append(ord(bytes([lead, trail]).decode("cp949")) - 0xAC00)
assert len(offsets) == 2350 and offsets == sorted(offsets)
out = sys.stdout
out.write("// The 2,350 Hangul syllables of KS X 1001 in code order (B0A1..C8FE),\n"
          "// as offsets from U+AC00. Made by tools/datagen/ksx1001.py.\n")
for k in range(0, len(offsets), 12):
    out.write("    " + ", ".join(str(v) for v in offsets[k:k + 12]) + ",\n")
