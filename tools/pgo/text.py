#!/usr/bin/env python3
"""Made-up Korean text for training a profile-guided build: words of one to
five syllables whose letters come about as often as in ordinary Korean
(common initials, vowels and finals weighted up), with now and then a
number or a mark. The same text every time.

    text.py words N   N words, one a line
    text.py lines N   N lines of ten words
"""
import random
import sys

# Weights of the 19 initials, 21 vowels and 28 finals (none first), in
# Unicode order: rough shares of running text.
INITIALS = [12, 2, 5, 7, 1, 5, 5, 5, 1, 8, 2, 18, 8, 1, 4, 1, 1, 2, 9]
VOWELS = [14, 3, 1, 0.3, 9, 3, 3, 1, 9, 2, 0.3, 1, 1, 8, 1, 0.2, 1, 1, 10, 1.5, 12]
FINALS = [55, 6, 0.3, 0.3, 12, 0.3, 0.5, 1, 8, 0.5, 0.3, 0.5, 0.2, 0.2, 0.2, 0.3,
          4, 2, 0.3, 2, 1, 7, 0.5, 0.5, 0.2, 0.2, 0.2, 0.5]
LENGTHS = [1, 2, 3, 4, 5]
LENGTH_WEIGHTS = [8, 40, 30, 15, 7]


def word(rng):
    if rng.random() < 0.03:
        return str(rng.randint(1, 2030))
    syllables = []
    for _ in range(rng.choices(LENGTHS, LENGTH_WEIGHTS)[0]):
        l = rng.choices(range(19), INITIALS)[0]
        v = rng.choices(range(21), VOWELS)[0]
        t = rng.choices(range(28), FINALS)[0]
        syllables.append(chr(0xAC00 + (l * 21 + v) * 28 + t))
    w = "".join(syllables)
    if rng.random() < 0.04:
        w += rng.choice([".", ",", "?", "!"])
    return w


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("words", "lines"):
        sys.exit(__doc__)
    rng = random.Random(2000)
    n = int(sys.argv[2])
    out = sys.stdout
    if sys.argv[1] == "words":
        for _ in range(n):
            out.write(word(rng) + "\n")
    else:
        for _ in range(n):
            out.write(" ".join(word(rng) for _ in range(10)) + "\n")


if __name__ == "__main__":
    main()
