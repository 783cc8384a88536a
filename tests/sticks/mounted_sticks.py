"""USB sticks as users carry them: a FAT, exFAT or NTFS file system made in a small
image file and mounted through FUSE, since this kernel has no drivers of its own for
them. Every mount is taken down and its image removed on any exit: by the test
itself, and by a guard process outside its process tree should the test be killed
(ctest kills a test that runs out of time, and every process under it)."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from waiting import until  # noqa: E402

IMAGE_BYTES = 64 << 20
STOP_TIMEOUT = 10


class FileSystem:
    """How a stick of one kind is made and mounted, and what its names allow."""

    def __init__(self, name, make, mount, needs_loop=False, folds_case=False,
                 refuses=lambda name: False, reopens_for_writing=True, driver_leftovers=None,
                 fixed_top_folder=False, tells_free_space=True):
        self.name = name
        self.make = make  # image -> mkfs command
        self.mount = mount  # device, mount point -> foreground FUSE server command
        self.needs_loop = needs_loop
        self.folds_case = folds_case
        self.refuses = refuses  # name -> whether the file system will not create it
        self.reopens_for_writing = reopens_for_writing
        # the top folder has room for a fixed number of names, set when it is made
        self.fixed_top_folder = fixed_top_folder
        # statvfs counts its blocks, so that a run can refuse what does not fit
        self.tells_free_space = tells_free_space
        # names the driver's own faults leave behind, not any program's files
        self.driver_leftovers = re.compile(driver_leftovers) if driver_leftovers else None

    def tools(self):
        return [self.make("IMAGE")[0], self.mount("DEVICE", "MNT")[0]] + \
            (["losetup"] if self.needs_loop else [])


def windows_refuses(name):
    stem = name.split(".")[0].upper()
    reserved = stem in ("CON", "PRN", "AUX", "NUL") or \
        (len(stem) == 4 and stem[:3] in ("COM", "LPT") and stem[3] in "123456789")
    return (reserved or name[-1] in ". " or any(c in '<>:"|?*\\' for c in name)
            or any(ord(c) < 0x20 for c in name))


def exfat_refuses(name):
    return any(c in '<>:"|?*\\' for c in name) or any(ord(c) < 0x20 for c in name)


def fusefat_refuses(name):
    # fusefat makes long names of ASCII only.
    return exfat_refuses(name) or any(ord(c) > 0x7F for c in name)


FILE_SYSTEMS = {
    # fusefat deadlocks when two writers extend files at once: one thread (-s). It
    # refuses (EPERM) to open a file that exists for writing, so nothing appends there.
    # Deleting many long names in a row, it can leave the first part of one standing,
    # which fsck.fat reports as a "Long filename fragment found outside a LFN sequence".
    "fat": FileSystem("FAT (fusefat)", lambda image: ["mkfs.vfat", image],
                      lambda device, mnt: ["fusefat", "-f", "-s", "-o", "rw+", device, mnt],
                      folds_case=True, refuses=fusefat_refuses, reopens_for_writing=False,
                      driver_leftovers=r"\.korvanel-[0-9a-f]{3}", fixed_top_folder=True),
    # The same as FAT32, as sticks larger than 64 MB are formatted: fusefat then counts
    # no blocks in statvfs (f_blocks = 0), and a full stick answers "Operation not permitted".
    "fat32": FileSystem("FAT32 (fusefat)", lambda image: ["mkfs.vfat", "-F", "32", image],
                        lambda device, mnt: ["fusefat", "-f", "-s", "-o", "rw+", device, mnt],
                        folds_case=True, refuses=fusefat_refuses, reopens_for_writing=False,
                        driver_leftovers=r"\.korvanel-[0-9a-f]{3}", tells_free_space=False),
    # exfat-fuse mounts only block devices when run as root; -d keeps it in the foreground.
    "exfat": FileSystem("exFAT (exfat-fuse)", lambda image: ["mkfs.exfat", image],
                        lambda device, mnt: ["mount.exfat-fuse", "-d", device, mnt],
                        needs_loop=True, folds_case=True, refuses=exfat_refuses),
    "ntfs": FileSystem("NTFS (ntfs-3g)", lambda image: ["mkntfs", "-F", "-Q", "-q", image],
                       lambda device, mnt: ["ntfs-3g", "-o", "no_detach", device, mnt]),
    "ntfs-windows-names": FileSystem(
        "NTFS (ntfs-3g -o windows_names)", lambda image: ["mkntfs", "-F", "-Q", "-q", image],
        lambda device, mnt: ["ntfs-3g", "-o", "no_detach,windows_names", device, mnt],
        refuses=windows_refuses),
}


def survive_file_size_limit():
    """fusefat, on a full FAT32 image, writes a sector 128 GiB into the image (its
    end-of-chain mark taken for a cluster). Under a cap on file sizes, as a mutation
    run sets, that write would kill the driver: the write fails instead."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)


def missing_requirement(file_system):
    if os.geteuid() != 0:
        return "not root: mounting a FUSE file system on an image needs root"
    if not os.path.exists("/dev/fuse"):
        return "/dev/fuse is missing"
    if file_system.needs_loop and not os.path.exists("/dev/loop-control"):
        return "no loop devices (/dev/loop-control is missing)"
    for tool in file_system.tools() + ["umount", "strace"]:
        if shutil.which(tool) is None:
            return f"{tool} is not installed (scripts/install-deps test installs it)"
    return None


class Unavailable(Exception):
    pass


