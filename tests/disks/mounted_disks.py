"""Where users' files live besides USB sticks: kernel file systems made in image
files on loop devices (XFS, btrfs, ext4), and a folder shared over sshfs from an
ssh server of the test's own on 127.0.0.1. Mounted in the mount namespace of the
test (mounted_sticks.mounts_of_our_own), and taken down on any exit: by the test,
and by the sticks' guard should the test be killed."""

import os
import shutil
import socket
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sticks"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from mounted_sticks import Mount, Unavailable, detach_loops, mounted, take_down  # noqa: E402
from waiting import until  # noqa: E402

STOP_TIMEOUT = 10


class LoopDisk(Mount):
    """A fresh file system of one kind in an image on a loop device, mounted while
    the context lasts."""

    def __init__(self, name, make, size, options, scratch):
        self.name = name
        self.make = make
        self.size = size
        self.options = options
        self.image = os.path.join(scratch, "disk.img")
        self.mount_point = os.path.join(scratch, "mnt-disk")
        self.device = None

    def tools(self):
        return [self.make[0], "losetup", "mount", "umount"]

    def start(self):
        with open(self.image, "wb") as f:
            f.truncate(self.size)
        made = subprocess.run(self.make + [self.image], capture_output=True, text=True)
        if made.returncode != 0:
            raise Unavailable(f"{self.make[0]} failed: {made.stderr.strip()[-300:]}")
        attached = subprocess.run(["losetup", "-f", "--show", self.image], capture_output=True,
                                  text=True)
        if attached.returncode != 0:
            raise Unavailable(f"no free loop device ({attached.stderr.strip()})")
        self.device = attached.stdout.strip()
        os.mkdir(self.mount_point)
        options = ["-o", ",".join(self.options)] if self.options else []
        mount = subprocess.run(["mount"] + options + [self.device, self.mount_point],
                               capture_output=True, text=True)
        if mount.returncode != 0:
            raise Unavailable(f"{self.name} did not mount: {mount.stderr.strip()}")

    def __exit__(self, *_):
        take_down(self.mount_point)
        if os.path.isdir(self.mount_point) and not mounted(self.mount_point):
            os.rmdir(self.mount_point)
        detach_loops(self.image)
        if os.path.exists(self.image):
            os.unlink(self.image)
        return False


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


SSHD_CONFIG = """ListenAddress 127.0.0.1
Port {port}
HostKey {folder}/host_key
AuthorizedKeysFile {folder}/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
PidFile none
Subsystem sftp internal-sftp
"""


class SshShare(Mount):
    """A folder served by an ssh server of our own on 127.0.0.1 with a key made here,
    mounted through sshfs while the context lasts."""

    name = "sshfs"

    def __init__(self, scratch):
        self.folder = os.path.join(scratch, "ssh")
        self.served = os.path.join(scratch, "served")
        self.mount_point = os.path.join(scratch, "mnt-share")
        self.server = None
        self.client = None

    @staticmethod
    def tools():
        return ["/usr/sbin/sshd", "sshfs", "ssh-keygen", "ssh", "umount"]

    def start(self):
        os.mkdir(self.folder, 0o700)
        os.mkdir(self.served)
        for key in ("host_key", "client_key"):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f",
                            os.path.join(self.folder, key)], check=True)
        shutil.copy(os.path.join(self.folder, "client_key.pub"),
                    os.path.join(self.folder, "authorized_keys"))
        port = free_port()
        config = os.path.join(self.folder, "sshd_config")
        with open(config, "w") as f:
            f.write(SSHD_CONFIG.format(port=port, folder=self.folder))
        # The privilege separation folder sshd insists on.
        os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        self.server = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", config],
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        until(lambda: listening(port) or self.server.poll() is not None, "sshd listening")
        if self.server.poll() is not None:
            raise Unavailable("sshd did not start")
        os.mkdir(self.mount_point)
        options = ",".join([f"IdentityFile={self.folder}/client_key", f"port={port}",
                            "StrictHostKeyChecking=no", "UserKnownHostsFile=/dev/null",
                            "LogLevel=ERROR"])
        self.client = subprocess.Popen(["sshfs", "-f", "-o", options,
                                        f"root@127.0.0.1:{self.served}", self.mount_point],
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        until(lambda: mounted(self.mount_point) or self.client.poll() is not None,
              "sshfs mounted")
        if not mounted(self.mount_point):
            raise Unavailable("sshfs did not mount")

    def __exit__(self, *_):
        take_down(self.mount_point)
        if os.path.isdir(self.mount_point) and not mounted(self.mount_point):
            os.rmdir(self.mount_point)
        for process in (self.client, self.server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=STOP_TIMEOUT)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for folder in (self.folder, self.served):
            shutil.rmtree(folder, ignore_errors=True)
        return False
