#!/usr/bin/env python3
"""The window on a real desktop (an X server with openbox, see desktop-session),
driven from outside as a user would: keys and clicks through xdotool, window
manager requests through the X protocol. The files tell what happened.

Usage: desktop_tests.py CASE KORVANEL KORVANEL_HELD, with tests/support on PYTHONPATH
"""

import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from Xlib import X, Xatom, display, protocol

from waiting import DEADLINE_SECONDS, Failure, until

TWIPS_PER_INCH = 1440
DPI = 96

screen_display = display.Display()


def check(condition, what):
    if not condition:
        raise Failure(what)


class Program:
    """The window's program, with what korvanel_held says on stdout."""

    def __init__(self, arguments, folder, environment=None):
        self.process = subprocess.Popen(arguments, cwd=folder, stdout=subprocess.PIPE,
                                        env=environment)
        self.said = []
        self.unfinished = b""

    def wait_for_line(self, start):
        """What follows start in the first line not taken yet that begins with it."""
        end = time.monotonic() + DEADLINE_SECONDS
        while True:
            for line in self.said:
                if line.startswith(start):
                    self.said.remove(line)
                    return line[len(start):]
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                break
            # Unbuffered: a line left in a buffer would keep select from waking.
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                break
            lines = (self.unfinished + chunk).split(b"\n")
            self.unfinished = lines.pop()
            self.said += [line.decode() for line in lines]
        raise Failure(f"the program never said {start!r}; it said {self.said}")

    def wait_for_end(self):
        try:
            return self.process.wait(timeout=DEADLINE_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the program went on running") from None

    def wait_for_end_and_output(self):
        """Its exit status once it has ended, with every line it said kept in said."""
        status = self.wait_for_end()
        lines = (self.unfinished + self.process.stdout.read()).split(b"\n")
        self.unfinished = b""
        self.said += [line.decode() for line in lines if line]
        return status

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True,
                          timeout=DEADLINE_SECONDS).stdout.split()


def mapped_named(name):
    """The mapped windows of that exact name now. A search fails outright when a
    window it looks at goes meanwhile, so a failed one finds none."""
    run = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                         capture_output=True, text=True, timeout=DEADLINE_SECONDS)
    return run.stdout.split()


def window_named(name):
    """The one mapped window of that exact name, once there is one."""
    return int(until(lambda: mapped_named(name), f"a window named {name}")[0])


def active_window_named(name):
    """Once a window of that name is there and has the keyboard."""
    window = window_named(name)
    until(lambda: xdotool("getactivewindow") == [str(window)], f"{name} active")
    return window


def has_keyboard(title):
    try:
        return xdotool("getactivewindow", "getwindowname") == title.split()
    except subprocess.CalledProcessError:  # no window has it yet
        return False


def press_in(title, *keys):
    """Keys for the window of that title once it has the keyboard: a message box
    says it is shown before the window manager has given it the focus."""
    until(lambda: has_keyboard(title), f"{title} active")
    xdotool("key", *keys)


def save_as(path):
    active_window_named("Save As")
    xdotool("type", str(path))
    xdotool("key", "Return")


def is_mapped(window):
    try:
        return screen_display.create_resource_object("window", window).get_attributes() \
            .map_state == X.IsViewable
    except Exception:  # gone
        return False


def frame_of(window):
    """Left, top, width, height of the window with the frame the manager drew."""
    client = screen_display.create_resource_object("window", window)
    extents = client.get_full_property(screen_display.intern_atom("_NET_FRAME_EXTENTS"),
                                       Xatom.CARDINAL)
    left, right, top, bottom = extents.value if extents else (0, 0, 0, 0)
    geometry = client.get_geometry()
    origin = client.translate_coords(screen_display.screen().root, 0, 0)
    return (-origin.x - left, -origin.y - top, geometry.width + left + right,
            geometry.height + top + bottom)


def inner_of(window):
    client = screen_display.create_resource_object("window", window)
    geometry = client.get_geometry()
    origin = client.translate_coords(screen_display.screen().root, 0, 0)
    return (-origin.x, -origin.y, geometry.width, geometry.height)


