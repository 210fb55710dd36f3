"""Romanizing text files with Dask, partition by partition.

Each input file is cut into blocks of whole lines (about ``blocksize`` bytes
each); a task romanizes one block on a worker, which reads the block from
the file itself (the workers must see the files under the same paths, as
on one machine or a shared file system). Each worker process loads the
tables of a data directory once and keeps them for all its tasks. The
outputs are written by the calling process, block after block in input
order, as the command line writes its output: to a temporary file beside
the output, which replaces it once complete (through a symbolic link, the
file the link names; a device or a pipe is written in place, never
replaced). A file's output is byte for byte what the ``zuvin`` filter
writes for it: each line converted alone, its line end (LF or CR LF) put
back as it came, a last line without one left without one, bytes that are
not UTF-8 written back as they stand.

    from distributed import Client
    import zuvin.dask

    with Client(n_workers=4, threads_per_worker=1):
        report = zuvin.dask.romanize_files("corpus/", output_dir="corpus-rr/")
    report.outputs    # the files written, in input order
    report.messages   # what the filter would tell on standard error

Without a distributed client the blocks run on Dask's default scheduler
(threads of this process, sharing one loaded set of tables).

For a Dask bag of lines of your own, ``romanize_partition`` is the function
to map over its partitions:

    bag.map_partitions(zuvin.dask.romanize_partition, mode="proper")
"""

from __future__ import annotations

import collections
import dataclasses
import errno
import os
import secrets
import stat
import threading

import zuvin

__all__ = ["Report", "romanize_files", "romanize_partition"]

DEFAULT_BLOCKSIZE = 1 << 20

# The Romanizers of this process, one for each data directory: a worker
# loads the tables once, whatever number of tasks it runs.
_romanizers: dict = {}
_romanizers_lock = threading.Lock()


def _romanizer(data_dir):
    with _romanizers_lock:
        r = _romanizers.get(data_dir)
        if r is None:
            r = _romanizers[data_dir] = zuvin.Romanizer(data_dir)
        return r


@dataclasses.dataclass
class Report:
    """What ``romanize_files`` did.

    outputs: the paths written, in input order.
    messages: the problems met, as the filter words them on standard error,
        each naming its input file and, for a problem of a line, the line
        ("words.txt: line 7: ..."); a fault of the data directory's files
        is told once.
    notices: the distinct notices of the rules that the conversions met.
    """

    outputs: list = dataclasses.field(default_factory=list)
    messages: list = dataclasses.field(default_factory=list)
    notices: list = dataclasses.field(default_factory=list)


def _line_count(data: bytes):
    """The lines of ``data`` as the filter counts them: one for each LF, and
    the text after the last one when there is any."""
    return data.count(b"\n") + (1 if data and not data.endswith(b"\n") else 0)


def _romanize_block(path, start, end, mode, data_dir, options):
    """A task: the block [start, end) of the file at ``path``, converted in
    one call (each line as the filter converts it). Gives the output, the
    block's number of lines, its messages as (severity, line in the block,
    text) and its notice."""
    with open(path, "rb") as f:
        f.seek(start)
        data = f.read(end - start)
    if not data:
        return b"", 0, [], ""
    result = _romanizer(data_dir).romanize_result(data, mode, **options)
    messages = [(m.severity, m.line, m.text) for m in result.messages]
    return result.text, _line_count(data), messages, result.notice


def _blocks(path, blocksize):
    """The file cut into (start, end) ranges of whole lines, each at least
    ``blocksize`` bytes but the last; an empty file is one empty range."""
    size = os.path.getsize(path)
    ranges = []
    start = 0
    with open(path, "rb") as f:
        while start < size:
            pos = start + blocksize
            if pos >= size:
                ranges.append((start, size))
                break
            f.seek(pos - 1)
            end = size
            while True:
                chunk = f.read(1 << 16)
                if not chunk:
                    break
                nl = chunk.find(b"\n")
                if nl >= 0:
                    end = f.tell() - len(chunk) + nl + 1
                    break
            ranges.append((start, end))
            start = end
    return ranges or [(0, 0)]


def _input_paths(inputs):
    if isinstance(inputs, (str, os.PathLike)):
        root = _path("input", inputs)
        if os.path.isdir(root):
            names = sorted(n for n in os.listdir(root) if os.path.isfile(os.path.join(root, n)))
            return [os.path.join(root, n) for n in names]
        return [root]
    return [_path("input", p) for p in inputs]


def _run_in_order(client, calls, ahead):
    """Runs the calls (function, arguments) and gives their results in the
    order of the calls, with at most ``ahead`` of them in flight."""
    calls = iter(calls)
    if client is not None:
        pending = collections.deque()

        def submit_next():
            for fn, args in calls:
                pending.append(client.submit(fn, *args, pure=False))
                return

        for _ in range(ahead):
            submit_next()
        while pending:
            future = pending.popleft()
            result = future.result()
            future.release()
            submit_next()
            yield result
        return
    import dask

    while True:
        window = [dask.delayed(fn, pure=False)(*args) for fn, args in _take(calls, ahead)]
        if not window:
            return
        yield from dask.compute(*window)


