"""The files the fault tiers' scenarios start from, what a run leaves of them, and
combined files built and read here, apart from the program, so a test can tell
what the program wrote without trusting it."""

import os
import random
import struct

HEADER = struct.Struct("<hi")
RECORD = struct.Struct("<ii16s")


def pattern_bytes(seed, size):
    return random.Random(seed).randbytes(size)


def combine_sources():
    """Small files in two folders, an empty one, and one large enough for the kernel
    to copy: path -> bytes."""
    files = {f"src/s{i}.txt": pattern_bytes(i, 100 * i + 1) for i in range(1, 5)}
    files["src/empty"] = b""
    files["other/large.bin"] = pattern_bytes(9, (64 << 10) + 7)
    return files


def extract_entries():
    """Four entries, a mebibyte in all: enough for several workers, each well under
    the size that counts as large; and a tiny one. Name -> bytes."""
    entries = {f"e{i}.dat": pattern_bytes(20 + i, (256 << 10) + 1000 * i) for i in range(4)}
    entries["tiny.txt"] = b"tiny\n"
    return entries


def write_tree(root, files, links=None):
    """Files (path -> bytes) and symbolic links (path -> target) under root."""
    for path, data in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as out:
            out.write(data)
    for path, target in (links or {}).items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        os.symlink(target, full)


def snapshot(root):
    """Path -> bytes of every file under root; a symbolic link as ("link", target)."""
    state = {}
    for folder, _, names in os.walk(root):
        for name in names:
            full = os.path.join(folder, name)
            if os.path.islink(full):
                state[os.path.relpath(full, root)] = ("link", os.readlink(full))
                continue
            with open(full, "rb") as f:
                state[os.path.relpath(full, root)] = f.read()
    return state


def stored_name(path):
    """The name field an entry of this file gets: a backslash, the bare name, cut
    to 16 characters in all or filled with spaces."""
    field = ("\\" + os.path.basename(path)).encode("cp1252")[:16]
    return field.ljust(16, b" ")


def combined_bytes(files):
    """The combined file of (path, bytes) pairs, in their order."""
    position = HEADER.size + RECORD.size * len(files) + 1
    records = []
    for path, data in files:
        records.append(RECORD.pack(len(data), position, stored_name(path)))
        position += len(data)
    body = b"".join(records) + b"".join(data for _, data in files)
    return HEADER.pack(len(files), HEADER.size + len(body)) + body


def combined_entries(data):
    """(name field, bytes) per entry, or None when data is no valid combined file."""
    if len(data) < HEADER.size:
        return None
    count, total = HEADER.unpack_from(data)
    if total != len(data) or count < 0 or HEADER.size + RECORD.size * count > len(data):
        return None
    entries = []
    for i in range(count):
        size, position, name = RECORD.unpack_from(data, HEADER.size + RECORD.size * i)
        if size < 0 or position < 1 or position - 1 + size > len(data):
            return None
        entries.append((name, data[position - 1:position - 1 + size]))
    return entries
