#!/usr/bin/env python3
"""Every shipped table, damaged as a torn copy, a half-saved edit or a
careless edit damages it, in every mode: each run either converts exactly
as with the intact table, or tells a problem naming the table (exit status
1, or 3 where nothing can be converted). None may change the output with
exit status 0 and no word.

    damage_matrix.py ZUVIN DATA_DIR [--all] [--list]

The one exception is an edit of a dictionary or the rules that leaves them
whole: rows taken out whole (a list without a header line keeps or loses
its first row), or a cut inside the last field of a row, which leaves a
whole row of fewer letters. Such a table is as good as any the user writes;
these runs are counted apart and may convert otherwise. The letter tables
must tell every damage, rows taken out included.

A mode that does not read a table for its sample (the table emptied changes
nothing and tells nothing) is not run on the table's other damages, unless
--all asks for every run. --list prints every run.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

TABLES = [
    "spell.txt", "sound1.txt", "sound2.txt", "sound3.txt", "sounda1.txt", "sounda3.txt", "spelleng.txt",
    "change.txt", "presear.txt", "addrexp2.txt", "dicsam.txt", "addrexp.txt", "seong.txt", "seongeng.txt",
    "addrunit.txt", "addrnum.txt", "ending.txt", "lexicon.txt",
]

# Each mode (and the name mode's customary surnames) with a few lines that
# reach the tables it reads.
RUNS = [
    (["--mode", "general"], "국어 같이 좋다 읽고\nSeoul e-mail: lee@example.com 한국\n한국. 2019년 1월 1일.\n"
                            "꽃잎이 알약 복합\n대한민국\n"),
    (["--mode", "address"], "서울특별시 종로구 세종대로 209\n봉천1동 종로3가\n대구 양구군\n"
                            "서울 강남구 선릉로14길\n서울시 신문로\n서울특별시\n"),
    (["--mode", "name"], "김민준\n남궁민\n선우 용녀\n이서연\n"),
    (["--mode", "name", "--surname", "customary"], "김민준\n남궁민\n이서연\n"),
    (["--mode", "proper"], "한국 독도\n부산\n대한민국\n"),
    (["--mode", "translit"], "한국어 값\n읽고 ㄳ\nSeoul 2019.\n"),
    (["--mode", "reverse"], "han-gug salam\nhangug-eo 2019.\n"),
    (["--mode", "rr-reverse"], "Jongno-gu\nhanguk saram\n"),
]


# The tables whose every row must be there: the letters of every syllable.
LETTER_TABLES = {"spell.txt", "sound1.txt", "sound2.txt", "sound3.txt", "sounda1.txt", "sounda3.txt", "spelleng.txt"}
# The tables whose first line names the columns.
HEADED = LETTER_TABLES | {"change.txt", "presear.txt", "addrexp2.txt"}


def delimiter(table):
    return b"|" if table in HEADED and table != "presear.txt" else b":"


def lines_of(data):
    return data.splitlines(keepends=True)


DAMAGES = ("empty", "header only", "no header", "cut in half", "first row deleted", "middle row deleted")


def damages(data):
    """The damages of a table's bytes, by name."""
    lines = lines_of(data)
    return {
        "empty": b"",
        "header only": b"".join(lines[:1]),
        "no header": b"".join(lines[1:]),
        "cut in half": data[: len(data) // 2],
        "first row deleted": b"".join(lines[:1] + lines[2:]),
        "middle row deleted": b"".join(lines[: len(lines) // 2] + lines[len(lines) // 2 + 1:]),
    }


def entries(data):
    """The lines of a table that hold rows: not empty, not comments."""
    return [l for l in lines_of(data) if l.strip() and not l.startswith(b"#")]


def is_edit(table, name, data):
    """True when the damage leaves a dictionary or the rules whole (see
    above): whole rows taken out, or a row cut inside its last field."""
    if table in LETTER_TABLES:
        return False
    damaged = damages(data)[name]
    if name in ("first row deleted", "middle row deleted"):
        return True
    if name in ("header only", "no header"):
        # A list without a header line: its rows kept or lost whole.
        return table not in HEADED and bool(entries(damaged))
    if name == "cut in half":
        tail = damaged[damaged.rfind(b"\n") + 1:]
        if not tail:
            return True  # cut at a line end
        whole = lines_of(data)[len(lines_of(damaged)) - 1].rstrip(b"\r\n")
        d = delimiter(table)
        return (tail.count(d) == whole.count(d) and not tail.endswith(d) and
                "\ufffd" not in tail.decode("cp949", "replace"))
    return False


def run(zuvin, data_dir, args, text):
    p = subprocess.run([zuvin, "--data-dir", data_dir] + args, input=text.encode(), capture_output=True,
                       timeout=300)
    return p.returncode, p.stdout, p.stderr


def main():
    zuvin, shipped = sys.argv[1], sys.argv[2]
    every = "--all" in sys.argv
    listing = "--list" in sys.argv
    work = tempfile.mkdtemp(prefix="zuvin-damage-")
    try:
        def copy(name):
            d = os.path.join(work, name)
            shutil.copytree(shipped, d, ignore=shutil.ignore_patterns("dataorg.txt", ".*"))
            return d

        intact_dir = copy("intact")
        workers = min(len(os.sched_getaffinity(0)), 4)
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=workers)
        intact = list(pool.map(lambda r: run(zuvin, intact_dir, *r), RUNS))
        bad = [" ".join(RUNS[k][0]) for k, r in enumerate(intact)
               if r[0] != 0 or b"zuvin: " in r[2].replace(b"zuvin: notice: ", b"")]
        if bad:
            print("the intact tables do not convert the samples cleanly:", bad)
            return 1

        # One copy of the data directory for each damage of each table.
        dirs, edits = {}, set()
        for t in TABLES:
            with open(os.path.join(shipped, t), "rb") as f:
                data = f.read()
            for k, (name, damaged) in enumerate(damages(data).items()):
                d = copy("%s.%d" % (t, k))
                with open(os.path.join(d, t), "wb") as f:
                    f.write(damaged)
                dirs[(t, name)] = d
                if is_edit(t, name, data):
                    edits.add((t, name))

        def verdict(t, name, i):
            status, out, err = run(zuvin, dirs[(t, name)], *RUNS[i])
            if (status, out, err) == intact[i]:
                return "same"
            if status in (1, 3) and os.path.join(dirs[(t, name)], t).encode() in err:
                return "told"
            if status not in (0, 1, 3):
                return "exit status %d" % status
            return "edit" if (t, name) in edits else "silent"

        # The table emptied first: a mode that it changes nothing in does
        # not read the table for its sample.
        results = {}
        probe = {(t, i): pool.submit(verdict, t, "empty", i) for t in TABLES for i in range(len(RUNS))}
        for (t, i), f in probe.items():
            results[(t, "empty", i)] = f.result()
        rest = {(t, name, i): pool.submit(verdict, t, name, i)
                for t in TABLES for name in DAMAGES if name != "empty" for i in range(len(RUNS))
                if every or results[(t, "empty", i)] != "same"}
        for key, f in rest.items():
            results[key] = f.result()

        failures = 0
        for (t, name, i), v in sorted(results.items()):
            failed = v not in ("same", "told", "edit")
            failures += failed
            if listing or failed:
                print("%-13s %-19s %-32s %s" % (t, name, " ".join(RUNS[i][0]), v))
        count = lambda what: sum(v == what for v in results.values())
        print("%d runs: %d convert as with the intact tables, %d tell the damage, %d are a whole table's edits, "
              "%d change the output untold" % (len(results), count("same"), count("told"), count("edit"), failures))
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
