"""The installer under Wine, in the fresh prefix that scripts/with-wine made
for this test alone, as a Windows user meets it:
    installer_tests.py CASE SETUP SHELL_VERB CLICK_IN_WINDOW
Prints what went wrong and exits 1 at the first check that fails."""
import os
import pathlib
import re
import struct
import subprocess
import sys
import time

DEADLINE_SECONDS = 60
PREFIX = pathlib.Path(os.environ["WINEPREFIX"])
DRIVE_C = PREFIX / "drive_c"


def check(condition, complaint):
    if not condition:
        print(f"FAILED: {complaint}", file=sys.stderr)
        sys.exit(1)


def until(found, what):
    """found() once it is true, checked again and again up to the deadline."""
    deadline = time.monotonic() + DEADLINE_SECONDS
    while True:
        result = found()
        if result:
            return result
        check(time.monotonic() < deadline, f"{what}: not within {DEADLINE_SECONDS} s")
        time.sleep(0.1)


def wine(*arguments, **options):
    return subprocess.run(["wine", *map(str, arguments)], check=True, capture_output=True,
                          timeout=DEADLINE_SECONDS, **options)


def windows_path(path):
    return wine("winepath", "-w", path).stdout.decode().strip()


def unix_path(path):
    return pathlib.Path(wine("winepath", "-u", path).stdout.decode().strip())


def environment_folder(name):
    said = wine("cmd", "/c", f"echo %{name}%").stdout.decode().strip()
    return unix_path(said)


def registry():
    """Every key and value under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, as lines."""
    lines = set()
    for root in ("HKCU", "HKLM"):
        exported = PREFIX / f"{root}.reg"
        wine("reg", "export", root, windows_path(exported), "/y")
        text = exported.read_bytes().decode("utf-16")
        exported.unlink()
        # A long value goes on over lines that end in a backslash.
        text = re.sub(r"\\\r?\n\s*", "", text)
        key = ""
        for line in text.splitlines():
            if line.startswith("["):
                key = line
                lines.add(key)
            elif line:
                lines.add(f"{key} {line}")
    return lines


def files():
    """Every file and folder of drive C:, by its path there."""
    return {path.relative_to(DRIVE_C).as_posix() for path in DRIVE_C.rglob("*")}


def difference(before, after):
    return ([f"gone: {line}" for line in sorted(before - after)] +
            [f"new: {line}" for line in sorted(after - before)])


# The uninstaller runs from a copy of itself in the user's temporary folder, which
# cannot delete itself while it runs: it has Windows delete it at the next restart,
# through the PendingFileRenameOperations value (MoveFileEx's
# MOVEFILE_DELAY_UNTIL_REBOOT). That copy and that value alone may stay.
UNINSTALLER_COPY = re.compile(r"users/[^/]+/Temp/~nsu[^/]*\.tmp(/.*)?")
PENDING_DELETIONS = re.compile(
    r'\[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager\] '
    r'"PendingFileRenameOperations"=hex\(7\):([0-9a-f,]*)')


def deleted_at_restart(line):
    """Whether a line of the registry or drive C: is the uninstaller's copy, or
    the value that has Windows delete that copy and nothing else."""
    if UNINSTALLER_COPY.fullmatch(line):
        return True
    pending = PENDING_DELETIONS.fullmatch(line)
    if not pending:
        return False
    names = bytes.fromhex(pending[1].replace(",", "")).decode("utf-16-le").split("\0")
    # Each operation is a pair: what goes, then where to, empty for nowhere.
    gone, to = names[0:-2:2], names[1:-2:2]
    return all(not target for target in to) and all(
        UNINSTALLER_COPY.fullmatch(windows_to_drive_c(name)) for name in gone)


def windows_to_drive_c(name):
    return re.sub(r"^\\\?\?\\C:\\", "", name).replace("\\", "/")


# What Wine keeps of itself as it runs: the devices, network cards and services it
# found, and its own settings; and keys every Windows has, which a fresh prefix
# lacks until the installer makes them.
WINES_OWN = re.compile(
    r"\[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\(DeviceClasses|ServiceCurrent)\\?.*"
    r"|\[HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows NT\\CurrentVersion"
    r"\\NetworkCards\\.*"
    r"|\[HKEY_CURRENT_USER\\Software\\Wine\\.*"
    r"|\[HKEY_CURRENT_USER\\Software\\(Classes|Microsoft\\Windows\\CurrentVersion\\Uninstall)\]")