def mounts_of_our_own():
    """Moves this process into a mount namespace of its own, so that no other program
    on the machine (a window listing the volumes, the other tests) meets the sticks
    or waits on a FUSE server busy with them."""
    libc = ctypes.CDLL(None, use_errno=True)
    clone_newns, ms_rec, ms_private = 0x00020000, 0x4000, 1 << 18
    if libc.unshare(clone_newns) != 0 or \
            libc.mount(b"none", b"/", None, ms_rec | ms_private, None) != 0:
        raise Unavailable(f"no mount namespace of its own: {os.strerror(ctypes.get_errno())}")


def mounted(mount_point):
    with open("/proc/self/mountinfo") as f:
        return any(line.split()[4] == mount_point for line in f)


def fuse_connection(mount_point):
    """The number under /sys/fs/fuse/connections of the mount, or None."""
    with open("/proc/self/mountinfo") as f:
        for line in f:
            fields = line.split()
            if fields[4] == mount_point:
                return fields[2].split(":")[1]
    return None


def abort_connection(mount_point):
    """Cuts the FUSE connection: every call waiting on its server fails at once."""
    connection = fuse_connection(mount_point)
    if not connection:
        return False
    try:
        with open(f"/sys/fs/fuse/connections/{connection}/abort", "w") as f:
            f.write("1")
        return True
    except OSError:
        return False


def take_down(mount_point):
    """Unmounts, aborting the FUSE connection first when its server no longer answers."""
    if not mounted(mount_point):
        return
    try:
        if subprocess.run(["umount", mount_point], capture_output=True,
                          timeout=STOP_TIMEOUT).returncode == 0:
            return
    except subprocess.TimeoutExpired:
        pass
    abort_connection(mount_point)
    subprocess.run(["umount", "-l", mount_point], capture_output=True, check=False)


def detach_loops(image):
    listed = subprocess.run(["losetup", "-n", "-O", "NAME", "-j", image],
                            capture_output=True, text=True).stdout.split()
    for device in listed:
        subprocess.run(["losetup", "-d", device], capture_output=True, check=False)


def guard(scratch):
    """Runs in its own session, outside the test's process tree: once the test is gone
    (its end of the pipe on stdin closes), whatever it left mounted goes."""
    sys.stdin.buffer.read()
    for name in os.listdir(scratch) if os.path.isdir(scratch) else ():
        path = os.path.join(scratch, name)
        if name.startswith("mnt-"):
            take_down(path)
        elif name.endswith(".img"):
            detach_loops(path)
    shutil.rmtree(scratch, ignore_errors=True)


class Scratch:
    """A private folder for the images, their mounts and the local files, with its guard."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="korvanel-sticks-")
        os.chmod(self.path, 0o700)
        read_end, self.guard_pipe = os.pipe()
        # setsid -f forks, so the guard is no child of ours for ctest to kill with us.
        subprocess.run(["setsid", "-f", sys.executable, os.path.abspath(__file__), "--guard",
                        self.path], stdin=read_end, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        os.close(read_end)
        self.previous_term = signal.signal(signal.SIGTERM, self.stopped)
        return self

    @staticmethod
    def stopped(signum, _frame):
        raise SystemExit(f"stopped by signal {signum}")

    def __exit__(self, *_):
        signal.signal(signal.SIGTERM, self.previous_term)
        shutil.rmtree(self.path, ignore_errors=True)
        os.close(self.guard_pipe)
        return False


class Mount:
    """A context whose start() mounts step by step; should a step fail, __exit__
    takes down what the steps before it made."""

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.__exit__()
            raise
        return self


class Stick(Mount):
    """A fresh file system of one kind in an image, mounted while the context lasts."""

    def __init__(self, file_system, scratch):
        self.file_system = file_system
        self.image = os.path.join(scratch, "stick.img")
        self.mount_point = os.path.join(scratch, "mnt-stick")
        self.server_log = os.path.join(scratch, "server.log")
        self.device = None
        self.server = None
        self.aborted = False

    def start(self):
        with open(self.image, "wb") as f:
            f.truncate(IMAGE_BYTES)
        made = subprocess.run(self.file_system.make(self.image), capture_output=True, text=True)
        if made.returncode != 0:
            raise Unavailable(f"{made.args[0]} failed: {made.stderr.strip()}")
        self.device = self.image
        if self.file_system.needs_loop:
            attached = subprocess.run(["losetup", "-f", "--show", self.image],
                                      capture_output=True, text=True)
            if attached.returncode != 0:
                raise Unavailable(f"no free loop device ({attached.stderr.strip()})")
            self.device = attached.stdout.strip()
        os.mkdir(self.mount_point)
        with open(self.server_log, "wb") as log:
            self.server = subprocess.Popen(self.file_system.mount(self.device, self.mount_point),
                                           stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                           preexec_fn=survive_file_size_limit)
        until(lambda: mounted(self.mount_point) or self.server.poll() is not None,
              f"{self.file_system.name} mounted on {self.mount_point}")
        if not mounted(self.mount_point):
            with open(self.server_log, errors="replace") as log:
                raise Unavailable(f"{self.file_system.name} did not mount: {log.read()[-500:]}")

    def __exit__(self, *_):
        take_down(self.mount_point)
        if os.path.isdir(self.mount_point) and not mounted(self.mount_point):
            os.rmdir(self.mount_point)
        if self.server:
            try:
                self.server.wait(timeout=STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        if self.file_system.needs_loop:
            detach_loops(self.image)
        if os.path.exists(self.image):
            os.unlink(self.image)
        return False

    def abort(self):
        self.aborted = abort_connection(self.mount_point)

    def free_bytes(self):
        status = os.statvfs(self.mount_point)
        return status.f_bavail * status.f_frsize


if __name__ == "__main__" and sys.argv[1:2] == ["--guard"]:
    guard(sys.argv[2])
