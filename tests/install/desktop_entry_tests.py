#!/usr/bin/env python3
"""The installed entries the desktop starts Korvanel through, each run as the
desktop runs it, on a desktop of its own (see tests/desktop/desktop-session):
the program is installed into a scratch home by cmake --install, and the test
checks what the started window does.

Usage: desktop_entry_tests.py CASE BUILD_DIR KORVANEL_EXTRACT_HERE_HELD
"""

import os
import shlex
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "desktop"))
from desktop_tests import (DEADLINE_SECONDS, HI_PACKED, Failure, Program,  # noqa: E402
                           active_window_named, check, click_button, close_by_request, has_keyboard,
                           mapped_named, press_in, run_in_folder, save_as, until, window_named,
                           xdotool)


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

def combine(build_dir, combined, *sources):
    subprocess.run([Path(build_dir) / "bin" / "korvanel-cli", "combine", "-q", combined, *sources],
                   check=True, timeout=DEADLINE_SECONDS)


def entry_names(build_dir, combined):
    listing = subprocess.run([Path(build_dir) / "bin" / "korvanel-cli", "list", combined],
                             check=True, capture_output=True, text=True,
                             timeout=DEADLINE_SECONDS).stdout
    return [line.split("\t")[3] for line in listing.splitlines()[1:]]


def packs_in(folder, build_dir, pairs):
    """Each NAME.kvn packing a file NAME.txt that holds NAME, written in folder."""
    folder.mkdir(parents=True, exist_ok=True)
    made = []
    for name in pairs:
        source = folder / f"{name}.txt"
        source.write_text(name)
        combine(build_dir, folder / f"{name}.kvn", source)
        source.unlink()
        made.append(folder / f"{name}.kvn")
    return made


def refuses_to_replace_a_program(build_dir, held, folder):
    """Extract Here of a file whose entry would replace a program beside it: asked
    whether to replace it and told Replace, the refusal is shown, nothing is
    written, and the status is 1."""
    program = folder / "tool"
    program.write_text("#!/bin/sh\n")
    program.chmod(0o755)
    combined = folder / "pack.kvn"
    source = folder / "src" / "tool"
    source.parent.mkdir()
    source.write_text("not the program")
    combine(build_dir, combined, source)
    extract = Program([held, combined], folder)
    try:
        question = extract.wait_for_line("question: ")
        check(question.startswith(f"Extract Here|tool is already in {folder} ("),
              f"the question was {question!r}")
        press_in("Extract Here", "alt+r")  # Replace
        message = extract.wait_for_line("message: ")
        check(message == f"Extract Here|Cannot extract tool: it would replace the program "
                         f"{program}.\\nExtract Here writes beside the combined file; "
                         "korvanel-cli extract -C FOLDER writes anywhere.",
                         f"the message was {message!r}")
        press_in("Extract Here", "Return")  # OK
        check(extract.wait_for_end() == 1, "the status was not 1")
        check(program.read_text() == "#!/bin/sh\n", "the program was replaced")
    finally:
        extract.end()


def cancel(build_dir, held, folder):
    """Cancel in Extract Here's progress dialog stops it: the stop is told, the
    next file is not extracted, and the status is 130, as for Ctrl+C."""
    first, second = packs_in(folder / "a", build_dir, ["one"]) + packs_in(folder / "b",
                                                                          build_dir, ["two"])
    extract = Program([held, "--held", first, second], folder)
    try:
        extract.wait_for_line("held")
        window_named("Extract Here")  # the progress dialog, once its delay is over
        press_in("Extract Here", "Escape")
        message = extract.wait_for_line("message: ")
        # Of two files, the message names the one it tells of.
        check(message == f"Extract Here|{first}: Extracting stopped: 0 of 1 files were extracted "
                         f"into {folder / 'a'}.", f"the message was {message!r}")
        press_in("Extract Here", "Return")  # OK
        check(extract.wait_for_end() == 130, "the status was not 130")
        check(not (folder / "b" / "two.txt").exists(), "the second file was extracted")
    finally:
        extract.end()


