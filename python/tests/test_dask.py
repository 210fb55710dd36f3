"""zuvin.dask on a local cluster of two worker processes: the outputs are
byte for byte what the filter `zuvin` writes for each file, and the
messages what it tells.

Run by ctest with PYTHONPATH on the build's package (the workers inherit
it), ZUVIN_CLI naming the filter and ZUVIN_TEST_DATA_DIR the tables.
"""

import errno
import os
import pathlib
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
import unittest.mock

import dask.bag
from distributed import Client, LocalCluster

import zuvin
import zuvin.dask

CLI = os.environ["ZUVIN_CLI"]
DATA = os.environ["ZUVIN_TEST_DATA_DIR"]
ROOT = pathlib.Path(__file__).resolve().parents[2]


def run_filter(path, *args, data_dir=DATA):
    """The filter over the file: its output, and its messages without the
    program's name."""
    with open(path, "rb") as f:
        run = subprocess.run([CLI, "--data-dir", data_dir, *args], stdin=f, capture_output=True, check=False)
    messages = [line.removeprefix("zuvin: ") for line in run.stderr.decode().splitlines()]
    return run.stdout, messages


def as_reported(path, filter_messages):
    """The filter's messages for a file as romanize_files reports them: a
    line's problem names the file; notices are apart."""
    out = []
    for m in filter_messages:
        if m.startswith("notice: "):
            continue
        if re.match(r"line \d+: ", m) or re.match(r"(byte 0x|U\+)[0-9A-F]+.* at line \d+, ", m):
            out.append(f"{path}: {m}")
        else:
            out.append(m)
    return out


def loaded_romanizer(data_dir):
    """On a worker: the identity of the Romanizer it keeps for data_dir."""
    r = zuvin.dask._romanizers.get(data_dir)
    return None if r is None else id(r)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return str(path)


class DaskTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cluster = LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None,
                                   silence_logs=40)
        cls.client = Client(cls.cluster)
        cls.words = subprocess.run([sys.executable, str(ROOT / "tools/pgo/text.py"), "lines", "300"],
                                   capture_output=True, check=True).stdout

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.dir)
        src = self.dir / "in"
        src.mkdir()
        long_line = " ".join(["한국", "사람", "같이"] * 1500).encode()
        self.inputs = [
            write(src / "a.txt", "한국 사람\r\n같이\n\n부산 café 😀\n".encode() + long_line + "\n국물".encode()),
            write(src / "b.txt", b""),
            write(src / "c.txt", b"ok\n" + "한".encode() + b"\xff" + "국\n\n".encode() + b"\xfe\xfe\r\n\n\n"),
            write(src / "d.txt", self.words),
            write(src / "e.txt", b"\n\n"),
        ]

    def check_outputs(self, report, outputs, *args, data_dir=DATA):
        self.assertEqual(report.outputs, outputs)
        expected_messages = []
        for path, output in zip(self.inputs, outputs):
            expected, messages = run_filter(path, *args, data_dir=data_dir)
            with open(output, "rb") as f:
                self.assertEqual(f.read(), expected, path)
            for m in as_reported(path, messages):
                if m not in expected_messages or re.match(r".*: (line \d+: |.* at line \d+, )", m):
                    expected_messages.append(m)
        self.assertEqual(report.messages, expected_messages)

    def test_files_each_as_the_filter_writes_it(self):
        out = self.dir / "out"
        # Small blocks: each file is cut into several, spread over both
        # workers.
        report = zuvin.dask.romanize_files(self.inputs, output_dir=out, blocksize=64, data_dir=DATA)
        self.check_outputs(report, [str(out / os.path.basename(p)) for p in self.inputs])
        # Both workers took part, each with the tables loaded once, kept for
        # the next run.
        self.assertEqual(len(set(self.client.run(os.getpid).values())), 2)
        loaded = self.client.run(loaded_romanizer, DATA)
        self.assertNotIn(None, loaded.values())
        zuvin.dask.romanize_files(self.inputs, output_dir=self.dir / "again", blocksize=64, data_dir=DATA)
        self.assertEqual(self.client.run(loaded_romanizer, DATA), loaded)

    def test_one_output_of_every_file_in_turn(self):
        out = self.dir / "all.rr"
        write(out, b"an earlier output\n")
        report = zuvin.dask.romanize_files(self.inputs, output=out, blocksize=100, data_dir=DATA)
        self.assertEqual(report.outputs, [str(out)])
        expected = b"".join(run_filter(p)[0] for p in self.inputs)
        self.assertEqual(out.read_bytes(), expected)

    def test_a_directory_in_the_order_of_its_names(self):
        (self.dir / "in" / "sub").mkdir()
        write(self.dir / "in" / "sub" / "z.txt", "한국\n".encode())
        out = self.dir / "out"
        report = zuvin.dask.romanize_files(self.dir / "in", output_dir=out, data_dir=DATA)
        self.check_outputs(report, [str(out / os.path.basename(p)) for p in self.inputs])

    def test_modes_options_and_line_messages(self):
        self.inputs = [write(self.dir / "names.txt", "김민준\n이서연\r\n박지훈".encode()),
                       write(self.dir / "letters.txt", b"hangug\nhwx\n\nseo-ul\n")]
        for mode, options, args in [
            ("name", {"given_name": "hyphen", "name_case": "upper"}, ["--given-name", "hyphen", "--name-case", "upper"]),
            ("name", {"name_order": "given-first"}, ["--name-order", "given-first"]),
            ("proper", {}, []),
            ("reverse", {}, []),
        ]:
            with self.subTest(mode=mode, options=options):
                out = self.dir / f"out-{mode}-{len(options)}"
                report = zuvin.dask.romanize_files(self.inputs, output_dir=out, mode=mode, blocksize=8,
                                                   data_dir=DATA, **options)
                self.check_outputs(report, [str(out / os.path.basename(p)) for p in self.inputs], "--mode", mode,
                                   *args)
                self.assertEqual(bool(report.notices), mode == "name")

    def test_a_fault_of_the_tables_told_once(self):
        data = self.dir / "data"
        shutil.copytree(DATA, data, ignore=shutil.ignore_patterns("dataorg.txt", ".*", "change.txt"))
        out = self.dir / "out"
        report = zuvin.dask.romanize_files(self.inputs, output_dir=out, blocksize=64, data_dir=str(data))
        faults = [m for m in report.messages if "change.txt" in m]
        self.assertEqual(len(faults), 1, report.messages)
        for path, output in zip(self.inputs, report.outputs):
            self.assertEqual(pathlib.Path(output).read_bytes(), run_filter(path, data_dir=str(data))[0])

    def test_nothing_written_when_nothing_can_be_converted(self):
        out = self.dir / "out"
        out.mkdir()
        earlier = write(out / "a.txt", b"an earlier output\n")
        for data, named in [(self.dir / "nowhere", "nowhere"), (self.dir / "empty", "spell.txt")]:
            with self.subTest(data=data):
                if named == "spell.txt":
                    data.mkdir()
                with self.assertRaises(zuvin.Error) as caught:
                    zuvin.dask.romanize_files(self.inputs, output_dir=out, data_dir=str(data))
                self.assertIn(named, str(caught.exception))
                self.assertEqual(sorted(os.listdir(out)), ["a.txt"])
                self.assertEqual(pathlib.Path(earlier).read_bytes(), b"an earlier output\n")

    def test_refused_before_anything_is_written(self):
        out = self.dir / "out"
        cases = [
            (dict(inputs=self.inputs + [str(self.dir / "in" / "missing.txt")], output_dir=out), FileNotFoundError,
             "missing.txt"),
            (dict(inputs=[self.inputs[0], str(self.dir / "a.txt")], output_dir=out), ValueError, "a.txt"),
            (dict(inputs=self.inputs, output_dir=self.dir / "in"), ValueError, "is the input"),
            (dict(inputs=self.inputs, output=self.inputs[2]), ValueError, "is the input"),
            # The same file under another name, a link or a hard link.
            (dict(inputs=self.inputs, output=self.dir / "in" / ".." / "in" / "c.txt"), ValueError, "is the input"),
            (dict(inputs=self.inputs, output=self.dir / "link"), ValueError, "is the input"),
            (dict(inputs=self.inputs, output=self.dir / "hard"), ValueError, "is the input"),
            (dict(inputs=self.inputs, output_dir=self.dir / "links"), ValueError, "is the input"),
            (dict(inputs=self.inputs, output=self.dir / "in"), IsADirectoryError, "in"),
            (dict(inputs=self.inputs, output_dir=self.dir / "dirs"), IsADirectoryError, "d.txt"),
            # A NUL would cut the path at it: refused, named.
            (dict(inputs=self.inputs, output=str(out) + "\0x"), ValueError, "output"),
            (dict(inputs=self.inputs, output_dir=str(out) + "\0x"), ValueError, "output_dir"),
            (dict(inputs=[self.inputs[0] + "\0x"], output_dir=out), ValueError, "input"),
            (dict(inputs=str(self.dir / "in") + "\0x", output_dir=out), ValueError, "input"),
            (dict(inputs=self.inputs, output_dir=out, data_dir=DATA + "\0x"), ValueError, "data_dir"),
            (dict(inputs=self.inputs), TypeError, "output_dir or output"),
            (dict(inputs=self.inputs, output_dir=out, mode="bogus"), ValueError, "bogus"),
            (dict(inputs=self.inputs, output_dir=out, surnme="rr"), TypeError, "surnme"),
        ]
        write(self.dir / "a.txt", b"x\n")
        os.symlink(self.inputs[2], self.dir / "link")
        os.link(self.inputs[2], self.dir / "hard")
        (self.dir / "links").mkdir()
        os.symlink(os.path.join("..", "in", "a.txt"), self.dir / "links" / "a.txt")
        (self.dir / "dirs" / "d.txt").mkdir(parents=True)
        source = pathlib.Path(self.inputs[2]).read_bytes()
        for kwargs, error, named in cases:
            with self.subTest(kwargs=kwargs):
                with self.assertRaises(error) as caught:
                    zuvin.dask.romanize_files(kwargs.pop("inputs"), **{"data_dir": DATA, **kwargs})
                self.assertIn(named, str(caught.exception))
                self.assertFalse(out.exists() and os.listdir(out))
                for d in ("links", "dirs"):
                    self.assertEqual(len(os.listdir(self.dir / d)), 1)
        self.assertEqual(pathlib.Path(self.inputs[2]).read_bytes(), source)

    def test_partitions_of_a_bag(self):
        text = pathlib.Path(self.inputs[0]).read_bytes().decode() + "\n" + self.words.decode()
        lines = text.splitlines(keepends=True)
        bag = dask.bag.from_sequence(lines, npartitions=4)
        got = "".join(bag.map_partitions(zuvin.dask.romanize_partition, mode="proper", data_dir=DATA).compute())
        expected, _ = run_filter(write(self.dir / "all.txt", text.encode()), "--mode", "proper")
        self.assertEqual(got.encode(), expected)

    def test_the_readme_example(self):
        readme = (ROOT / "README.md").read_text()
        section = readme[readme.index("### Dask"):]
        code = textwrap.dedent(re.search(r"\n\n((?:    .*\n|\n)+)", section).group(1))
        corpus = self.dir / "corpus"
        corpus.mkdir()
        for p in self.inputs:
            shutil.copy(p, corpus)
        env = dict(os.environ, XDG_CONFIG_HOME=str(self.dir / "config"))
        os.makedirs(env["XDG_CONFIG_HOME"])
        with open(os.path.join(env["XDG_CONFIG_HOME"], "zuvin01.ini"), "w") as f:
            f.write(f"[Directory]\nDataDir={DATA}\n")
        subprocess.run([sys.executable, "-c", code], cwd=self.dir, env=env, check=True, timeout=120)
        for p in self.inputs:
            got = (self.dir / "corpus-rr" / os.path.basename(p)).read_bytes()
            self.assertEqual(got, run_filter(p)[0], p)


