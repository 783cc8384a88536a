#!/usr/bin/env python3
"""The installed entries the desktop starts Korvanel through, each run as the
desktop runs it, on a desktop of its own (see tests/desktop/desktop-session):
the program is installed into a scratch home by cmake --install, and the test
checks what the started window does.

Usage: desktop_entry_tests.py CASE BUILD_DIR
"""

import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "desktop"))
from desktop_tests import (DEADLINE_SECONDS, HI_PACKED, Failure, check, click_button,  # noqa: E402
                           close_by_request, run_in_folder, until, window_named)


def install_into(home, build_dir):
    """The build installed into home/.local as a user installs it; its program folder."""
    subprocess.run(["cmake", "--install", build_dir, "--prefix", home / ".local"], check=True,
                   env=desktop_of(home, None), capture_output=True, timeout=DEADLINE_SECONDS)
    return home / ".local" / "lib" / "korvanel"


def desktop_of(home, current_desktop):
    """The environment of a session in home: the system's files and the home's
    only, and the desktop environment named, or none."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("XDG_") and key != "BROWSER"}
    env.update(HOME=str(home), XDG_DATA_HOME=str(home / ".local" / "share"),
               XDG_DATA_DIRS="/usr/share", XDG_CONFIG_HOME=str(home / ".config"),
               XDG_CONFIG_DIRS=str(home / ".config-system"), QT_QPA_PLATFORM="xcb")
    if current_desktop:
        env["XDG_CURRENT_DESKTOP"] = current_desktop
    return env


def xdg_open(current_desktop, build_dir, folder):
    """xdg-open FILE.kvn starts the window with FILE selected: Extract Files
    alone unpacks it. Without a desktop environment Debian's xdg-open runs the
    entry's Exec itself; with GNOME it asks gio."""
    home = folder / "home"
    home.mkdir()
    program_folder = install_into(home, build_dir)
    (folder / "Mail").mkdir()
    combined = folder / "Mail" / "pack.kvn"
    combined.write_bytes(HI_PACKED)
    opener = subprocess.Popen(["xdg-open", combined], cwd=folder, env=desktop_of(home, current_desktop),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        try:
            window = window_named("Korvanel")
        except Failure:
            opener.kill()
            raise Failure(f"no window; xdg-open ended with {opener.wait()}: "
                          f"{opener.communicate()[0]}") from None
        click_button(window, 3765, 1035, 1335, 375)  # Extract Files
        until(lambda: (program_folder / "hi.txt").exists(), "the file extracted")
        check((program_folder / "hi.txt").read_bytes() == b"hi", "the wrong content came out")
        close_by_request(window)
        # Without a desktop, xdg-open waits for the program; gio has ended already.
        said, _ = opener.communicate(timeout=DEADLINE_SECONDS)
        check(opener.returncode == 0, f"xdg-open ended with {opener.returncode}: {said}")
    finally:
        opener.kill()
        opener.wait()

CASES = {
    "xdg_open_without_desktop": lambda build, folder: xdg_open(None, build, folder),
    "xdg_open_on_gnome": lambda build, folder: xdg_open("GNOME", build, folder),
}


def main():
    case, build_dir = sys.argv[1:3]
    return run_in_folder(case, lambda folder: CASES[case](build_dir, folder))


if __name__ == "__main__":
    sys.exit(main())