def asks_before_replacing(build_dir, held, folder):
    """Extract Here beside the user's newer notes.txt asks first: Esc extracts
    nothing and ends as a stop does; Keep existing keeps it and says so as no
    failure; Replace all replaces it, and todo.txt, there by then, with it."""
    combined = folder / "pack.kvn"
    source = folder / "src" / "notes.txt"
    source.parent.mkdir()
    source.write_text("old draft")
    (folder / "src" / "todo.txt").write_text("todo")
    combine(build_dir, combined, source, folder / "src" / "todo.txt")
    notes = folder / "notes.txt"
    notes.write_text("my newer notes")
    for keys, status, kept in (("Escape", 130, True), ("alt+k", 0, True), ("alt+a", 0, False)):
        extract = Program([held, combined], folder)
        try:
            question = extract.wait_for_line("question: ")
            check(question.startswith(f"Extract Here|notes.txt is already in {folder} (14 bytes, "),
                  f"the question was {question!r}")
            press_in("Extract Here", keys)
            if keys == "alt+k":
                message = extract.wait_for_line("message: ")
                check(message == f"Extract Here|Left 1 file in {folder} as it was, since it "
                                 "already existed: notes.txt.", f"the message was {message!r}")
                press_in("Extract Here", "Return")  # OK
            check(extract.wait_for_end() == status, f"{keys}: the status was not {status}")
            check((notes.read_text() == "my newer notes") == kept, f"{keys}: notes.txt")
            check((folder / "todo.txt").exists() == (keys != "Escape"), f"{keys}: todo.txt")
        finally:
            extract.end()


def stop_signal(build_dir, held, folder):
    """SIGTERM stops Extract Here as Ctrl+C stops korvanel-cli: no message, no
    file of the held extract nor of the next, and the status is 128 + 15."""
    first, second = packs_in(folder / "a", build_dir, ["one"]) + packs_in(folder / "b",
                                                                          build_dir, ["two"])
    extract = Program([held, "--held", first, second], folder)
    try:
        extract.wait_for_line("held")
        window_named("Extract Here")  # the progress dialog
        extract.process.send_signal(signal.SIGTERM)
        check(extract.wait_for_end_and_output() == 128 + signal.SIGTERM,
              f"the status was {extract.process.returncode}")
        check(not extract.said, f"it said {extract.said}")
        check(sorted(path.name for path in folder.rglob("*")) == ["a", "b", "one.kvn", "two.kvn"],
              "a file was left: " + str(sorted(folder.rglob("*"))))
    finally:
        extract.end()


def installed_action(path, mime_type):
    """The Exec of a KDE service menu's one action, checked as Dolphin reads it."""
    check(os.access(path, os.X_OK), f"{path} may not be run, so Dolphin leaves it out")
    keys = dict(line.split("=", 1) for line in path.read_text().splitlines() if "=" in line)
    for key, value in {"Type": "Service", "X-KDE-ServiceTypes": "KonqPopupMenu/Plugin",
                       "MimeType": f"{mime_type};"}.items():
        check(keys.get(key) == value, f"{path.name}: {key}={keys.get(key)}")
    return keys["Exec"]


def run_exec(exec_line, files, home, folder):
    """The Exec line with %F for the files, as a file manager runs it."""
    words = [str(word) for part in shlex.split(exec_line)
             for word in (files if part == "%F" else [part])]
    return subprocess.Popen(words, cwd=folder, env=desktop_of(home, None))