def no_replacing_under_dev(test):
    """Makes a call that would rename, replace or remove anything under
    /dev fail instead, for the rest of the test: a fault of the code under
    test must not cost the machine its /dev/null or /dev/full."""
    def guarded(real):
        def call(*paths, **kwargs):
            for path in paths:
                if os.path.realpath(path).startswith("/dev/"):
                    raise AssertionError(f"{real.__name__} {paths!r}: a device would be replaced")
            return real(*paths, **kwargs)
        return call
    for name in ("replace", "rename", "unlink", "remove"):
        patcher = unittest.mock.patch.object(os, name, guarded(getattr(os, name)))
        patcher.start()
        test.addCleanup(patcher.stop)


class OutputsTest(unittest.TestCase):
    """The output written as the command line writes it, on the default
    scheduler (no cluster is needed to write)."""

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.dir)
        self.input = write(self.dir / "in.txt", "한국 사람\n같이\n".encode())
        self.expected = run_filter(self.input)[0]

    def romanize(self, output):
        return zuvin.dask.romanize_files([self.input], output=output, data_dir=DATA)

    def hidden(self):
        return [n for n in os.listdir(self.dir) if n.startswith(".")]

    def test_a_regular_file_replaced_through_its_links(self):
        targets = self.dir / "targets"
        targets.mkdir()
        earlier = write(targets / "earlier.txt", b"an earlier output\n")
        os.chmod(earlier, 0o640)
        os.symlink(os.path.join("targets", "earlier.txt"), self.dir / "link")
        os.symlink("link", self.dir / "link-to-link")
        os.symlink(os.path.join("targets", "new.txt"), self.dir / "dangling")
        for output, target, mode in [
            ("link", "targets/earlier.txt", 0o640),  # the replaced file's permissions
            ("link-to-link", "targets/earlier.txt", 0o640),
            ("dangling", "targets/new.txt", 0o666 & ~current_umask()),
            ("plain.txt", "plain.txt", 0o666 & ~current_umask()),
        ]:
            with self.subTest(output=output):
                report = self.romanize(self.dir / output)
                self.assertEqual(report.outputs, [str(self.dir / output)])
                self.assertEqual((self.dir / target).read_bytes(), self.expected)
                self.assertEqual(stat.S_IMODE(os.stat(self.dir / target).st_mode), mode)
                if output != target:
                    self.assertTrue(os.path.islink(self.dir / output))
                    self.assertEqual(os.path.realpath(self.dir / output), str(self.dir / target))
                self.assertEqual(self.hidden(), [])
        self.assertEqual(sorted(os.listdir(targets)), ["earlier.txt", "new.txt"])

    def test_a_write_protected_output_refused(self):
        # Root may write into any file; the protection holds for the others.
        kept = write(self.dir / "kept.txt", b"earlier\n")
        os.chmod(kept, 0o444)
        user = 65534
        if os.geteuid() == 0:
            os.chown(self.dir, user, user)
            os.chown(kept, user, user)
        code = textwrap.dedent(f"""
            import zuvin.dask
            try:
                zuvin.dask.romanize_files([{str(self.input)!r}], data_dir={DATA!r}, output={str(kept)!r})
            except PermissionError as e:
                print(e)
        """)
        become = (lambda: (os.setgid(user), os.setuid(user))) if os.geteuid() == 0 else None
        run = subprocess.run([sys.executable, "-c", code], capture_output=True, check=False, preexec_fn=become)
        self.assertEqual(run.stdout.decode().strip(), f"[Errno 13] Permission denied: {str(kept)!r}", run.stderr)
        self.assertEqual(pathlib.Path(kept).read_bytes(), b"earlier\n")
        self.assertEqual(self.hidden(), [])

    def test_a_pipe_or_a_device_written_in_place_never_replaced(self):
        no_replacing_under_dev(self)
        # A pipe of the test's own first: written in place, directly and
        # through a link. Only then the machine's devices.
        fifo = self.dir / "fifo"
        os.mkfifo(fifo)
        os.symlink("fifo", self.dir / "fifo-link")
        for output in ("fifo", "fifo-link"):
            with self.subTest(output=output):
                # The reading end open first: the writer does not wait, and
                # the text (far less than a pipe holds) is read after.
                reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
                try:
                    report = self.romanize(self.dir / output)
                    got = os.read(reader, 1 << 16)
                finally:
                    os.close(reader)
                self.assertEqual(report.outputs, [str(self.dir / output)])
                self.assertEqual(got, self.expected)
                self.assertEqual(self.hidden(), [])
        # Outside the subtests: a failure stops the test before /dev.
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
        self.assertTrue(os.path.islink(self.dir / "fifo-link"))

        os.symlink("/dev/null", self.dir / "null-link")
        self.assertEqual(self.romanize(self.dir / "null-link").outputs, [str(self.dir / "null-link")])
        self.assertTrue(os.path.islink(self.dir / "null-link"))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))
        self.assertEqual(self.romanize("/dev/null").outputs, ["/dev/null"])
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))
        self.assertEqual(self.hidden(), [])

        with self.assertRaises(OSError) as caught:
            self.romanize("/dev/full")
        self.assertEqual(caught.exception.errno, errno.ENOSPC)
        self.assertIn("No space left on device", str(caught.exception))
        self.assertIn("/dev/full", str(caught.exception))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode))

    def test_an_interrupted_run_leaves_no_temporary_file(self):
        # Big enough to be caught while its output is written.
        big = write(self.dir / "big.txt", ("한국 사람 같이 부산 " * 12 + "\n").encode() * 20000)
        out = self.dir / "out"
        out.mkdir()
        earlier = write(out / "big.txt", b"an earlier output\n")
        code = textwrap.dedent(f"""
            import signal, sys, zuvin.dask
            signal.signal(signal.SIGINT, signal.default_int_handler)
            kind = sys.argv[1]
            target = dict(output={earlier!r}) if kind == "output" else dict(output_dir={str(out)!r})
            zuvin.dask.romanize_files([{big!r}], data_dir={DATA!r}, blocksize=1 << 14, **target)
        """)
        for run in range(10):
            kind = ("output", "output_dir")[run % 2]
            with self.subTest(run=run, kind=kind):
                proc = subprocess.Popen([sys.executable, "-c", code, kind], stderr=subprocess.DEVNULL)
                try:
                    # Interrupted while its temporary file is there.
                    deadline = time.monotonic() + 60
                    while not [n for n in os.listdir(out) if n.startswith(".")]:
                        self.assertIsNone(proc.poll(), "the run ended before it was interrupted")
                        self.assertLess(time.monotonic(), deadline)
                        time.sleep(0.005)
                    proc.send_signal(signal.SIGINT)
                    self.assertEqual(proc.wait(timeout=60), -signal.SIGINT)
                finally:
                    if proc.poll() is None:
                        proc.kill()
                        proc.wait()
                self.assertEqual(os.listdir(out), ["big.txt"])
                self.assertEqual(pathlib.Path(earlier).read_bytes(), b"an earlier output\n")


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


class WithoutClusterTest(unittest.TestCase):
    def test_on_the_default_scheduler(self):
        # In a process of its own, with no distributed client anywhere.
        with tempfile.TemporaryDirectory() as d:
            paths = [write(pathlib.Path(d) / f"{k}.txt", ("한국\n같이\r\n" * (k + 3)).encode()) for k in range(5)]
            code = (
                "import sys, zuvin.dask\n"
                f"r = zuvin.dask.romanize_files({paths!r}, output={d!r} + '/all', blocksize=16, data_dir={DATA!r})\n"
                "print(r.outputs)\n"
            )
            subprocess.run([sys.executable, "-c", code], check=True, capture_output=True)
            expected = b"".join(run_filter(p)[0] for p in paths)
            self.assertEqual(pathlib.Path(d, "all").read_bytes(), expected)


if __name__ == "__main__":
    unittest.main()
