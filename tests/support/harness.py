"""Running the real setup-x86_64.exe under Wine, optionally with an X server for its windows."""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest


class Config:
    exe = None
    source = None
    artifacts = None


def parse_config():
    """Reads --exe, --source and --artifacts; the rest goes to unittest."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--artifacts", required=True)
    args, rest = parser.parse_known_args()
    Config.exe, Config.source, Config.artifacts = args.exe, args.source, args.artifacts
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

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env(), check=True,
                       capture_output=True, timeout=30)

    def key(self, window, keys):
        subprocess.run(["xdotool", "windowactivate", "--sync", window], env=self.env(), capture_output=True,
                       timeout=30)
        subprocess.run(["xdotool", "key", "--window", window, keys], env=self.env(), check=True,
                       capture_output=True, timeout=30)


def main():
    unittest.main(argv=parse_config(), verbosity=2)
