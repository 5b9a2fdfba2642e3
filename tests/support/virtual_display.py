"""A virtual X display for tests of the real demo binary."""

import os
import subprocess
import time


class Display:
    """An Xvfb server on a free display number, optionally with openbox."""

    def __init__(self, screen="240x320x24", window_manager=False):
        read_fd, write_fd = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-noreset", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd, "rb") as pipe:
            number = pipe.readline().decode().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.manager = None
        if window_manager:
            self.manager = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            self._wait_for_window_manager()

    def _wait_for_window_manager(self, timeout=20.0):
        """A window mapped while the manager is still starting may never be
        shown: wait until it announces itself on the root window."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
            if "window id" in found.stdout:
                time.sleep(0.5)
                return
            time.sleep(0.2)
        raise RuntimeError("the window manager did not start")

    def env(self, extra=None):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra or {})
        return env

    def run(self, args, text=True):
        return subprocess.run(args, env=self.env(), capture_output=True, text=text)

    def close(self):
        for process in (self.manager, self.server):
            if process:
                process.terminate()
                process.wait()