def close_by_request(window):
    """WM_DELETE_WINDOW, as a window manager sends it."""
    client = screen_display.create_resource_object("window", window)
    protocols = screen_display.intern_atom("WM_PROTOCOLS")
    delete = screen_display.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=client, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    client.send_event(event, event_mask=X.NoEventMask)
    screen_display.flush()


def click_close_box(window):
    """The close box, the last button at the right of openbox's title bar."""
    left, top, width, _ = frame_of(window)
    _, inner_top, _, _ = inner_of(window)
    xdotool("mousemove", str(left + width - 12), str(top + (inner_top - top) // 2),
            "click", "1")


def press_alt_f4(window):
    xdotool("windowactivate", "--sync", str(window))
    xdotool("key", "alt+F4")


CLOSERS = {"box": click_close_box, "alt-f4": press_alt_f4, "request": close_by_request}


def centred_edge_pixels(screen_pixels, window_pixels):
    twips = lambda pixels: pixels * TWIPS_PER_INCH / DPI
    difference = round(twips(screen_pixels) - twips(window_pixels))  # half to even
    edge = int(difference / 2)  # toward zero
    return round(edge * DPI / TWIPS_PER_INCH)


def write_sources(folder, names):
    for name in names:
        (folder / name).write_bytes(name.encode() * 3)


def entry_names(combined):
    data = combined.read_bytes()
    count, total = struct.unpack_from("<hi", data)
    check(total == len(data), f"{combined} is not complete")
    return [data[6 + 24 * i + 9:6 + 24 * (i + 1)].decode("cp1252").rstrip()
            for i in range(count)]


# The cases: each sets up a folder, runs the program and checks the files.

def close_while_running(closer, dialog, korvanel_held, folder):
    """Closing the main window while a command runs stops it, then closes."""
    names = ["a.txt", "b.txt", "c.txt"]
    write_sources(folder, names)
    before = {name: (folder / name).read_bytes() for name in names}
    program = Program([korvanel_held, "entry:1"] + ([] if dialog else ["no-dialog"]), folder)
    try:
        window = window_named("Korvanel")
        start_combine(program, window, folder, names, folder / "out.kvl")
        program.wait_for_line("held")
        if dialog:
            program.wait_for_line("dialog: ")
        CLOSERS[closer](window)
        check(program.wait_for_end() == 0, "the program failed")
        check(not (folder / "out.kvl").exists(), "a stopped combine left its output")
        check({name: (folder / name).read_bytes() for name in names} == before,
              "a stopped combine changed its sources")
        check(not [line for line in program.said if line.startswith("message: ")],
              "closing showed a message")
    finally:
        program.end()


def start_combine(program, window, folder, names, output):
    """Adds the names from the file list with Enter and combines them into output."""
    tab_to(program, "File1")
    for name in names:
        xdotool("type", name[0])  # the list goes to the first name with that letter
        xdotool("key", "Return")
    click_button(window, 3765, 1440, 1335, 375)  # Combine Files
    save_as(output)


def tab_to(program, name):
    """Tabs from where the focus is at start to the named control."""
    if program.wait_for_line("focus: ") == name:
        return
    for _ in range(12):
        xdotool("key", "Tab")
        if program.wait_for_line("focus: ") == name:
            return
    raise Failure(f"Tab never reached {name}")


def point_at(window, left, top, *then):
    """The pointer onto a place in twips in the client area, below the menu bar,
    and then what xdotool is told to do there."""
    x, y, _, inner_height = inner_of(window)
    menu_bar = inner_height - round(3465 * DPI / TWIPS_PER_INCH)
    pixels = lambda twips: round(twips * DPI / TWIPS_PER_INCH)
    xdotool("mousemove", str(x + pixels(left)), str(y + menu_bar + pixels(top)), *then)


def click_button(window, left, top, width, height):
    """A button by its place in twips in the client area, below the menu bar."""
    point_at(window, left + width // 2, top + height // 2, "click", "1")


def asks_for_no_minimise_or_maximise(window):
    """Whether the window's Motif hints leave out both buttons and what they do.

    Openbox 3.6 draws both all the same, though its maximise button does nothing:
    it heeds no hint about them."""
    client = screen_display.create_resource_object("window", window)
    hints = client.get_full_property(screen_display.intern_atom("_MOTIF_WM_HINTS"), 0)
    if not hints:
        return False
    flags, functions, decorations = hints.value[:3]
    every, iconify, maximize = 1, 8, 16
    minimise_button, maximise_button = 32, 64
    return (flags & 3 == 3 and not functions & (every | iconify | maximize) and
            not decorations & (every | minimise_button | maximise_button))


def dialog_close_box_is_cancel(korvanel_held, folder):
    names = ["a.txt", "b.txt"]
    write_sources(folder, names)
    before = {name: (folder / name).read_bytes() for name in names}
    program = Program([korvanel_held, "entry:1"], folder)
    try:
        window = window_named("Korvanel")
        start_combine(program, window, folder, names, folder / "out.kvl")
        program.wait_for_line("dialog: ")
        dialog = window_named("Combine Files")
        check(asks_for_no_minimise_or_maximise(dialog), "the dialog may be minimised or maximised")
        click_close_box(dialog)
        until(lambda: not is_mapped(dialog), "the progress dialog closing")
        said = program.wait_for_line("message: ")
        check(said == "Combine Files|Combining stopped: no combined file was written, and every "
                      "file was left as it was.", f"the message was {said!r}")
        press_in("Combine Files", "Return")  # OK
        check(is_mapped(window), "the main window closed")
        check(not (folder / "out.kvl").exists(), "a cancelled combine left its output")
        check({name: (folder / name).read_bytes() for name in names} == before,
              "a cancelled combine changed its sources")
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
    finally:
        program.end()


def cancel_while_deleting(korvanel_held, folder):
    names = [f"report{number}.txt" for number in range(1, 9)]
    write_sources(folder, names)
    output = folder / "out" / "all.kvl"
    output.parent.mkdir()
    program = Program([korvanel_held, "deleting:2"], folder)
    try:
        window = window_named("Korvanel")
        tab_to(program, "File1")
        for _ in names:
            xdotool("key", "Return", "Down")
        click_button(window, 3765, 1440, 1335, 375)
        save_as(output)
        status, cancel = program.wait_for_line("dialog: ").split("|")
        check(status == "Deleting report3.txt (3 of 8)", f"the dialog said {status!r}")
        dialog_x, dialog_y, _, _ = inner_of(window_named("Combine Files"))
        x, y = (int(number) for number in cancel.split(","))
        xdotool("mousemove", str(dialog_x + x), str(dialog_y + y), "click", "1")
        message = program.wait_for_line("message: ")
        check(message == f"Combine Files|Deleting stopped: the combined file {output} is "
              "complete; 2 of 8 files were deleted and the rest were kept.",
              f"the message was {message!r}")
        check(entry_names(output) == names, "the combined file lacks entries")
        kept = sorted(path.name for path in folder.glob("report*.txt"))
        check(kept == names[2:], f"kept {kept}")
        press_in("Combine Files", "Return")  # OK
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
    finally:
        program.end()


def centred_by_frame(korvanel, folder):
    """Every window's frame sits where the centring formula puts it."""
    program = subprocess.Popen([korvanel], cwd=folder)
    try:
        root = screen_display.screen()
        for name, opener in (("Korvanel", None), ("About Dalvorin", "alt+a")):
            if opener:
                press_in("Korvanel", opener)
            window = window_named(name)

            def centred():
                left, top, width, height = frame_of(window)
                return (width != inner_of(window)[2] and
                        (left, top) == (centred_edge_pixels(root.width_in_pixels, width),
                                        centred_edge_pixels(root.height_in_pixels, height)))
            until(centred, f"{name} centred by its frame, now at {frame_of(window)}")
    finally:
        program.kill()
        program.wait()


def net_wm_state(window):
    client = screen_display.create_resource_object("window", window)
    state = client.get_full_property(screen_display.intern_atom("_NET_WM_STATE"), Xatom.ATOM)
    return {screen_display.get_atom_name(atom) for atom in (state.value if state else [])}


def manager_name():
    """The window manager's name for itself, as it writes it on its check window."""
    root = screen_display.screen().root
    check_window = root.get_full_property(
        screen_display.intern_atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW).value[0]
    name = screen_display.create_resource_object("window", check_window).get_full_property(
        screen_display.intern_atom("_NET_WM_NAME"), screen_display.intern_atom("UTF8_STRING"))
    return name.value.decode() if name else ""


def allowed_actions(window):
    """What the window manager lets the user do with the window, if it says."""
    client = screen_display.create_resource_object("window", window)
    actions = client.get_full_property(screen_display.intern_atom("_NET_WM_ALLOWED_ACTIONS"),
                                       Xatom.ATOM)
    return {screen_display.get_atom_name(atom) for atom in actions.value} if actions else None


def about_out_of_task_bar(korvanel, folder):
    """About is a tool of the main window: the task bar leaves it out, and it
    cannot be minimised or maximised; the main window stays in the task bar."""
    program = subprocess.Popen([korvanel], cwd=folder)
    try:
        main_window = window_named("Korvanel")
        press_in("Korvanel", "alt+a")
        about = window_named("About Dalvorin")
        until(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in net_wm_state(about),
              f"About out of the task bar; its state is {net_wm_state(about)}")
        check("_NET_WM_STATE_SKIP_TASKBAR" not in net_wm_state(main_window),
              "the main window is out of the task bar")
        check(asks_for_no_minimise_or_maximise(about), "About may be minimised or maximised")
        actions = allowed_actions(about)
        print(f"{manager_name()} allows About: {actions}")
        # Openbox 3.6 offers minimising all the same: it heeds no hint about it.
        if manager_name() != "Openbox":
            check(actions is not None and not actions & {"_NET_WM_ACTION_MINIMIZE",
                                                         "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                                         "_NET_WM_ACTION_MAXIMIZE_VERT"},
                  f"the window manager lets About be minimised or maximised: {actions}")
    finally:
        program.kill()
        program.wait()


def minimised_windows_come_back(korvanel, folder):
    """About and Help, minimised through the window manager (openbox offers it
    whatever the hints), come back when chosen again, and Esc closes them."""
    (folder / "readme.txt").write_text("the guide\n")
    program_folder = folder / "bin"
    program_folder.mkdir()
    shutil.copy(korvanel, program_folder / "korvanel")
    program = subprocess.Popen([program_folder / "korvanel"], cwd=folder)
    try:
        window_named("Korvanel")
        for keys, caption in (("alt+a", "About Dalvorin"), ("F1", "Korvanel Help")):
            press_in("Korvanel", keys)
            shown = window_named(caption)
            xdotool("windowminimize", str(shown))
            until(lambda: not is_mapped(shown), f"{caption} minimised")
            xdotool("windowactivate", "--sync", str(window_named("Korvanel")))
            press_in("Korvanel", keys)
            until(lambda: is_mapped(shown), f"{caption} back")
            press_in(caption, "Escape")
            until(lambda: not mapped_named(caption), f"{caption} closed by Esc")
        close_by_request(window_named("Korvanel"))
        check(program.wait(timeout=DEADLINE_SECONDS) == 0, "the program failed")
    finally:
        program.kill()
        program.wait()


def tab_into_list_and_enter(korvanel_held, folder):
    """Tab into the file list and Enter adds its first file at once."""
    write_sources(folder, ["a.txt", "b.txt"])
    program = Program([korvanel_held], folder)
    try:
        window = window_named("Korvanel")
        tab_to(program, "File1")
        xdotool("key", "Return")
        click_button(window, 3765, 1440, 1335, 375)
        save_as(folder / "out.kvl")
        until(lambda: not (folder / "a.txt").exists(), "the added file combined and deleted")
        check(entry_names(folder / "out.kvl") == ["a.txt"], "the wrong file was combined")
        check((folder / "b.txt").exists(), "a file not added was deleted")
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
    finally:
        program.end()


def newest_row_in_sight(korvanel_held, folder):
    """Rows added past those the files to combine show scroll into sight, by Enter
    in the file list and by Add >>."""
    names = [f"file{number:02}.txt" for number in range(20)]
    write_sources(folder, names)
    program = Program([korvanel_held], folder)
    try:
        window = window_named("Korvanel")
        tab_to(program, "File1")
        for count in range(1, len(names) + 1):
            xdotool("key", "Return", "Down")
            until_in_sight(program, count)
        # The last file again, each time, as the focus is on the button now.
        for count in range(len(names) + 1, len(names) + 6):
            click_button(window, 3765, 240, 1335, 360)  # Add >>
            until_in_sight(program, count)
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
    finally:
        program.end()


def until_reported(program, prefix, expected, what):
    """Once the program reports expected after prefix; what says it when it never does."""
    seen = []
    while True:
        try:
            shown = program.wait_for_line(prefix)
        except Failure:
            raise Failure(f"{what}; it said {seen}") from None
        if shown == expected:
            return
        seen.append(shown)


def until_in_sight(program, count):
    """Once the list has count rows and shows the last of them whole."""
    until_reported(program, "in sight: ", f"{count - 1}|{count}",
                   f"row {count - 1} never came into sight")


def window_cannot_start(korvanel, folder):
    """Under a process limit the program says so and ends, rather than run unseen."""
    # A user of its own: the limit counts every process of the user, and other
    # tests run as nobody meanwhile. A copy here, as that user may not reach the build folder.
    program = folder / "korvanel"
    shutil.copy(korvanel, program)
    for limit in ("1", "2"):
        run = subprocess.run(["prlimit", f"--nproc={limit}", "setpriv", "--reuid=64999",
                              "--regid=64999", "--clear-groups", program], cwd=folder,
                             env={**os.environ, "HOME": str(folder)}, capture_output=True,
                             text=True, timeout=DEADLINE_SECONDS)
        check(run.returncode == 1, f"limit {limit}: exit status {run.returncode}")
        check("korvanel: the window cannot open: the system would not start a thread it needs"
              in run.stderr, f"limit {limit}: stderr {run.stderr!r}")


def packed(name, content):
    """A combined file of one entry."""
    total = 6 + 24 + len(content)
    stored = (b"\\" + name).ljust(16)
    return (struct.pack("<hi", 1, total) + struct.pack("<ii", len(content), 31) + stored +
            content)


# One file, hi.txt holding "hi", packed.
HI_PACKED = packed(b"hi.txt", b"hi")


def open_file_and_extract(korvanel, folder):
    """korvanel FILE with what Qt would take for its option and a second path:
    the option is ours, and no such option, the file is selected, and Extract
    Files alone unpacks it beside the program."""
    program_folder = folder / "bin"
    program_folder.mkdir()
    shutil.copy(korvanel, program_folder / "korvanel")
    (folder / "Mail").mkdir()
    combined = folder / "Mail" / "pack.kvn"
    combined.write_bytes(HI_PACKED)
    program = subprocess.Popen([program_folder / "korvanel", "-style=Fusion", combined,
                                "other.kvn"], cwd=folder, stderr=subprocess.PIPE, text=True)
    try:
        window = window_named("Korvanel")
        click_button(window, 3765, 1035, 1335, 375)  # Extract Files
        until(lambda: (program_folder / "hi.txt").exists(), "the file extracted")
        check((program_folder / "hi.txt").read_bytes() == b"hi", "the wrong content came out")
        close_by_request(window)
        _, said = program.communicate(timeout=DEADLINE_SECONDS)
        check(program.returncode == 0, "the program failed")
        ignored = [line for line in said.splitlines() if line.startswith("korvanel: ignored")]
        check(ignored == ["korvanel: ignored -style=Fusion: there is no such option; a path that "
                          "begins with - goes after --",
                          "korvanel: ignored other.kvn: only the first path is opened"],
              f"stderr said {said!r}")
    finally:
        program.kill()
        program.wait()


def no_qt_conf_beside_the_program(korvanel, folder):
    """A combined file that holds a qt.conf: Extract Files refuses it before
    writing anything, so the program's next start reads no stranger's settings
    (this one would keep it from ever starting again)."""
    program_folder = folder / "bin"
    program_folder.mkdir()
    shutil.copy(korvanel, program_folder / "korvanel")
    combined = folder / "qt.kvn"
    combined.write_bytes(packed(b"qt.conf", b"[Paths]\nPlugins=/nonexistent\n"))
    program = subprocess.Popen([program_folder / "korvanel", combined], cwd=folder)
    try:
        window = window_named("Korvanel")
        click_button(window, 3765, 1035, 1335, 375)  # Extract Files
        press_in("Extract Files", "Return")  # OK to the refusal
        check(not (program_folder / "qt.conf").exists(), "qt.conf was extracted")
        close_by_request(window)
        check(program.wait(timeout=DEADLINE_SECONDS) == 0, "the program failed")
        program = subprocess.Popen([program_folder / "korvanel"], cwd=folder)
        close_by_request(window_named("Korvanel"))
        check(program.wait(timeout=DEADLINE_SECONDS) == 0, "the next start failed")
    finally:
        program.kill()
        program.wait()


def extract_in_home_install(korvanel_held, folder, environment):
    """Starts the program in a home install's folder under folder, as HOME, with
    the environment's additions, and presses Extract Files on pack.kvn there.
    Returns the program, its window and the folder."""
    program_folder = folder / ".local" / "lib" / "korvanel"
    program_folder.mkdir(parents=True)
    (program_folder / "pack.kvn").write_bytes(HI_PACKED)
    # korvanel_held's folder is the one it runs in, here as an installed one's is.
    program = Program([korvanel_held], program_folder,
                      {**os.environ, "HOME": str(folder), **environment})
    try:
        window = window_named("Korvanel")
        tab_to(program, "File1")
        xdotool("type", "p")
        wait_for_files(program, program_folder, ["pack.kvn"], "pack.kvn")
        click_button(window, 3765, 1035, 1335, 375)  # Extract Files
    except BaseException:
        program.end()
        raise
    return program, window, program_folder


def note_after_extract(korvanel_held, folder):
    """The note after Extract Files: the folder from the home folder on, whole on
    hover, the keyboard and focus left where they were; it goes by itself."""
    program, window, program_folder = extract_in_home_install(korvanel_held, folder, {})
    try:
        check(program.wait_for_line("note: ") ==
              f"Extracted 1 file into ~/.local/lib/korvanel|Extracted 1 file into {program_folder}",
              "the note said something else")
        check((program_folder / "hi.txt").read_bytes() == b"hi", "the file did not come out")
        check(xdotool("getactivewindow") == [str(window)], "the note took the keyboard")
        point_at(window, 3765 + 200, 1875 + 100)  # on the note
        check(program.wait_for_line("tooltip: ") ==
              f"Extracted 1 file into {program_folder}", "the tooltip said something else")
        point_at(window, 5160 + 1000, 3000)  # on the files to combine
        program.wait_for_line("note gone")
        close_by_request(window)
        check(program.wait_for_end_and_output() == 0, "the program failed")
    finally:
        program.end()
    check("focus: lblNote" not in program.said, "the note took the focus")


def file_manager_stub(folder):
    """A folder holding an xdg-open that writes what it was asked to open to
    folder/opened, a line a call, and the file it writes."""
    stubs = folder / "stubs"
    stubs.mkdir()
    opened = folder / "opened"
    stub = stubs / "xdg-open"
    stub.write_text(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{opened}"\n')
    stub.chmod(0o755)
    return stubs, opened


def open_folder_after_extract(korvanel_held, folder):
    """Open Folder beside the note opens the folder the files went to in the
    desktop's file manager, by its letter and by the mouse; the keyboard and the
    focus stay where they were until then."""
    stubs, opened = file_manager_stub(folder)
    program, window, program_folder = extract_in_home_install(
        korvanel_held, folder, {"PATH": f"{stubs}:{os.environ['PATH']}"})
    lines = lambda: opened.read_text().splitlines() if opened.exists() else []
    try:
        program.wait_for_line("note: ")
        xdotool("key", "alt+f")
        until(lambda: lines() == [f"file://{program_folder}"], "the folder opened by Alt+F")
        click_button(window, 3765, 3000, 1335, 375)  # Open Folder
        until(lambda: len(lines()) == 2, "the folder opened by a click")
        check(lines() == [f"file://{program_folder}"] * 2, f"xdg-open was given {lines()}")
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
    finally:
        program.end()


def menu_key_extract_here(korvanel_held, folder):
    """The menu key on a combined file in the file list, then Extract Here: the
    question before it would replace the user's newer notes.txt keeps it on
    Enter, says so as no failure, and the other file comes out beside it."""
    (folder / "notes.txt").write_text("my newer notes")
    (folder / "pack.kvn").write_bytes(packed(b"notes.txt", b"old draft"))
    program = Program([korvanel_held], folder)
    try:
        window = window_named("Korvanel")
        tab_to(program, "File1")
        xdotool("type", "p")
        wait_for_files(program, folder, ["notes.txt", "pack.kvn"], "pack.kvn")
        xdotool("key", "Menu")
        check(program.wait_for_line("menu: ") == "mnuCombinedFile", "another menu opened")
        xdotool("key", "h")  # Extract Here
        question = program.wait_for_line("message: ")
        check(question.startswith(f"Extract Here|notes.txt is already in {folder} (14 bytes, "),
              f"the question was {question!r}")
        press_in("Extract Here", "Return")  # Keep existing
        message = program.wait_for_line("message: ")
        check(message == f"Extract Here|Left 1 file in {folder} as it was, since it already "
                         "existed: notes.txt.", f"the message was {message!r}")
        press_in("Extract Here", "Return")  # OK
        check((folder / "notes.txt").read_text() == "my newer notes", "notes.txt was replaced")
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
    finally:
        program.end()


def wait_for_files(program, folder, names, selected):
    """Once the file list shows exactly these names in folder, with selected selected."""
    expected = f"{folder}|{','.join(names)}|{selected}"
    until_reported(program, "files: ", expected, f"the file list never showed {expected!r}")


COLLIDING = ["Report.txt", "report.txt"]  # one name once extracted


def list_colliding_names(program):
    """The main window, once both files of COLLIDING are on its list."""
    window = window_named("Korvanel")
    tab_to(program, "File1")
    xdotool("key", "Return", "Down", "Return")
    return window


def refusal_before_save_as(korvanel_held, folder):
    """With the delete option on, a list the combine would refuse is refused at once."""
    write_sources(folder, COLLIDING)
    program = Program([korvanel_held], folder)
    try:
        window = list_colliding_names(program)
        click_button(window, 3765, 1440, 1335, 375)  # Combine Files
        message = program.wait_for_line("message: ")
        check(message.startswith("Combine Files|Cannot combine these files and delete them: "
                                 "different files would be extracted under one name")
              and message.endswith("(2 entries)."), f"the message was {message!r}")
        check(not mapped_named("Save As"), "a Save As dialog is open beside the refusal")
        press_in("Combine Files", "Return")  # OK
        # A Save As dialog, modal, would keep the window from closing.
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
        check(sorted(path.name for path in folder.iterdir()) == COLLIDING, "a file was written")
    finally:
        program.end()


def question_before_save_as(korvanel_held, folder):
    """With the delete option off, colliding names are asked about before the dialog."""
    output = folder / "out.kvl"
    write_sources(folder, COLLIDING)
    program = Program([korvanel_held], folder)
    try:
        window = list_colliding_names(program)
        # Options, Delete Files after combining: off. A key sent before the menu
        # is open would go to the list.
        xdotool("key", "alt+o")
        check(program.wait_for_line("menu: ") == "mnuopts", "another menu opened")
        xdotool("key", "d")
        check(program.wait_for_line("option: ") == "mnuDelFiles|off", "the option stayed on")
        click_button(window, 3765, 1440, 1335, 375)
        question = program.wait_for_line("message: ")
        check(question.startswith("Combine Files|Some of the listed files would be extracted "
                                  "under one name") and
              question.endswith(".\\n\\nCombine anyway?"), f"the question was {question!r}")
        check(not mapped_named("Save As"), "a Save As dialog is open beside the question")
        press_in("Combine Files", "alt+y")
        save_as(output)
        until(lambda: output.exists() and entry_names(output) == COLLIDING, "the combined file")
        check(all((folder / name).exists() for name in COLLIDING), "a source was deleted")
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
    finally:
        program.end()


def list_follows_the_folder(korvanel_held, folder):
    """Files another program makes, renames and deletes show, the selection kept."""
    write_sources(folder, ["a.txt", "c.txt"])
    program = Program([korvanel_held], folder)
    try:
        window = window_named("Korvanel")
        tab_to(program, "File1")
        xdotool("type", "c")
        wait_for_files(program, folder, ["a.txt", "c.txt"], "c.txt")
        for change, names in ((lambda: write_sources(folder, ["b.txt"]),
                               ["a.txt", "b.txt", "c.txt"]),
                              (lambda: (folder / "a.txt").rename(folder / "d.txt"),
                               ["b.txt", "c.txt", "d.txt"]),
                              (lambda: (folder / "b.txt").unlink(), ["c.txt", "d.txt"])):
            changed = time.monotonic()
            change()
            wait_for_files(program, folder, names, "c.txt")
            print(f"shown after {time.monotonic() - changed:.2f} s: {names}")
        close_by_request(window)
        check(program.wait_for_end() == 0, "the program failed")
    finally:
        program.end()


def open_folder_vanishes(korvanel_held, folder):
    """The browser moves to the nearest folder there is, and says nothing."""
    write_sources(folder, ["kept.txt"])
    inner = folder / "sub" / "inner"
    inner.mkdir(parents=True)
    write_sources(inner, ["gone.txt"])
    program = Program([korvanel_held], inner)
    try:
        window = window_named("Korvanel")
        wait_for_files(program, inner, ["gone.txt"], "")
        subprocess.run(["rm", "-r", str(folder / "sub")], check=True, timeout=DEADLINE_SECONDS)
        wait_for_files(program, folder, ["kept.txt"], "")
        close_by_request(window)
        check(program.wait_for_end_and_output() == 0, "the program failed")
    finally:
        program.end()
    messages = [line for line in program.said if line.startswith("message: ")]
    check(not messages, f"the program showed {messages}")


CASES = {
    "close_box_before_dialog": lambda k, h, f: close_while_running("box", False, h, f),
    "close_box_with_dialog": lambda k, h, f: close_while_running("box", True, h, f),
    "alt_f4_before_dialog": lambda k, h, f: close_while_running("alt-f4", False, h, f),
    "delete_window_before_dialog": lambda k, h, f: close_while_running("request", False, h, f),
    "delete_window_with_dialog": lambda k, h, f: close_while_running("request", True, h, f),
    "dialog_close_box_is_cancel": lambda k, h, f: dialog_close_box_is_cancel(h, f),
    "cancel_while_deleting": lambda k, h, f: cancel_while_deleting(h, f),
    "centred_by_frame": lambda k, h, f: centred_by_frame(k, f),
    "tab_into_list_and_enter": lambda k, h, f: tab_into_list_and_enter(h, f),
    "window_cannot_start": lambda k, h, f: window_cannot_start(k, f),
    "open_file_and_extract": lambda k, h, f: open_file_and_extract(k, f),
    "no_qt_conf_beside_the_program": lambda k, h, f: no_qt_conf_beside_the_program(k, f),
    "refusal_before_save_as": lambda k, h, f: refusal_before_save_as(h, f),
    "question_before_save_as": lambda k, h, f: question_before_save_as(h, f),
    "list_follows_the_folder": lambda k, h, f: list_follows_the_folder(h, f),
    "open_folder_vanishes": lambda k, h, f: open_folder_vanishes(h, f),
    "note_after_extract": lambda k, h, f: note_after_extract(h, f),
    "open_folder_after_extract": lambda k, h, f: open_folder_after_extract(h, f),
    "menu_key_extract_here": lambda k, h, f: menu_key_extract_here(h, f),
    "newest_row_in_sight": lambda k, h, f: newest_row_in_sight(h, f),
    "about_out_of_task_bar": lambda k, h, f: about_out_of_task_bar(k, f),
    "minimised_windows_come_back": lambda k, h, f: minimised_windows_come_back(k, f),
}


def run_in_folder(case, run):
    """run(folder) in a folder of its own; the exit status, once it says how it went."""
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o755)
        try:
            run(Path(folder))
        except Failure as failure:
            print(f"{case}: FAILED: {failure}", file=sys.stderr)
            return 1
    print(f"{case}: passed")
    return 0


def main():
    case, korvanel, korvanel_held = sys.argv[1:4]
    return run_in_folder(case, lambda folder: CASES[case](korvanel, korvanel_held, folder))


if __name__ == "__main__":
    sys.exit(main())
