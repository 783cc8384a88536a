#!/usr/bin/env python3
"""The windows as a screen reader finds them: the program runs on a desktop of
its own (desktop-session) with a session bus of its own (dbus-run-session),
whose accessibility bus at-spi2-core starts on the first request. Each case
walks the windows' trees through AT-SPI, prints them (role, name,
description), and checks them against the table of expected controls.

Usage: accessibility_tests.py CASE TABLE KORVANEL KORVANEL_PACED, with tests/support on
PYTHONPATH
"""

import subprocess
import sys
from pathlib import Path

import pyatspi
from gi.repository import GLib

import waiting
from desktop_tests import (DEADLINE_SECONDS, Failure, check, packed, run_in_folder, save_as,
                           window_named, xdotool)

# Nodes that only hold others, named by what they hold; a screen reader passes them by.
CONTAINERS = {"filler", "panel", "menu bar"}


def pump():
    """Hands the events that have come to their listeners."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def until(found, what, meanwhile=None):
    """waiting.until, with the events that have come handed on before each try."""
    def heard():
        pump()
        return found()
    return waiting.until(heard, what, meanwhile)


def expected_controls(table, window):
    rows = []
    for line in Path(table).read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            cells = line.split("\t")
            if cells[0] == window:
                rows.append({"control": cells[1], "role": cells[3], "name": cells[4],
                             "described": cells[5] == "yes"})
    return rows


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def nodes(node, depth=0):
    yield depth, node
    for child in children(node):
        if child is not None:
            yield from nodes(child, depth + 1)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def application_of(process):
    def found():
        desktop = pyatspi.Registry.getDesktop(0)
        for application in children(desktop):
            try:
                if application is not None and application.get_process_id() == process.pid:
                    return application
            except Exception:  # an application that has just left the bus
                continue
        return None
    return until(found, f"process {process.pid} on the accessibility bus")


def window_of(application, role, name):
    def found():
        for window in children(application):
            if window is not None and window.getRoleName() == role and window.name == name:
                return window
        return None
    return until(found, f"the {role} {name!r} in the accessibility tree")


def print_tree(window):
    for depth, node in nodes(window):
        marks = "" if showing(node) else "  (not showing)"
        print(f"{'  ' * depth}[{node.getRoleName()}] {node.name!r}"
              f"{' — ' + repr(node.description) if node.description else ''}{marks}")
    print()


def check_window(window, table, name):
    """Every control of the table is there by role and name; no node a screen
    reader stops at is unnamed."""
    print_tree(window)
    found = list(nodes(window))
    for expected in expected_controls(table, name):
        matching = [node for _, node in found if node.getRoleName() == expected["role"] and
                    (node.name if expected["name"] == "*" else node.name == expected["name"])]
        check(matching, f"{name}: no {expected['role']} named {expected['name']!r} "
              f"({expected['control']})")
        if expected["described"]:
            check(any(node.description for node in matching),
                  f"{name}: {expected['control']} has no description")
    unnamed = [f"{node.getRoleName()} at depth {depth}" for depth, node in found
               if showing(node) and node.getRoleName() not in CONTAINERS and not node.name]
    check(not unnamed, f"{name}: unnamed nodes a screen reader stops at: {unnamed}")


def press_in_main_window(keys):
    xdotool("windowactivate", "--sync", str(window_named("Korvanel")))
    xdotool("key", keys)


def node_of(window, role, name):
    return next(node for _, node in nodes(window)
                if node.getRoleName() == role and node.name == name)


def select_first_file(window):
    """Clicks the file list's first row where AT-SPI says it is, once it is selected."""
    first = node_of(window, "list", "Files").getChildAtIndex(0)
    press_in_main_window("shift")  # the keys go to the window from now on
    clicked_at = []

    # The window moves once more when its frame is known, which may come after the
    # click: the row is clicked again wherever AT-SPI then says it is.
    def click_where_shown():
        extents = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        centre = (extents.x + extents.width // 2, extents.y + extents.height // 2)
        if clicked_at[-1:] != [centre]:
            xdotool("mousemove", str(centre[0]), str(centre[1]), "click", "1")
            clicked_at.append(centre)

    click_where_shown()
    until(lambda: first.getState().contains(pyatspi.STATE_SELECTED), "the first file selected",
          click_where_shown)


def add_first_file(window):
    """Selects the file list's first row and adds it with Enter."""
    select_first_file(window)
    xdotool("key", "Return")
    selection = node_of(window, "list", "Files to combine")
    return until(lambda: selection.childCount and selection.getChildAtIndex(0),
                 "a row in the files to combine")


def windows(table, korvanel, folder):
    """The main window with a file added, then About and Help opened from its
    menu by their keys."""
    (folder / "a.txt").write_text("a")
    program = subprocess.Popen([korvanel], cwd=folder)
    try:
        application = application_of(program)
        main_window = window_of(application, "frame", "Korvanel")
        row = add_first_file(main_window)
        check((row.name, row.description) == ("a.txt", f"Folder: {folder}"),
              f"the row says {row.name!r}, {row.description!r}")
        check_window(main_window, table, "main")
        drives = node_of(main_window, "combo box", "Drive").queryText()
        volume = drives.getText(0, drives.characterCount)
        check(volume and folder.is_relative_to(volume),
              f"the drive list's text is {volume!r}, not the volume of {folder}")
        press_in_main_window("alt+a")
        check_window(window_of(application, "dialog", "About Dalvorin"), table, "about")
        press_in_main_window("F1")
        check_window(window_of(application, "frame", "Korvanel Help"), table, "help")
    finally:
        program.kill()
        program.wait()


def progress(table, korvanel_paced, folder):
    """The progress dialog, and its bar's value changes while the command runs."""
    names = ["big.bin", "small.txt"]
    (folder / "big.bin").write_bytes(bytes(16 << 20))
    (folder / "small.txt").write_text("small")
    values = []

    def on_value(event):
        if event.source is not None and event.source.getRoleName() == "progress bar":
            values.append(event.source.queryValue().currentValue)

    pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value")
    program = subprocess.Popen([korvanel_paced, *names], cwd=folder, stdin=subprocess.PIPE)
    try:
        application = application_of(program)
        check_window(window_of(application, "dialog", "Combine Files"), table, "progress")

        def next_report():
            program.stdin.write(b"\n")
            program.stdin.flush()
        # One report at a time, until the bar has been heard to move twice.
        until(lambda: len(values) >= 2, "two value changes of the progress bar", next_report)
        print(f"progress bar values heard: {values}")
        check(values == sorted(values) and values[0] < values[-1],
              f"the bar's values went {values}")
        program.stdin.close()
        check(program.wait(timeout=DEADLINE_SECONDS) == 0, "the program failed")
        check((folder / "out.kvl").stat().st_size > 16 << 20, "the combine did not finish")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def note(table, korvanel, folder):
    """After a combine the note is heard as it shows, takes no focus, and goes."""
    (folder / "a.txt").write_text("a")
    heard = []

    def on_showing(event):
        try:
            if event.source is not None and event.detail1 == 1:
                heard.append((event.source.getRoleName(), event.source.name))
        except Exception:  # a node that has gone meanwhile, such as the Save As dialog's
            pass

    def focused(window):
        """The controls with the focus; the row goes with its file, which the combine deletes."""
        return [(node.getRoleName(), node.name) for _, node in nodes(window)
                if node.getState().contains(pyatspi.STATE_FOCUSED) and
                node.getRoleName() != "list item"]

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    program = subprocess.Popen([korvanel], cwd=folder)
    try:
        application = application_of(program)
        main_window = window_of(application, "frame", "Korvanel")
        add_first_file(main_window)
        focused_before = focused(main_window)
        combine = node_of(main_window, "push button", "Combine Files")
        combine.queryAction().doAction(0)
        save_as(folder / "out.kvn")
        text = "Combined 1 file into out.kvn and deleted it"
        until(lambda: ("notification", text) in heard, f"the note {text!r} heard showing")
        shown = node_of(main_window, "notification", text)
        print(f"heard: {heard}")
        check(shown.description == f"Combined 1 file into {folder / 'out.kvn'} and deleted it",
              f"the note's description is {shown.description!r}")
        check(not shown.getState().contains(pyatspi.STATE_FOCUSABLE), "the note takes focus")
        check(focused(main_window) == focused_before,
              f"the focus moved from {focused_before} to {focused(main_window)}")
        until(lambda: not showing(shown), "the note gone")
    finally:
        program.kill()
        program.wait()


def contents(table, korvanel, folder):
    """The file list's menu on a combined file, by the menu key, its first item
    heard at once, and the contents window its Show Contents opens, by its letter."""
    (folder / "pack.kvn").write_bytes(packed(b"notes.txt", b"hi"))
    focused = []

    def on_focus(event):
        try:
            if event.source is not None and event.detail1 == 1:
                focused.append(event.source)
        except Exception:  # a node that has gone meanwhile
            pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    program = subprocess.Popen([korvanel], cwd=folder)
    try:
        application = application_of(program)
        main_window = window_of(application, "frame", "Korvanel")
        select_first_file(main_window)
        xdotool("key", "Menu")
        # Qt leaves a popup menu out of the application's windows: it is found by its item.
        item = until(lambda: next((node for node in focused if node.getRoleName() == "menu item"),
                                  None), "an item of the menu heard")
        check(item.name == "Extract Files", f"the menu opened at {item.name!r}")
        check_window(item.parent, table, "menu")
        xdotool("key", "s")
        check_window(window_of(application, "dialog", "Contents of pack.kvn"), table, "contents")
    finally:
        program.kill()
        program.wait()


def focus(table, korvanel, folder):
    """Focus is told only where it is: the file list, refreshed while a button has
    the focus, tells none; coming back to the list, the focus is told on its current
    row."""
    (folder / "a.txt").write_text("a")
    focused = []  # (role, name) of each control told focused, in order

    def on_focus(event):
        try:
            if event.source is not None and event.detail1 == 1:
                focused.append((event.source.getRoleName(), event.source.name))
        except Exception:  # a node that has gone meanwhile
            focused.append(("gone", ""))

    def next_focus(role, after):
        return until(lambda: next((at for at in range(after, len(focused))
                                   if focused[at][0] == role), None),
                     f"a {role} told focused")

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    program = subprocess.Popen([korvanel], cwd=folder)
    try:
        application = application_of(program)
        main_window = window_of(application, "frame", "Korvanel")
        files = node_of(main_window, "list", "Files")
        select_first_file(main_window)
        xdotool("key", "Tab")
        on_button = next_focus("push button", len(focused)) + 1
        (folder / "b.txt").write_text("b")
        until(lambda: files.childCount == 2, "b.txt in the file list")
        xdotool("key", "Tab")
        on_next_button = next_focus("push button", on_button)
        told = focused[on_button:on_next_button]
        check(all(role == "push button" for role, _ in told),
              f"while a button had the focus, focus was told on {told}")
        xdotool("key", "shift+Tab", "shift+Tab")
        on_list = next_focus("list", on_next_button)
        row = focused[next_focus("list item", on_list)]
        check(row == ("list item", "a.txt"), f"coming to the file list, focus was told on {row}")
    finally:
        program.kill()
        program.wait()


CASES = {
    "windows": lambda t, k, p, f: windows(t, k, f),
    "progress": lambda t, k, p, f: progress(t, p, f),
    "note": lambda t, k, p, f: note(t, k, f),
    "contents": lambda t, k, p, f: contents(t, k, f),
    "focus": lambda t, k, p, f: focus(t, k, f),
}


def main():
    case, table, korvanel, korvanel_paced = sys.argv[1:5]
    return run_in_folder(case,
                         lambda folder: CASES[case](table, korvanel, korvanel_paced, folder))


if __name__ == "__main__":
    sys.exit(main())