def _take(iterator, n):
    out = []
    for item in iterator:
        out.append(item)
        if len(out) == n:
            break
    return out


def _default_client():
    try:
        from distributed import get_client
    except ImportError:
        return None
    try:
        return get_client()
    except ValueError:
        return None


class _Output:
    """An output file, written as the command line writes one. A regular
    file (or a new one) gets a temporary file beside it that takes its
    place once complete and is removed otherwise, so an earlier output is
    replaced only by a complete one. A symbolic link is written through:
    the file it names is replaced (or made) and the link kept. Anything
    else (a device, a pipe) is written in place, never replaced.

    Nothing is made on disk until ``open``; after it, ``commit`` or
    ``discard`` always leaves no temporary file, whatever interrupts them.
    """

    def __init__(self, path):
        self.path = path
        self.file = None
        self.target = None  # the file replaced, when not written in place
        self.temporary = None

    def open(self):
        try:
            st = os.stat(self.path)  # what the path names, through its links
        except FileNotFoundError:
            st = None  # a new file (through a dangling link, its target)
        if st is not None and stat.S_ISDIR(st.st_mode):
            raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), self.path)
        if st is not None and not stat.S_ISREG(st.st_mode):
            # No O_CREAT: what is not there is not made, and a device or a
            # pipe is not truncated.
            fd = os.open(self.path, os.O_WRONLY | os.O_NOCTTY | os.O_CLOEXEC)
            if not stat.S_ISREG(os.fstat(fd).st_mode):
                self.file = os.fdopen(fd, "wb")
                return
            os.close(fd)  # a regular file in its place meanwhile
            st = os.stat(self.path)
        if st is not None:
            # A file its user may not write into is refused, as a shell's
            # redirection refuses it, not replaced behind its back.
            if not os.access(self.path, os.W_OK):
                raise PermissionError(errno.EACCES, os.strerror(errno.EACCES), self.path)
            mode = stat.S_IMODE(st.st_mode)  # the replaced file's permissions
        else:
            umask = os.umask(0)
            os.umask(umask)
            mode = 0o666 & ~umask
        # The file at the end of the links is replaced (or made, as a
        # shell's redirection makes a dangling link's target), in its own
        # directory; the links stay.
        self.target = os.path.realpath(self.path)
        directory, name = os.path.split(self.target)
        while True:
            # The name is kept before the file is made, so an interruption
            # at any point finds it to remove.
            self.temporary = os.path.join(directory, f".{name}.{secrets.token_hex(4)}")
            try:
                fd = os.open(self.temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o600)
                break
            except FileExistsError:
                self.temporary = None
            except OSError as e:
                self.temporary = None
                raise self._error(e) from None
        self.file = os.fdopen(fd, "wb")
        os.fchmod(self.file.fileno(), mode)

    def write(self, data):
        try:
            self.file.write(data)
        except OSError as e:
            raise self._error(e) from None

    def commit(self):
        try:
            self.file.close()
        except OSError as e:
            raise self._error(e) from None
        if self.temporary is not None:
            try:
                os.replace(self.temporary, self.target)
            except OSError as e:
                raise self._error(e) from None
            self.temporary = None

    def discard(self):
        if self.file is not None:
            try:
                self.file.close()
            except OSError:
                pass  # the write's own error is the one told
        if self.temporary is not None:
            try:
                os.unlink(self.temporary)
            except FileNotFoundError:
                pass
            self.temporary = None

    def _error(self, e):
        """A failed write, naming the output as it was given."""
        return OSError(e.errno, e.strerror, self.path)


