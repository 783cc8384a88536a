#!/usr/bin/env python3
"""The window heard through a real screen reader: Orca runs once on a desktop
(desktop-session) and session bus (dbus-run-session) of the test's own, and the
table's scenarios press their keys in the window, each scenario on a fresh
program in a folder of its own, while the test reads what Orca spoke.

A line passes once Orca says its text. A line that fails today (its last column
names the fault) passes as a known fault while Orca does not say it, and fails once
Orca does, until that column is emptied; it is settled once a later line of its
scenario is heard, or at the deadline when none is. A "!" line is the other way
round: its text must not be said before a later line is heard, and while it fails
today, it is a known fault once said and fails at the deadline.

Usage: screen_reader_tests.py TABLE KORVANEL, with tests/support on PYTHONPATH.
Exit status 77 (skipped) when Orca cannot start here.
"""

import re
import subprocess
import sys
from dataclasses import dataclass
from itertools import groupby
from pathlib import Path

import waiting
from desktop_tests import Failure, has_keyboard, run_in_folder, xdotool
from orca_session import CannotStart, Orca

SKIPPED = 77
WINDOW_TITLE = "Korvanel"
FOLDER_NAME = "Fotos 2024"
FILES = ["Bücher aus Österreich.pdf", "Crème brûlée à l’été.txt", "Strand in Nizza.png"]
SUBFOLDER = "Urlaub in Nizza"
# A key name, or "text" typed as it stands.
KEY_OR_TEXT = re.compile(r'"([^"]*)"|(\S+)')
MODIFIERS = {"alt", "ctrl", "shift", "super"}


@dataclass
class Line:
    scenario: str
    keys: str
    heard: str
    fault: str

    @property
    def never(self):
        """Whether the line asks that its text is never said."""
        return self.heard.startswith("!")

    @property
    def text(self):
        return self.heard.removeprefix("!")

    def __str__(self):
        return f"{self.scenario}: {self.keys} -> {self.heard!r}"


def read_table(path):
    lines = []
    for row in Path(path).read_text(encoding="utf-8").splitlines():
        if row and not row.startswith("#"):
            scenario, keys, heard, fault = (row.split("\t") + [""])[:4]
            lines.append(Line(scenario, keys, heard, fault))
    return lines


def press(keys, orca):
    for text, key in KEY_OR_TEXT.findall(keys):
        if text:
            xdotool("type", text)
        elif key in MODIFIERS:
            hold_until_handled(key, orca)
        else:
            xdotool("key", key)


def hold_until_handled(modifier, orca):
    """Qt hands a key to the window once the screen reader has had it, but its menu
    bar sees each key as it comes too: an Alt released before Qt has handed on its
    press counts there twice, and leaves the menu bar at once. A person holds the
    key longer than the screen reader takes."""
    handled = orca.key_presses() + 1
    xdotool("keydown", modifier)
    waiting.until(lambda: orca.key_presses() >= handled, f"Orca handling {modifier}")
    xdotool("keyup", modifier)


def holds(utterance, texts):
    return any(text in utterance for text in texts)


def found_in(utterances, texts, start):
    """The index of the first utterance from start on that holds one of texts, or None."""
    return next((at for at in range(start, len(utterances)) if holds(utterances[at], texts)),
                None)


class Scenario:
    """The lines of one scenario, played on one program; what went wrong, in failures."""

    def __init__(self, orca, folder):
        self.orca = orca
        self.folder = folder
        self.unsettled = []  # (line, index of its first utterance)
        self.failures = []
        self.known_faults = 0

    def expected(self, line):
        """What the line may hear, any one of them."""
        return [text.replace("{folder}", str(self.folder)) for text in line.text.split(" | ")]

    def play(self, lines, korvanel):
        start = len(self.orca.heard())
        program = subprocess.Popen([korvanel], cwd=self.folder)
        try:
            waiting.until(lambda: has_keyboard(WINDOW_TITLE), f"{WINDOW_TITLE} active")
            for line in lines:
                if line.keys != "-":
                    start = len(self.orca.heard())
                    press(line.keys, self.orca)
                if line.fault and line.never:
                    self.hear_fault(line, start)
                elif line.fault or line.never:
                    self.unsettled.append((line, start))
                else:
                    self.hear(line, start)
            self.settle_at_deadline()
        except Failure as failure:
            self.failures.append(str(failure))
        finally:
            program.kill()
            program.wait()

    def until_heard(self, line, start):
        """The index of the first utterance from start on that holds the line's text."""
        texts = self.expected(line)

        def heard_at():
            at = found_in(self.orca.heard(), texts, start)
            return None if at is None else [at]
        [at] = waiting.until(heard_at, " or ".join(map(repr, texts)))
        return at

    def hear(self, line, start):
        try:
            at = self.until_heard(line, start)
        except Failure:
            raise Failure(f"{line}: never heard; Orca said {self.orca.heard()[start:]}") from None
        print(f"  heard   {line}")
        self.settle(at)

    def hear_fault(self, line, start):
        """A fault Orca says aloud is known once it is said, and gone at the deadline."""
        try:
            at = self.until_heard(line, start)
        except Failure:
            self.fault_gone(line, self.orca.heard()[start:])
            return
        self.known_fault(line, self.orca.heard()[start:at + 1])

    def settle(self, before):
        """Judges the unsettled lines by what Orca said from their keys up to before."""
        for line, start in self.unsettled:
            said = self.orca.heard()[start:before]
            heard = any(holds(utterance, self.expected(line)) for utterance in said)
            if line.fault:
                if heard:
                    self.fault_gone(line, said)
                else:
                    self.known_fault(line, said)
            elif heard:
                self.failures.append(f"{line}: said all the same, in {said}")
            else:
                print(f"  unsaid  {line}")
        self.unsettled = []

    def known_fault(self, line, said):
        self.known_faults += 1
        print(f"  KNOWN FAULT {line}\n    {line.fault}; Orca said {said}")

    def fault_gone(self, line, said):
        self.failures.append(f"{line}: the fault is gone ({line.fault}); Orca said {said}: "
                             f"empty the line's last column")

    def settle_at_deadline(self):
        """Waits for what the unsettled lines are waiting for, up to the deadline."""
        def all_came():
            utterances = self.orca.heard()
            return all(found_in(utterances, self.expected(line), start) is not None
                       for line, start in self.unsettled)
        if self.unsettled:
            try:
                waiting.until(all_came, "the text of the lines that fail today")
            except Failure:
                pass
            self.settle(len(self.orca.heard()))


def make_folder(scenario_folder):
    folder = scenario_folder / FOLDER_NAME
    (folder / SUBFOLDER).mkdir(parents=True)
    for name in FILES:
        (folder / name).write_text(name)
    return folder


def hear_table(table, korvanel, scratch):
    orca = Orca(scratch / "orca")
    orca.start()
    failures = []
    known_faults = 0
    try:
        for name, lines in groupby(read_table(table), key=lambda line: line.scenario):
            print(f"{name}:")
            scenario = Scenario(orca, make_folder(scratch / name))
            scenario.play(list(lines), korvanel)
            failures += scenario.failures
            known_faults += scenario.known_faults
    finally:
        orca.stop()
    print(f"{known_faults} known faults")
    if failures:
        raise Failure("\n".join(failures))


def main():
    table, korvanel = sys.argv[1:3]
    try:
        return run_in_folder("screen_reader",
                             lambda folder: hear_table(table, korvanel, folder))
    except CannotStart as reason:
        print(f"screen_reader: skipped, Orca cannot start here: {reason}")
        return SKIPPED


if __name__ == "__main__":
    sys.exit(main())