def extract_here_menu(build_dir, folder):
    """Dolphin's Extract Here on two files in two folders unpacks each beside itself."""
    home = folder / "home"
    home.mkdir()
    install_into(home, build_dir)
    files = packs_in(folder / "a", build_dir, ["one"]) + packs_in(folder / "b", build_dir, ["two"])
    menu = home / ".local/share/kio/servicemenus/io.github.korvanel.korvanel.extract-here.desktop"
    extract = run_exec(installed_action(menu, "application/x-korvanel"), files, home, folder)
    check(extract.wait(timeout=DEADLINE_SECONDS) == 0, f"the status was {extract.returncode}")
    check((folder / "a" / "one.txt").read_text() == "one", "one.txt did not come out")
    check((folder / "b" / "two.txt").read_text() == "two", "two.txt did not come out")


def combined_from_window(output):
    """Combine Files in the window that the files were added to, saved as output."""
    window = window_named("Korvanel")
    click_button(window, 3765, 1440, 1335, 375)  # Combine Files
    save_as(output)
    until(lambda: output.exists(), "the combined file")
    close_by_request(window)


def add_menu(build_dir, folder):
    """Dolphin's Add to Korvanel opens the window with the files on its list."""
    home = folder / "home"
    home.mkdir()
    install_into(home, build_dir)
    (folder / "x.txt").write_text("x")
    (folder / "y.txt").write_text("y")
    menu = home / ".local/share/kio/servicemenus/io.github.korvanel.korvanel.add.desktop"
    window = run_exec(installed_action(menu, "all/allfiles"),
                      [folder / "x.txt", folder / "y.txt"], home, folder)
    try:
        combined_from_window(folder / "out.kvn")
        check(window.wait(timeout=DEADLINE_SECONDS) == 0, "the window failed")
        check(entry_names(build_dir, folder / "out.kvn") == ["x.txt", "y.txt"],
              "the list did not hold the two files")
    finally:
        window.kill()
        window.wait()


def nautilus_scripts(build_dir, folder):
    """Nautilus runs a script in the folder shown, with the selected names."""
    home = folder / "home"
    home.mkdir()
    install_into(home, build_dir)
    scripts = home / ".local/share/nautilus/scripts"
    packs_in(folder, build_dir, ["-dash"])
    extract = subprocess.Popen([scripts / "Extract Here (Korvanel)", "-dash.kvn"], cwd=folder,
                               env=desktop_of(home, None))
    check(extract.wait(timeout=DEADLINE_SECONDS) == 0, f"the status was {extract.returncode}")
    check((folder / "-dash.txt").read_text() == "-dash", "-dash.txt did not come out")
    window = subprocess.Popen([scripts / "Add to Korvanel", "-dash.txt"], cwd=folder,
                              env=desktop_of(home, None))
    try:
        combined_from_window(folder / "out.kvn")
        check(window.wait(timeout=DEADLINE_SECONDS) == 0, "the window failed")
        check(entry_names(build_dir, folder / "out.kvn") == ["-dash.txt"],
              "the list did not hold the file")
    finally:
        window.kill()
        window.wait()


def combined_beside_the_first(build_dir, started, trip, keep=False, answers=()):
    """korvanel --combine, once started, on the files of trip: Save As taken as
    suggested, its delete option left checked unless told to keep the files,
    then each question answered with its keys; the note told, the status 0.
    The names the combined file holds."""
    sources = [path for path in trip.iterdir()]
    combined = trip / f"{trip.name}.kvn"
    try:
        active_window_named("Save As")
        if keep:
            xdotool("key", "alt+d")  # Delete Files after combining: off
        xdotool("key", "Return")  # the name it suggests
        for keys in answers:
            question = active_window_named("Combine Files")
            xdotool("key", keys)
            until(lambda: question not in map(int, mapped_named("Combine Files")),
                  "the question gone")
        # Done on the disk first. The progress dialog may yet be closing on a
        # busy machine, and take a Return meant for the note: Return until it ends.
        until(lambda: combined.exists() and all(path.exists() == keep for path in sources),
              "the files combined" + ("" if keep else " and deleted"))

        def ended():
            if started.poll() is None and has_keyboard("Combine Files"):
                xdotool("key", "Return")  # the note's OK
            return started.poll() is not None

        until(ended, "the note's OK")
        check(started.returncode == 0, f"the status was {started.returncode}")
        return entry_names(build_dir, combined)
    finally:
        started.kill()
        started.wait()


