#!/usr/bin/env python3
"""Headless Chromium (Debian's) driven over the DevTools protocol through a
pipe, so that nothing beyond Python is needed; and the processor time its
processes spend."""
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

CHROMIUM = "/usr/bin/chromium"


def above_four(fd):
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return moved


class Browser:
    """Headless Chromium with one page, spoken to over --remote-debugging-pipe."""

    def __init__(self, width=800, height=600):
        self.profile = tempfile.mkdtemp(prefix="pexavine-chromium-")
        # Above fd 4, so that moving them onto 3 and 4 in the child always
        # makes new, inheritable descriptors.
        to_browser_read, self.to_browser = (above_four(fd) for fd in os.pipe())
        self.from_browser, from_browser_write = (above_four(fd) for fd in os.pipe())

        def child_pipes():
            # The protocol reads commands on fd 3 and writes replies on fd 4.
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        self.process = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--autoplay-policy=user-gesture-required",
             f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
             "--remote-debugging-pipe", "about:blank"],
            preexec_fn=child_pipes, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)

        self.next_id = 0
        self.replies = {}
        self.events = []
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(f"{domain}.enable", session=True)

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                break
            pending += chunk
            while b"\0" in pending:
                raw, pending = pending.split(b"\0", 1)
                message = json.loads(raw)
                with self.lock:
                    if "id" in message:
                        self.replies[message["id"]] = message
                    else:
                        self.events.append(message)
                    self.lock.notify_all()

    def call(self, method, session=False, timeout=60, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        with self.lock:
            while ident not in self.replies:
                if not self.lock.wait(max(0.0, deadline - time.time())):
                    raise TimeoutError(f"no reply to {method}")
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply["result"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", session=True, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise TimeoutError(f"timed out waiting for {what}")

    def navigate(self, url):
        self.call("Page.navigate", session=True, url=url)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", session=True, type=kind, x=x, y=y,
                      button="left", clickCount=1)

    def press_key(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", session=True, type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code)

    def tap(self, x, y):
        """A finger put down and lifted (with touch emulation on)."""
        self.call("Input.dispatchTouchEvent", session=True, type="touchStart",
                  touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", session=True, type="touchEnd", touchPoints=[])

    def swipe(self, x, y, dx, dy, steps=8):
        """A finger dragged from (x, y) by (dx, dy)."""
        self.call("Input.dispatchTouchEvent", session=True, type="touchStart",
                  touchPoints=[{"x": x, "y": y}])
        for step in range(1, steps + 1):
            self.call("Input.dispatchTouchEvent", session=True, type="touchMove",
                      touchPoints=[{"x": x + dx * step / steps, "y": y + dy * step / steps}])
        self.call("Input.dispatchTouchEvent", session=True, type="touchEnd", touchPoints=[])

    def emulate(self, width, height, phone=False, scale=1):
        """The page's viewport: a desktop window, or a phone (mobile viewport,
        a coarse touch pointer, held the way its shape says)."""
        metrics = dict(width=width, height=height, deviceScaleFactor=scale, mobile=phone)
        if phone:
            upright = height >= width
            metrics["screenOrientation"] = {"type": "portraitPrimary" if upright else "landscapePrimary",
                                            "angle": 0 if upright else 90}
        self.call("Emulation.setDeviceMetricsOverride", session=True, **metrics)
        self.call("Emulation.setTouchEmulationEnabled", session=True, enabled=phone,
                  maxTouchPoints=5 if phone else 1)

    def event_mark(self):
        """A mark in the protocol's events; events_since gives those after it."""
        with self.lock:
            return len(self.events)

    def events_since(self, mark, method):
        with self.lock:
            return [e.get("params", {}) for e in self.events[mark:] if e.get("method") == method]

    def problems(self, origin):
        """Console errors, uncaught exceptions and requests that left the server."""
        found = []
        with self.lock:
            events = list(self.events)
        for event in events:
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.exceptionThrown":
                found.append(f"exception: {params['exceptionDetails'].get('text')}")
            elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
                found.append(f"console error: {params.get('args')}")
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                found.append(f"log error: {params['entry'].get('text')} {params['entry'].get('url', '')}")
            elif method == "Network.requestWillBeSent":
                url = params["request"]["url"]
                if not (url.startswith(origin) or url.startswith("data:") or
                        url.startswith("blob:" + origin)):
                    found.append(f"request outside the served folder: {url}")
        return found

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def browser_processes(root):
    """The browser process and all its descendants: the page runs in one of
    them, the others stay idle while it renders."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
    found = [root]
    for pid in found:
        found.extend(child for child, parent in parents.items() if parent == pid)
    return found


def proportional_memory(pids):
    """Proportional set size of the processes in bytes: each shared page
    counted once over all that map it."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) * 1024
                        break
        except OSError:
            pass
    return total


def processor_seconds(pids):
    """User and system time of the processes, all their threads."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")