def same_as_before(snapshot, before, what):
    """Once snapshot() is before again, but for what a restart deletes, up to the deadline."""
    deadline = time.monotonic() + DEADLINE_SECONDS
    while left := [line for line in difference(before, snapshot())
                   if not deleted_at_restart(line.split(": ", 1)[1])
                   and not WINES_OWN.fullmatch(line.split(": ", 1)[1])]:
        check(time.monotonic() < deadline, f"{what} differs: " + "; ".join(left))
        time.sleep(0.5)


def packed(name, content):
    """A combined file of one entry."""
    total = 6 + 24 + len(content)
    stored = (b"\\" + name).ljust(16)
    return (struct.pack("<hi", 1, total) + struct.pack("<ii", len(content), 31) + stored +
            content)


def query(key, value=None):
    """A registry value's data, or None when the key or value is not there."""
    selector = ["/ve"] if value is None else ["/v", value]
    run = subprocess.run(["wine", "reg", "query", key, *selector], capture_output=True,
                         timeout=DEADLINE_SECONDS)
    if run.returncode != 0:
        return None
    for line in run.stdout.decode(errors="replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            return parts[2]
    return None


def install_open_extract_here_uninstall(setup, shell_verb, click_in_window):
    """/S installs per user with the file type and Apps & features' entry; a
    .kvn opened as Explorer opens it starts the window with it selected, whose
    Extract Files writes beside the program; Extract Here writes beside the
    file; the uninstaller's /S leaves the registry and drive C: as they were."""
    registry_before, files_before = registry(), files()
    programs = environment_folder("LOCALAPPDATA") / "Programs" / "Korvanel"
    start_menu = environment_folder("APPDATA") / "Microsoft/Windows/Start Menu/Programs"

    wine(setup, "/S")
    for name in ("korvanel.exe", "korvanel-cli.exe", "readme.txt", "korvanel.ico",
                 "korvanel-file.ico", "uninstall.exe"):
        check((programs / name).is_file(), f"{name} is not in {programs}")
    check((start_menu / "Korvanel.lnk").is_file(), "no Start menu entry")
    file_type = query(r"HKCU\Software\Classes\.kvn")
    check(file_type == "Korvanel.CombinedFile", f".kvn names {file_type!r}")
    uninstall = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvanel"
    check(query(uninstall, "DisplayName") == "Korvanel", "Apps & features does not list it")
    check(query(uninstall, "UninstallString") == f'"{windows_path(programs / "uninstall.exe")}"',
          "Apps & features would not run its uninstaller")

    mail = DRIVE_C / "Mail"
    mail.mkdir()
    (mail / "pack.kvn").write_bytes(packed(b"hi.txt", b"hi"))
    opened = subprocess.Popen(["wine", shell_verb, "open", windows_path(mail / "pack.kvn")])
    # Extract Files, at its place in twips, extracts the selected file beside the program.
    subprocess.run(["wine", click_in_window, "Korvanel", "4432", "1222"], check=True,
                   timeout=DEADLINE_SECONDS)
    until(lambda: (programs / "hi.txt").exists(), "Extract Files on the opened file")
    check((programs / "hi.txt").read_bytes() == b"hi", "Extract Files wrote the wrong content")
    subprocess.run(["wine", click_in_window, "Korvanel", "close"], check=True,
                   timeout=DEADLINE_SECONDS)
    check(opened.wait(timeout=DEADLINE_SECONDS) == 0, "the window did not end well")

    here = DRIVE_C / "Here"
    here.mkdir()
    (here / "pack.kvn").write_bytes(packed(b"there.txt", b"there"))
    extracted = subprocess.run(["wine", shell_verb, "extracthere", windows_path(here / "pack.kvn")],
                               timeout=DEADLINE_SECONDS)
    check(extracted.returncode == 0, f"Extract Here exited {extracted.returncode}")
    check((here / "there.txt").read_bytes() == b"there", "Extract Here wrote nothing beside it")

    # What the user made and extracted is theirs: gone by their hand, not the uninstaller's.
    for made in (programs / "hi.txt", here / "there.txt", here / "pack.kvn", mail / "pack.kvn"):
        made.unlink()
    here.rmdir()
    mail.rmdir()
    # The uninstaller runs again from a copy in the temporary folder, and ends before it does.
    wine(programs / "uninstall.exe", "/S")
    until(lambda: not programs.exists(), "the uninstaller removing the program's folder")
    same_as_before(files, files_before, "drive C:")
    same_as_before(registry, registry_before, "the registry")


if __name__ == "__main__":
    case, setup, shell_verb, click_in_window = sys.argv[1:]
    globals()[case](setup, shell_verb, click_in_window)
    print(f"passed: {case}")
