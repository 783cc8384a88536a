"""Korvanel in Nautilus's menu of the selected files: Extract Here for combined
files, Add to Korvanel and Combine into a .kvn… for any files. nautilus-python
(Debian's python3-nautilus) loads it from its extensions folder."""

import os
import subprocess

from gi.repository import GLib, GObject, Nautilus

# The program, by its full path once installed.
PROGRAM = "korvanel"
ICON = "io.github.korvanel.korvanel"
COMBINED_FILE_TYPE = "application/x-korvanel"

# Each entry: its name, its label, the program's mode, and whether only
# combined files may be selected for it.
ENTRIES = (
    ("ExtractHere", "Extract Here", "--extract-here", True),
    ("Add", "Add to Korvanel", "--add", False),
    ("Combine", "Combine into a .kvn…", "--combine", False),
)


def local_paths(files):
    """The files' paths as the file system's bytes, or None unless each is a
    file on this computer: folders and remote places are not Korvanel's."""
    paths = []
    for file in files:
        path = file.get_location().get_path() if file.get_uri_scheme() == "file" else None
        if path is None or file.is_directory():
            return None
        paths.append(os.fsencode(path))
    return paths


def start(_item, mode, paths):
    """Whole paths after "--": no name can pass for an option. Nautilus's main
    loop reaps the program once it ends."""
    program = subprocess.Popen([PROGRAM, mode, "--", *paths])

    def ended(_pid, status):
        program.returncode = status  # reaped already, as subprocess must be told

    GLib.child_watch_add(GLib.PRIORITY_DEFAULT, program.pid, ended)


class KorvanelMenu(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, *arguments):
        """The files come last: nautilus-python 4 passes them alone, older
        ones after the window."""
        files = arguments[-1]
        paths = local_paths(files)
        if not paths:
            return []
        combined_only = all(file.is_mime_type(COMBINED_FILE_TYPE) for file in files)
        items = []
        for name, label, mode, for_combined_files in ENTRIES:
            if for_combined_files and not combined_only:
                continue
            item = Nautilus.MenuItem(name=f"Korvanel::{name}", label=label, icon=ICON)
            item.connect("activate", start, mode, paths)
            items.append(item)
        return items
