#!/usr/bin/env python3
"""The README as a newcomer follows it: every command of its shell code
blocks, in order and as written, in a fresh clone of the checkout, on a
virtual display with a window manager, with a home folder of its own (the
compiler cache and the cross builds' sysroot are the machine's, so that
nothing is built twice). Fails when a command fails, or when a figure the
README gives (the video's size) is not what the command made.

How a command is run, where running it as written would not end or would
not suit a test (the table HOW below):
  scripts/play        ended by a key once its window shows, as a user would
  scripts/web         ended once it serves the page and its files
  scripts/test        not run: it is the suite this test is part of
  sudo ...            run as root without sudo (with `sudo -n` otherwise);
                      an installed package is removed again at the end, as
                      the README says
Everything else runs as written, to its end.

usage: readme_test.py SOURCE_DIR [--only REGEX]"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from checks import check, failures  # noqa: E402
from virtual_display import Display  # noqa: E402

# The longest any one command may take: a build from nothing on 2 cores.
COMMAND_TIMEOUT = 45 * 60


def readme_commands(readme):
    """The lines of the README's shell code blocks, in order."""
    commands, block = [], False
    for line in readme.splitlines():
        if line.startswith("```"):
            block = line.strip() == "```sh" if not block else False
            continue
        if block and line.strip() and not line.lstrip().startswith("#"):
            commands.append(line.strip())
    return commands


def readme_video_size(readme):
    """The video's size as the README gives it: "W × H MP4"."""
    found = re.search(r"(\d+) × (\d+) MP4", readme)
    return (int(found.group(1)), int(found.group(2))) if found else None


class Run:
    def __init__(self, clone, home, display):
        self.clone, self.home, self.display = clone, home, display
        cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        self.env = display.env({"HOME": home, "XDG_CACHE_HOME": cache})
        # A newcomer's shell, not the one that runs the suite.
        for name in ("CMAKE_C_COMPILER_LAUNCHER", "CMAKE_CXX_COMPILER_LAUNCHER", "CCACHE_BASEDIR"):
            self.env.pop(name, None)
        self.installed_package = False

    def start(self, command):
        return subprocess.Popen(["bash", "-c", command], cwd=self.clone, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, start_new_session=True)

    def to_end(self, command):
        process = self.start(command)
        try:
            out, _ = process.communicate(timeout=COMMAND_TIMEOUT)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, _ = process.communicate()
            return -1, out
        return process.returncode, out

    def ended_by_key(self, command):
        """Runs until the demo's window shows, then presses a key: the
        command's status once the demo has ended."""
        process = self.start(command)
        deadline = time.time() + COMMAND_TIMEOUT
        shown = False
        while time.time() < deadline and process.poll() is None:
            found = self.display.run(["xdotool", "search", "--onlyvisible", "--name", "^Pexavine$"])
            if found.returncode == 0 and found.stdout.strip():
                shown = True
                time.sleep(2)
                self.display.run(["xdotool", "key", "space"])
                break
            time.sleep(0.5)
        try:
            out, _ = process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, _ = process.communicate()
            return -1, out + "\n(did not end on a key)"
        if not shown:
            return (process.returncode or -1), out + "\n(no window showed)"
        return process.returncode, out

    def served(self, command):
        """Runs until it prints the address it serves, fetches the page and
        its files from there, then stops it."""
        process = self.start(command)
        out, address = [], None
        deadline = time.time() + COMMAND_TIMEOUT
        while time.time() < deadline:
            line = process.stdout.readline()
            if not line:
                break
            out.append(line)
            found = re.search(r"(http://127\.0\.0\.1:\d+/)", line)
            if found and "browser" in line:
                address = found.group(1)
                break
        status = 0
        if address:
            for name in ("index.html", "pexavine.js", "pexavine.wasm", "pexavine.dat", "music.mp3"):
                try:
                    with urllib.request.urlopen(address + name, timeout=30) as response:
                        body = response.read()
                    if not body:
                        raise OSError("empty")
                except OSError as error:
                    out.append(f"{address}{name}: {error}\n")
                    status = 1
        else:
            status = 1
            out.append("(never said where it serves)\n")
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGINT)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        return status, "".join(out)

    def as_root(self, command):
        words = command.split()
        if "apt" in words and "install" in words:
            self.installed_package = True
        rest = command[len("sudo "):]
        return self.to_end(rest if os.geteuid() == 0 else "sudo -n " + rest)

    def remove_package(self):
        if self.installed_package:
            self.as_root("sudo apt-get remove -y -q pexavine")


# A pattern a command starts with, and how it is run.
HOW = [
    (r"scripts/play\b", Run.ended_by_key),
    (r"scripts/web\b", Run.served),
    (r"scripts/test\b", None),
    (r"sudo ", Run.as_root),
    (r"", Run.to_end),
]


def video_size(path):
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height", "-of", "csv=p=0", path], capture_output=True, text=True)
    parts = probe.stdout.strip().split(",")
    return tuple(int(p) for p in parts) if probe.returncode == 0 and len(parts) == 2 else None


def check_figures(readme, home, ran):
    """The figures the README gives, against what its commands made."""
    stated = readme_video_size(readme)
    check(stated is not None, "the README states no video size")
    video = os.path.join(home, "pexavine.mp4")
    if any("pexavine-capture --format mp4" in c for c in ran):
        made = video_size(video) if os.path.isfile(video) else None
        check(made == stated, "the README's video is %r; the recipe made %r" % (stated, made))


def check_installed(run):
    """What `cmake --install build --prefix ~/.local` gives: a pexavine that
    plays from any directory."""
    launcher = os.path.join(run.home, ".local", "bin", "pexavine")
    if not os.path.exists(launcher):
        return
    status, out = run.ended_by_key(launcher)
    check(status == 0, "the installed pexavine did not play from the home folder (%d): %s" % (status, out[-1500:]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("--only", help="run only the README's commands matching this pattern")
    options = parser.parse_args()
    root = tempfile.mkdtemp(prefix="pexavine-readme-")
    display = Display(screen="1024x768x24", window_manager=True)
    run = None
    try:
        clone = os.path.join(root, "pexavine")
        subprocess.run(["git", "clone", "-q", options.source, clone], check=True)
        home = os.path.join(root, "home")
        os.mkdir(home)
        with open(os.path.join(clone, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        commands = readme_commands(readme)
        check(len(commands) > 0, "no commands found in the README")
        run = Run(clone, home, display)
        ran = []
        for command in commands:
            if options.only and not re.search(options.only, command):
                continue
            how = next(h for pattern, h in HOW if re.match(pattern, command))
            if how is None:
                print("not run (the suite this test is part of): %s" % command, flush=True)
                continue
            started = time.time()
            status, out = how(run, command)
            print("%6.1f s  status %d  %s" % (time.time() - started, status, command), flush=True)
            if not check(status == 0, "README command failed (%d): %s\n%s" % (status, command, out[-3000:])):
                break
            ran.append(command)
            if command.startswith("cmake --install"):
                check_installed(run)
        check_figures(readme, home, ran)
    finally:
        if run:
            run.remove_package()
        display.close()
        shutil.rmtree(root, ignore_errors=True)
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