def trip_of(folder, names):
    """folder/Trip with a file of each name, holding its name."""
    trip = folder / "Trip"
    trip.mkdir()
    for name in names:
        (trip / os.fsdecode(name)).write_bytes(name)
    return trip


def combine_menu(build_dir, folder):
    """Dolphin's Combine into a .kvn… on two files, one named as an option, packs
    both, in order, into the file Save As suggests (the folder's name beside
    them) and, as the window does at start, deletes them then."""
    home = folder / "home"
    home.mkdir()
    install_into(home, build_dir)
    trip = trip_of(folder, [b"-dash.txt", b"b.txt"])
    menu = home / ".local/share/kio/servicemenus/io.github.korvanel.korvanel.combine.desktop"
    combine = run_exec(installed_action(menu, "all/allfiles"), [trip / "-dash.txt", trip / "b.txt"],
                       home, folder)
    names = combined_beside_the_first(build_dir, combine, trip)
    check(names == ["-dash.txt", "b.txt"], f"the combined file holds {names}")


def nautilus_combine_script(build_dir, folder):
    """Nautilus's Combine into a .kvn… script, run in the folder shown with the
    names selected: one named as an option, one in Latin-1, which comes back
    under another name and is asked about; the files kept, as the user chose."""
    home = folder / "home"
    home.mkdir()
    install_into(home, build_dir)
    trip = trip_of(folder, [b"-dash.txt", b"caf\xe9.txt"])
    script = home / ".local/share/nautilus/scripts/Combine into a .kvn…"
    combine = subprocess.Popen([script, b"-dash.txt", b"caf\xe9.txt"], cwd=trip,
                               env=desktop_of(home, None))
    names = combined_beside_the_first(build_dir, combine, trip, keep=True, answers=["alt+y"])
    check(names == ["-dash.txt", "café.txt"], f"the combined file holds {names}")


def thunar_action(guide, name):
    """The Command the user guide tells Thunar users to fill in for the action
    of that name."""
    lines = guide.read_text().splitlines()
    start = lines.index(f"    Name:     {name}")
    command = next(line for line in lines[start:] if line.startswith("    Command:  "))
    return command.removeprefix("    Command:  ")


def thunar_combine_action(build_dir, folder):
    """Thunar's custom action as the guide has it, with the program's full path
    as it says for a source install, run as Thunar runs one: %F the selected
    files, each quoted for a shell, and the line split as a shell splits it."""
    home = folder / "home"
    home.mkdir()
    program_folder = install_into(home, build_dir)
    command = thunar_action(program_folder / "readme.txt", "Combine into a .kvn…")
    check(command.startswith("korvanel "), f"the guide's command is {command!r}")
    trip = trip_of(folder, [b"-dash.txt", b"b.txt"])
    selected = " ".join(shlex.quote(str(trip / name)) for name in ("-dash.txt", "b.txt"))
    line = command.replace("korvanel", shlex.quote(str(program_folder / "korvanel")), 1)
    combine = subprocess.Popen(shlex.split(line.replace("%F", selected)), cwd=folder,
                               env=desktop_of(home, None))
    names = combined_beside_the_first(build_dir, combine, trip)
    check(names == ["-dash.txt", "b.txt"], f"the combined file holds {names}")


