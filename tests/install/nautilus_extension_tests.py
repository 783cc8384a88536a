#!/usr/bin/env python3
"""The package's Nautilus extension, loaded as nautilus-python loads it, with
stand-ins for Nautilus's own types: each selection gets the entries it should,
and each entry starts the program with its mode and the files' whole paths,
byte for byte, whatever the names.

Usage: nautilus_extension_tests.py EXTENSION SCRATCH_FOLDER
"""

import os
import shutil
import sys
import types
from pathlib import Path

from waiting import Failure, until


class MenuItem:
    def __init__(self, name, label, icon):
        self.name, self.label, self.icon = name, label, icon
        self.activated = None

    def connect(self, signal, handler, *data):
        assert signal == "activate"
        self.activated = lambda: handler(self, *data)


def stand_in_modules():
    """gi.repository as the extension imports it: GObject and Nautilus with
    what it uses of them, GLib's child watch left to the caller's main loop."""
    repository = types.ModuleType("gi.repository")
    repository.GObject = types.SimpleNamespace(GObject=type("GObject", (), {}))
    repository.Nautilus = types.SimpleNamespace(MenuProvider=type("MenuProvider", (), {}),
                                                MenuItem=MenuItem)
    repository.GLib = types.SimpleNamespace(PRIORITY_DEFAULT=0,
                                            child_watch_add=lambda *arguments: None)
    gi = types.ModuleType("gi")
    gi.repository = repository
    sys.modules.update({"gi": gi, "gi.repository": repository})


class File:
    """What Nautilus tells of a selected file."""

    def __init__(self, path, scheme="file"):
        self.path, self.scheme = path, scheme

    def get_uri_scheme(self):
        return self.scheme

    def get_location(self):
        # PyGObject gives a path that is not UTF-8 as str with surrogate escapes.
        return types.SimpleNamespace(get_path=lambda: os.fsdecode(self.path))

    def is_directory(self):
        return os.path.isdir(self.path)

    def is_mime_type(self, mime_type):
        return mime_type == "application/x-korvanel" and self.path.lower().endswith(b".kvn")


def load(extension):
    """The extension as Nautilus loads it: its source run as a module of its own."""
    module = types.ModuleType("korvanel_nautilus")
    module.__file__ = str(extension)
    exec(compile(Path(extension).read_bytes(), str(extension), "exec"), module.__dict__)
    return module


def recording_program(folder):
    """A program that writes its arguments, each ended by a NUL, to a file
    beside it, which is there once it is whole."""
    program = folder / "korvanel"
    program.write_text('#!/bin/sh\nfor a do printf "%s\\0" "$a"; done >"$0.partial"\n'
                       'mv "$0.partial" "$0.arguments"\n')
    program.chmod(0o755)
    return program


def main():
    extension, scratch = sys.argv[1], Path(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    stand_in_modules()
    module = load(extension)
    program = recording_program(scratch)
    module.PROGRAM = str(program)
    folder = os.fsencode(scratch / "Trip")
    os.mkdir(folder)
    names = [b"-dash.txt", b"caf\xe9.txt", b"one.kvn", b"Two.KVN"]
    for name in names:
        with open(os.path.join(folder, name), "wb") as file:
            file.write(name)
    files = {name: File(os.path.join(folder, name)) for name in names}
    everything = ["Extract Here", "Add to Korvanel", "Combine into a .kvn…"]
    # The selection, the entries it gets, and the one chosen with the mode it starts.
    cases = [
        ([files[b"-dash.txt"], files[b"caf\xe9.txt"]], everything[1:], "Combine into a .kvn…",
         b"--combine"),
        ([files[b"one.kvn"], files[b"Two.KVN"]], everything, "Extract Here", b"--extract-here"),
        ([files[b"one.kvn"], files[b"-dash.txt"]], everything[1:], "Add to Korvanel", b"--add"),
        ([files[b"-dash.txt"], File(folder)], [], None, None),
        ([File(b"/remote/x.txt", scheme="sftp")], [], None, None),
    ]
    failures = []
    for selection, entries, chosen, mode in cases:
        items = module.KorvanelMenu().get_file_items(selection)
        labels = [item.label for item in items]
        if labels != entries:
            failures.append(f"{[f.path for f in selection]}: entries {labels}, not {entries}")
            continue
        if not chosen:
            continue
        arguments = Path(f"{program}.arguments")
        arguments.unlink(missing_ok=True)
        items[labels.index(chosen)].activated()
        try:
            said = until(lambda: arguments.exists() and arguments.read_bytes(), "the program run")
        except Failure as failure:
            failures.append(f"{chosen}: {failure}")
            continue
        expected = [mode, b"--"] + [file.path for file in selection]
        if said.split(b"\0")[:-1] != expected:
            failures.append(f"{chosen}: the program was given {said!r}, not {expected}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
