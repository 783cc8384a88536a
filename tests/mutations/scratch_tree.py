"""A scratch copy of a tree, built and tested apart from it: what the mutation
tools change, so that the tree itself is never touched."""

import os
import pathlib
import shutil
import subprocess

from contained_runs import contained_run


def copy_tree(top, scratch):
    """The tracked files of TOP as they stand, copied into SCRATCH/src; a file
    copied before is rewritten only when it differs, so the build stays warm."""
    source = scratch / "src"
    files = subprocess.run(["git", "ls-files", "-z"], cwd=top, check=True,
                           capture_output=True).stdout.decode().split("\0")
    for name in filter(None, files):
        origin = top / name
        if not origin.is_file():
            continue
        target = source / name
        target.parent.mkdir(parents=True, exist_ok=True)
        if not target.exists() or target.read_bytes() != origin.read_bytes():
            # A fresh time, so that the build sees a file an interrupted run left changed.
            shutil.copy(origin, target)
    tracked = {source / name for name in files if name}
    for path in source.rglob("*"):
        if path.is_file() and (source / "build") not in path.parents and path not in tracked:
            path.unlink()
    return source


def build(source, jobs, log):
    """Configures (once) and builds SOURCE/build; false when either fails."""
    build_dir = source / "build"
    # The compile commands name each source file's object files.
    configure = ["cmake", "-S", str(source), "-B", str(build_dir),
                 "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"]
    # Ninja rebuilds a mutant's few files fastest; a folder configured before keeps its generator.
    if not (build_dir / "CMakeCache.txt").exists() and shutil.which("ninja"):
        configure += ["-G", "Ninja"]
    for step in (configure, ["cmake", "--build", str(build_dir), "-j", str(jobs)]):
        if subprocess.run(step, stdout=log, stderr=subprocess.STDOUT).returncode != 0:
            return False
    return True


def first_failures(output):
    """The names of the failed tests in ctest's closing list."""
    names = []
    after = False
    for line in output.splitlines():
        if line.startswith("The following tests FAILED"):
            after = True
        elif after and " - " in line:
            names.append(line.split(" - ", 1)[1].split("  # GetParam")[0].strip())
    return names


def run_tests(source, jobs, timeout, labels=None, names=None, stop_on_failure=False):
    """Runs the tests of SOURCE/build, or those of the LABELS only, or those whose
    NAMES match a regular expression; whether all passed, and the names of those
    that failed."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    command = ["ctest", "--test-dir", str(source / "build"), "-j", str(jobs),
               "--timeout", str(timeout)]
    if labels:
        command += ["-L", "^(" + "|".join(labels) + ")$"]
    if names:
        command += ["-R", names]
    if labels or names:
        # A tier may hold none of the tests chosen.
        command.append("--no-tests=ignore")
    if stop_on_failure:
        command.append("--stop-on-failure")
    status, output = contained_run(command, env)
    return status == 0, first_failures(output)


def scratch_folder(path):
    folder = pathlib.Path(path)
    folder.mkdir(parents=True, exist_ok=True)
    return folder
