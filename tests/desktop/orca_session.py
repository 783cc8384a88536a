"""Orca, the screen reader, on the test's desktop and buses: its settings, its
speech server and its logs in a scratch folder, the speech played to no sound
device. What it spoke is read from its debug log, where each utterance is a
SPEECH OUTPUT line."""

import os
import re
import shutil
import subprocess
from pathlib import Path

import waiting

# espeak-ng through speech-dispatcher as on a user's desktop, into libao's null
# driver: no sound card is needed, and none is played to.
SPEECH_SERVER_CONFIG = """AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
"""
NULL_SOUND_DEVICE = "default_driver=null\n"

# Orca writes its debug log through a block buffer, so the last words could wait
# there for the next 8 KiB; its customisation file, read at start, flushes each line.
LINE_BY_LINE_LOG = """from orca import debug
debug.debugFile.reconfigure(line_buffering=True)
"""

STARTED = "Screen reader on."

# "20:15:00.962971 - SPEECH OUTPUT: 'Folders tree.'{'established': False}", where a
# voice may stand before the voice settings; an utterance of several lines goes on
# in lines indented to the text.
UTTERANCE_START = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*)$")
UTTERANCE_END = re.compile(r"^(.*)'(?: voice=\S+)? ?\{.*\}$")
CONTINUATION_INDENT = " " * 18
KEY_PRESS_HANDLED = "^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT: "


class CannotStart(Exception):
    pass


class DebugLog:
    """What a debug log that is still being written tells: the utterances in order,
    and how many key presses Orca has handled."""

    def __init__(self, path):
        self.path = path
        self.read_up_to = 0
        self.unfinished_line = b""
        self.unfinished_utterance = None
        self.utterances = []
        self.key_presses = 0

    def read(self):
        if self.path.exists():
            with open(self.path, "rb") as log:
                log.seek(self.read_up_to)
                data = log.read()
            self.read_up_to += len(data)
            # Whole lines only: a letter may be half written.
            lines = (self.unfinished_line + data).split(b"\n")
            self.unfinished_line = lines.pop()
            for line in lines:
                text = line.decode("utf-8", errors="replace")
                self.take_key_press(text)
                self.take_utterance(text)
        return self.utterances

    def take_key_press(self, line):
        if line.startswith(KEY_PRESS_HANDLED):
            self.key_presses += 1

    def take_utterance(self, line):
        if self.unfinished_utterance is None:
            start = UTTERANCE_START.match(line)
            if not start:
                return
            line = start.group(1)
            self.unfinished_utterance = []
        else:
            line = line.removeprefix(CONTINUATION_INDENT)
        end = UTTERANCE_END.match(line)
        self.unfinished_utterance.append(end.group(1) if end else line)
        if end:
            self.utterances.append("\n".join(self.unfinished_utterance))
            self.unfinished_utterance = None


class Orca:
    """Orca and its speech server, started with start() and ended with stop()."""

    def __init__(self, scratch):
        self.scratch = Path(scratch)
        self.processes = []
        self.log = DebugLog(self.scratch / "orca-debug.log")

    def start(self):
        if not shutil.which("orca"):
            raise CannotStart("orca is not installed (scripts/install-deps test installs it)")
        home = self.scratch / "home"
        settings = self.scratch / "orca-settings"
        speech_settings = self.scratch / "speech-dispatcher"
        runtime = self.scratch / "runtime"
        for folder in (home, settings, speech_settings / "modules", runtime):
            folder.mkdir(parents=True)
        runtime.chmod(0o700)
        (speech_settings / "speechd.conf").write_text(SPEECH_SERVER_CONFIG)
        (speech_settings / "modules" / "espeak-ng.conf").write_text("")
        (home / ".libao").write_text(NULL_SOUND_DEVICE)
        (settings / "orca-customizations.py").write_text(LINE_BY_LINE_LOG)
        socket = runtime / "speechd.sock"
        # Nothing of the user's: GSettings in memory, every other setting in scratch.
        environment = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                           XDG_DATA_HOME=str(home / ".local/share"),
                           XDG_RUNTIME_DIR=str(runtime), GSETTINGS_BACKEND="memory",
                           SPEECHD_ADDRESS=f"unix_socket:{socket}")
        speech_server = self.spawn(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir",
             str(speech_settings), "--communication-method", "unix_socket", "--socket-path",
             str(socket), "--log-dir", str(self.scratch)], environment, "speech-dispatcher.out")
        try:
            until_started(speech_server, socket.exists, "speech-dispatcher's socket")
        except CannotStart as reason:
            # Orca logs what it would say all the same.
            print(f"Orca speaks to no speech server: {reason}")
        orca = self.spawn([*own_processes(), "orca", "--debug-file", str(self.log.path),
                           "--user-prefs", str(settings)], environment, "orca.out")
        until_started(orca, lambda: STARTED in self.log.read(), f"Orca saying {STARTED!r}")

    def spawn(self, command, environment, output):
        """The process, its output going to that file in scratch."""
        with open(self.scratch / output, "w") as said:
            process = subprocess.Popen(command, env=environment, stdout=said,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        process.output = self.scratch / output
        self.processes.append(process)
        return process

    def heard(self):
        """Every utterance so far, in order."""
        return self.log.read()

    def key_presses(self):
        """How many key presses Orca has handled."""
        self.log.read()
        return self.log.key_presses

    def stop(self):
        # unshare ignores SIGTERM while Orca runs; killed, it takes Orca along.
        for process in reversed(self.processes):
            process.kill()
            process.wait()


def until_started(process, started, what):
    """Once started(); CannotStart, with what the process said, when it ends first
    or the deadline passes."""
    def started_or_ended():
        if started():
            return True
        if process.poll() is not None:
            raise CannotStart(f"it ended before {what}:\n{said_by(process)}")
        return False
    try:
        waiting.until(started_or_ended, what)
    except waiting.Failure:
        raise CannotStart(f"{what} never came:\n{said_by(process)}") from None


def said_by(process):
    return process.output.read_text(errors="replace")[-2000:]


def own_processes():
    """Orca will not start beside another Orca of the same user, such as another
    test's on this machine: as root, where the system lets it, it runs in a process
    namespace of its own."""
    isolated = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
    if os.geteuid() == 0 and subprocess.run([*isolated, "true"]).returncode == 0:
        return isolated
    return []
