"""The crash tiers' scenarios, and what a state a power cut left must hold for none of
them to lose data: shared by the model that reasons from a trace (crash-states) and
the test that reads real ext4 images (crash-images)."""

import os
import re

from scenario_files import (combine_sources, combined_bytes, combined_entries, extract_entries,
                            stored_name)

TEMPORARY = re.compile(r"^\.korvanel-[0-9a-f]+\.tmp$")
# A source moved aside, to be unlinked there once no writer came for it.
ASIDE = re.compile(r"^\.korvanel-[0-9a-f]+\.deleting$")


class Scenario:
    """A command, the files and links it starts from, and what each name may hold."""

    def __init__(self, name, args, files, links=None, sources=(), deletes=False,
                 output=None, entries=None, kept=()):
        self.name = name
        self.args = args
        self.files = files
        self.links = links or {}
        self.sources = list(sources)  # in the order they are packed
        self.deletes = deletes
        self.output = output
        self.entries = entries or {}  # extracted path -> the entry's bytes
        self.kept = set(kept)  # names -k leaves as they were
        self.expected_output = (combined_bytes([(p, files[p]) for p in self.sources])
                                if output else None)

    def before(self):
        """Path -> what stood there: bytes, or ("link", target)."""
        return dict(self.files, **{p: ("link", t) for p, t in self.links.items()})


def scenarios():
    sources = combine_sources()
    names = sorted(sources)
    old_output = {"out/packed.kvl": b"an older output\n"}
    found = []
    for name, deletes, old in (("combine-delete-new", True, {}),
                               ("combine-delete-over-old", True, old_output),
                               ("combine-over-old", False, old_output)):
        files = dict(sources, **old, **{"out/.keep": b""})
        args = ["combine"] + (["--delete"] if deletes else []) + ["out/packed.kvl"] + names
        found.append(Scenario(name, args, files, sources=names, deletes=deletes,
                              output="out/packed.kvl"))
    entry_bytes = extract_entries()
    pack = combined_bytes(sorted(entry_bytes.items()))
    entries = {f"dest/{name}": data for name, data in entry_bytes.items()}
    base = {"in/pack.kvl": pack, "dest/.keep": b"", "keep/target.txt": b"a link's target\n"}
    extract = ["extract", "in/pack.kvl", "-C", "dest"]
    for name, args, existing, links, kept in (
            ("extract-new", extract, {}, {}, ()),
            ("extract-over-existing", extract, {p: b"old " + p.encode() for p in entries}, {},
             ()),
            # One replaced entry flushes the folder, and with it the others' names.
            ("extract-over-one", extract, {"dest/e2.dat": b"old\n"}, {}, ()),
            ("extract-over-link", extract, {}, {"dest/e1.dat": "../keep/target.txt"}, ()),
            ("extract-k", extract + ["-k"], {"dest/e1.dat": b"kept\n"}, {}, ["dest/e1.dat"])):
        found.append(Scenario(name, args, dict(base, **existing), links=links,
                              entries=entries, kept=kept))
    return found


class Unknown:
    """A file whose bytes a power cut may have left empty or garbage."""

    def __init__(self, why):
        self.why = why


def losses(scenario, now):
    """The rules a state breaks. Now maps each path to its bytes, ("link", target) or
    an Unknown; folders are left out."""
    s = scenario
    before = s.before()
    replaceable = (set(s.entries) - s.kept) | ({s.output} if s.output else set())
    found = []
    for path in sorted(set(before) | replaceable | set(now)):
        value, old = now.get(path), before.get(path)
        if path in replaceable:
            wanted = s.expected_output if path == s.output else s.entries[path]
            found += replaced(path, value, old, wanted)
        elif path in s.sources and s.deletes and value != old:
            found += deleted(s, path, now.get(s.output), before.get(s.output))
        elif old is None and s.deletes and ASIDE.match(os.path.basename(path)):
            found += set_aside(s, path, value, now.get(s.output), before.get(s.output))
        elif old is not None:
            if value is None:
                found.append(f"{path}: the file that was there is gone")
            elif isinstance(value, Unknown):
                found.append(f"{path}: was written, {value.why}")
            elif value != old:
                found.append(f"{path}: changed")
        elif not TEMPORARY.match(os.path.basename(path)):
            found.append(f"{path}: a name that was not there")
    return found


def replaced(path, value, old, wanted):
    if value is None:
        return [] if old is None else [f"{path}: the old file is gone, nothing in its place"]
    if isinstance(value, Unknown):
        return [f"{path}: holds {value.why}"]
    if value in (old, wanted):
        return []
    if isinstance(value, tuple):
        return [f"{path}: holds a link that was not there"]
    what = "an empty file" if not value else f"{len(value)} bytes"
    return [f"{path}: holds {what}, neither the old file nor the new one"]


def deleted(scenario, path, output, old_output):
    entries = combined_entries(output) if isinstance(output, bytes) else None
    if entries is None:
        what = ("nothing" if output is None else output.why if isinstance(output, Unknown)
                else "the old output" if output == old_output else "other bytes")
        return [f"{path}: the source is gone and {scenario.output} holds no valid combined "
                f"file ({what})"]
    if (stored_name(path), scenario.files[path]) not in entries:
        return [f"{path}: the source is gone and no entry of {scenario.output} holds it"]
    return []


def set_aside(scenario, path, value, output, old_output):
    """A source under its private name: its bytes must be an entry of a valid output."""
    folder = os.path.dirname(path)
    matching = [p for p in scenario.sources
                if os.path.dirname(p) == folder and scenario.files[p] == value]
    if not matching:
        return [f"{path}: set aside, holding no source's bytes"]
    if any(not deleted(scenario, p, output, old_output) for p in matching):
        return []
    return [f"{path}: set aside, and no entry of a valid {scenario.output} holds it"]