def romanize_files(inputs, output_dir=None, *, output=None, mode="general", data_dir=None,
                   blocksize=DEFAULT_BLOCKSIZE, client=None, **options):
    """Romanizes text files (UTF-8) on Dask's workers.

    inputs: a directory (its files, in the order of their names; its
        subdirectories are not entered) or a list of paths (in that order).
    output_dir: one output for each input, of the same file name, in this
        directory (made when missing); or
    output: one file, the inputs' outputs one after another.
    mode, options: as for ``zuvin.romanize``; data_dir as for
        ``zuvin.Romanizer``.
    blocksize: the bytes of a task, about (a block ends at a line end).
    client: the distributed client to run on; by default the current one,
        else Dask's default scheduler.

    Returns a Report. Raises zuvin.Error when nothing can be converted (no
    usable data directory): then no output is written. An earlier output
    is replaced only by a complete one, and a failed or interrupted run
    (an exception, KeyboardInterrupt) leaves no temporary file; an output
    that is an input (under any name or link) or a directory is refused
    before anything is written. A write error is an OSError naming the
    output.
    """
    if (output_dir is None) == (output is None):
        raise TypeError("romanize_files: give either output_dir or output")
    if blocksize < 1:
        raise ValueError(f"romanize_files: blocksize must be positive, not {blocksize}")
    # The mode, options and data directory are checked here, once, before
    # any task is made: a fault is told by this call, not by every worker.
    _romanizer(data_dir).romanize_result("", mode, **options)
    paths = _input_paths(inputs)
    inputs_by_file = {}
    for p in paths:
        st = os.stat(p)
        inputs_by_file.setdefault((st.st_dev, st.st_ino), p)
    if output_dir is not None:
        output_dir = _path("output_dir", output_dir)
        os.makedirs(output_dir, exist_ok=True)
        targets = [os.path.join(output_dir, os.path.basename(p)) for p in paths]
        seen = {}
        for p, t in zip(paths, targets):
            if t in seen:
                raise ValueError(f"romanize_files: {seen[t]} and {p} would both be written to {t}")
            seen[t] = p
            _check_output(t, inputs_by_file)
    else:
        output = _path("output", output)
        targets = [output] * len(paths)
        _check_output(output, inputs_by_file)
    if client is None:
        client = _default_client()
    ahead = 4
    if client is not None:
        ahead = max(ahead, 2 * sum(client.nthreads().values()))

    blocks = [(i, start, end) for i, p in enumerate(paths) for start, end in _blocks(p, blocksize)]
    calls = ((_romanize_block, (paths[i], start, end, mode, data_dir, options)) for i, start, end in blocks)
    report = Report()
    told = set()
    current = None  # (input index, _Output)
    line_base = 0
    try:
        for (i, _, _), (text, line_count, messages, notices) in zip(blocks, _run_in_order(client, calls, ahead)):
            if current is None or current[0] != i:
                if current is not None and output_dir is not None:
                    current[1].commit()
                    report.outputs.append(current[1].path)
                if current is None or output_dir is not None:
                    current = (i, _Output(targets[i]))
                    current[1].open()
                else:
                    current = (i, current[1])
                line_base = 0
            current[1].write(text)
            for severity, line, text in messages:
                _tell(report, told, paths[i], line_base, line, text)
            if notices and notices not in report.notices:
                report.notices.append(notices)
            line_base += line_count
        if current is None and output is not None:
            current = (0, _Output(output))  # no inputs: an empty output
            current[1].open()
        if current is not None:
            current[1].commit()
            report.outputs.append(current[1].path)
    except BaseException:
        if current is not None:
            current[1].discard()
        raise
    return report


def _path(what, path):
    """A path argument as a str or bytes. One with a NUL in it names no
    file: it is refused here, with the argument it came in."""
    path = os.fspath(path)
    if ("\0" if isinstance(path, str) else b"\0") in path:
        raise ValueError(f"romanize_files: {what} {path!r} holds a NUL character, which no file name can")
    return path


def _check_output(target, inputs_by_file):
    """Refuses, before anything is written, an output that is a directory
    or one of the inputs: the same file, under any name, link or hard link."""
    try:
        st = os.stat(target)
    except FileNotFoundError:
        return  # made by the run (through a dangling link, its target)
    if stat.S_ISDIR(st.st_mode):
        raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), target)
    p = inputs_by_file.get((st.st_dev, st.st_ino))
    if p is not None:
        raise ValueError(f"romanize_files: the output {target} is the input {p}")


def _tell(report, told, path, line_base, line, text):
    """A message of a block, placed in its file: a fault of the data
    directory's files (line 0) once, as the filter tells it; a line's
    problem with the file and the line's number in it."""
    if line == 0:
        if text not in told:
            told.add(text)
            report.messages.append(text)
        return
    number = line_base + line
    # What reading a line found names its place itself, counted in the
    # block: it is counted in the file instead.
    place = f" at line {line}, "
    if place in text:
        report.messages.append(f"{path}: " + text.replace(place, f" at line {number}, "))
    else:
        report.messages.append(f"{path}: line {number}: {text}")


def romanize_partition(lines, mode="general", data_dir=None, **options):
    """Romanizes a partition of lines (str or bytes, each with or without
    its line end) as the filter does; gives the list of romanized lines,
    each with its line end as it came. For ``Bag.map_partitions``."""
    romanizer = _romanizer(data_dir)
    out = []
    for line in lines:
        nl = "\n" if isinstance(line, str) else b"\n"
        cr = "\r" if isinstance(line, str) else b"\r"
        end = line[:0]
        if line.endswith(nl):
            end = cr + nl if line.endswith(cr + nl) else nl
        body = line[: len(line) - len(end)]
        out.append(romanizer.romanize(body, mode, **options) + end)
    return out