def combine_stop_signal(build_dir, folder):
    """SIGTERM while Combine into a .kvn…'s Save As is up ends it as it ends a
    combine: the dialog closed, nothing written, every file kept, status 128 + 15."""
    home = folder / "home"
    home.mkdir()
    program_folder = install_into(home, build_dir)
    trip = trip_of(folder, [b"a.txt", b"b.txt"])
    combine = Program([program_folder / "korvanel", "--combine", trip / "a.txt", trip / "b.txt"],
                      folder, desktop_of(home, None))
    try:
        active_window_named("Save As")
        combine.process.send_signal(signal.SIGTERM)
        check(combine.wait_for_end_and_output() == 128 + signal.SIGTERM,
              f"the status was {combine.process.returncode}")
        check(sorted(path.name for path in trip.iterdir()) == ["a.txt", "b.txt"],
              "the trip's folder holds " + str(sorted(trip.iterdir())))
    finally:
        combine.end()


def qt_options_are_file_names(build_dir, folder):
    """Combined files named as Qt's options (-platformpluginpath takes the next
    argument for a folder to load plugins from): the Nautilus script and the
    command line hand each to Korvanel as a file, and each is extracted."""
    home = folder / "home"
    home.mkdir()
    program_folder = install_into(home, build_dir)
    names = ["-platformpluginpath", "plugins", "-reverse", "-style=windows.kvn"]
    for name, made in zip(names, packs_in(folder / "made", build_dir, ["a", "b", "c", "d"])):
        made.rename(folder / name)
    scripts = home / ".local/share/nautilus/scripts"
    extract = subprocess.Popen([scripts / "Extract Here (Korvanel)", *names[:3]], cwd=folder,
                               env=desktop_of(home, None))
    check(extract.wait(timeout=DEADLINE_SECONDS) == 0, f"the status was {extract.returncode}")
    for name in ("a", "b", "c"):
        check((folder / f"{name}.txt").read_text() == name, f"{name}.txt did not come out")
    (folder / "a.txt").unlink()  # else the next extract asks before replacing it
    korvanel = program_folder / "korvanel"
    extract = subprocess.run([korvanel, "--extract-here", "-platformpluginpath"], cwd=folder,
                             env=desktop_of(home, None), timeout=DEADLINE_SECONDS)
    check(extract.returncode == 0, f"--extract-here -platformpluginpath: {extract.returncode}")
    check((folder / "a.txt").read_text() == "a", "a.txt did not come out again")
    window = subprocess.Popen([korvanel, "--", "-style=windows.kvn"], cwd=folder,
                              env=desktop_of(home, None))
    try:
        click_button(window_named("Korvanel"), 3765, 1035, 1335, 375)  # Extract Files
        until(lambda: (program_folder / "d.txt").exists(), "d.txt extracted")
        close_by_request(window_named("Korvanel"))
        check(window.wait(timeout=DEADLINE_SECONDS) == 0, "the window failed")
    finally:
        window.kill()
        window.wait()


CASES = {
    "xdg_open_without_desktop": lambda build, held, folder: xdg_open(None, build, folder),
    "xdg_open_on_gnome": lambda build, held, folder: xdg_open("GNOME", build, folder),
    "extract_here_refuses_to_replace_a_program": refuses_to_replace_a_program,
    "extract_here_cancel": cancel,
    "extract_here_asks_before_replacing": asks_before_replacing,
    "extract_here_stop_signal": stop_signal,
    "extract_here_menu_two_folders": lambda build, held, folder: extract_here_menu(build, folder),
    "add_menu": lambda build, held, folder: add_menu(build, folder),
    "nautilus_scripts": lambda build, held, folder: nautilus_scripts(build, folder),
    "qt_options_are_file_names": lambda build, held, folder: qt_options_are_file_names(build,
                                                                                       folder),
    "combine_menu": lambda build, held, folder: combine_menu(build, folder),
    "nautilus_combine_script": lambda build, held, folder: nautilus_combine_script(build, folder),
    "thunar_combine_action": lambda build, held, folder: thunar_combine_action(build, folder),
    "combine_stop_signal": lambda build, held, folder: combine_stop_signal(build, folder),
}


def main():
    case, build_dir, held = sys.argv[1:4]
    return run_in_folder(case, lambda folder: CASES[case](build_dir, held, folder))


if __name__ == "__main__":
    sys.exit(main())
