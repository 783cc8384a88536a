"""Runs of tests that a mutant cannot turn against the machine they share: each
file they write is capped, and every run is ended at once while the memory
(a temporary file system in /dev/shm takes memory) or the temporary folder's
disk is nearly used up, as a mutant that writes or allocates without end would
leave it. A run so ended has failed: the mutant is killed."""

import itertools
import os
import signal
import subprocess
import tempfile
import threading
import time

# Above the files of 2 GiB that the tests make, sparse, for the largest combined file.
FILE_SIZE_LIMIT = 3 << 30
MEMORY_KEPT = 2 << 30
DISK_KEPT = 4 << 30
LOOK_EVERY_SECONDS = 0.5
# Every process of a run carries its mark, in sessions of its own and orphaned alike.
MARK = "KORVANEL_CONTAINED_RUN"

_marks = set()
_lock = threading.Lock()
_watching = threading.Event()
_numbers = itertools.count()


def contained_run(command, env):
    """COMMAND's exit status and standard output, the run ended if it came to that."""
    _watch_once()
    mark = f"{os.getpid()}-{next(_numbers)}"
    with _lock:
        _marks.add(mark)
    try:
        result = subprocess.run(["prlimit", f"--fsize={FILE_SIZE_LIMIT}", *command],
                                env=dict(env, **{MARK: mark}), stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
    finally:
        _end_marked({mark})
        with _lock:
            _marks.discard(mark)
    return result.returncode, result.stdout


def _watch_once():
    if not _watching.is_set():
        _watching.set()
        threading.Thread(target=_watch, daemon=True).start()


def _watch():
    while True:
        if _available_memory() < MEMORY_KEPT or _free_disk() < DISK_KEPT:
            with _lock:
                marks = set(_marks)
            _end_marked(marks)
        time.sleep(LOOK_EVERY_SECONDS)


def _end_marked(marks):
    """Kills every process that carries one of the marks, until none is left."""
    while found := [pid for pid in _processes() if _mark_of(pid) in marks]:
        for pid in found:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def _processes():
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]


def _mark_of(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as environ:
            for variable in environ.read().split(b"\0"):
                if variable.startswith(MARK.encode() + b"="):
                    return variable.split(b"=", 1)[1].decode()
    except OSError:
        pass
    return None


def _available_memory():
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) * 1024
    return MEMORY_KEPT


def _free_disk():
    usage = os.statvfs(tempfile.gettempdir())
    return usage.f_bavail * usage.f_frsize
