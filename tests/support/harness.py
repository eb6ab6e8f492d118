"""Running the real setup-x86_64.exe under Wine, optionally with an X server for its windows."""

import argparse
import contextlib
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest


class Config:
    exe = None
    source = None
    artifacts = None
    host = None


def parse_config():
    """Reads --exe (absent for a host's own tests), --source and --artifacts; the rest goes to
    unittest."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--exe")
    parser.add_argument("--source", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--host")
    args, rest = parser.parse_known_args()
    Config.exe = os.path.abspath(args.exe) if args.exe else None
    Config.source, Config.artifacts = (os.path.abspath(p) for p in (args.source, args.artifacts))
    Config.host = os.path.abspath(args.host) if args.host else None
    os.makedirs(Config.artifacts, exist_ok=True)
    return [sys.argv[0]] + rest


def wine_run():
    return os.path.join(Config.source, "scripts", "wine-run")


def windows_path(path):
    """The Windows form of a Linux path: drive Z: is the Linux root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_setup(args, cwd, display=None, timeout=120, wait=True):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    if display:
        # Wine's desktop process keeps the display of the process that started it, so runs with
        # windows get a prefix of their own, never shared with runs started without a display.
        env["DISPLAY"] = display
        env["ZELVAN_WINEPREFIX"] = os.path.join(os.path.dirname(Config.artifacts), "wineprefix-display")
    command = [wine_run(), Config.exe] + list(args)
    if not wait:
        return subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                stdin=subprocess.DEVNULL, text=True)
    return subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout,
                          stdin=subprocess.DEVNULL)


def literal(text):
    """text as a regular expression for xdotool's window search, matching only itself."""
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", text)


@contextlib.contextmanager
def scratch_dir(name):
    path = tempfile.mkdtemp(prefix=name + "-")
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


class XServer:
    """A private Xvfb on a display number it picks itself."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def wait_for_window(self, name, timeout=60):
        """The id of the first visible window whose title is exactly name."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name],
                                   env=self.env(), capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.3)
        raise AssertionError("no window named %r appeared" % name)

    def wait_for_no_window(self, name, timeout=60):
        """Returns once no visible window's title is exactly name."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name],
                                   env=self.env(), capture_output=True, text=True)
            if not found.stdout.split():
                return
            time.sleep(0.3)
        raise AssertionError("the window named %r stayed" % name)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env(), check=True,
                       capture_output=True, timeout=30)

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env(), check=True, capture_output=True,
                              text=True, timeout=30).stdout

    def focus(self, window):
        """There is no window manager, so windows are focused, never activated."""
        self.xdotool("windowfocus", "--sync", window)

    def key(self, window, keys):
        """Real key strokes (through the XTEST extension) to the window, focused first."""
        self.focus(window)
        # Wine takes the focus change in after the X server reports it done.
        time.sleep(0.5)
        self.xdotool("key", keys)

    def window_size(self, window):
        """(width, height) of the window as the X server has it."""
        fields = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(fields["WIDTH"]), int(fields["HEIGHT"])

    def resize(self, window, width, height):
        self.xdotool("windowsize", window, str(width), str(height))


class Lines:
    """A running program's standard output, line by line, as it comes."""

    def __init__(self, process):
        self.seen = []
        self._queue = queue.Queue()
        self._thread = threading.Thread(target=self._read, args=(process.stdout,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for line in stream:
            self._queue.put(line.rstrip("\n"))
        self._queue.put(None)

    def wait_for(self, predicate, timeout=60):
        """The first line from now on for which predicate holds; fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no such line within %s s; last lines: %r" % (timeout, self.seen[-10:]))
            try:
                line = self._queue.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise AssertionError("the program ended first; last lines: %r" % self.seen[-10:])
            self.seen.append(line)
            if predicate(line):
                return line

    def rest(self, timeout=60):
        """Every remaining line, once the program has closed its output."""
        self._thread.join(timeout)
        if self._thread.is_alive():
            raise AssertionError("the program did not end within %s s" % timeout)
        while not self._queue.empty():
            line = self._queue.get()
            if line is not None:
                self.seen.append(line)
        return self.seen


def run_host(args, cwd, display, prefix=None):
    """The wizard host, started with its output read line by line; see wizard_host_win32.cc.
    prefix: a Wine prefix of the test's own instead of the one shared by runs with a display."""
    env = dict(os.environ)
    env["DISPLAY"] = display
    env["ZELVAN_WINEPREFIX"] = prefix or os.path.join(os.path.dirname(Config.artifacts), "wineprefix-display")
    process = subprocess.Popen([wine_run(), Config.host] + list(args), cwd=cwd, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, text=True)
    return process, Lines(process)


@contextlib.contextmanager
def ended(process, timeout=120):
    """Makes sure the process is gone when the block is left, however it is left."""
    try:
        yield process
    finally:
        if process.poll() is None:
            process.kill()
        process.wait(timeout=timeout)
        if process.stdout:
            process.stdout.close()


def main():
    unittest.main(argv=parse_config(), verbosity=2)
