"""The real setup-x86_64.exe walked by a person (xdotool under Xvfb) from a loopback mirror: every
page is photographed into build/win/artifacts/, and afterwards the root's files, the installed
database, the file lists, the shortcuts (read back through the shell-link object), the batch file
and "setup.rc" are checked."""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, Lines, ended, literal, wine_run, windows_path  # noqa: E402
from loopback_peers import MirrorServer  # noqa: E402
from mkmirror_tool import SigningKey, mkmirror  # noqa: E402

TERMINAL = "Zelvan64 Terminal"


def build_dir():
    return os.path.dirname(Config.artifacts)


def prefix():
    return os.path.join(build_dir(), "wineprefix-attended")


def screenshot(x, name):
    # The page is shown before it has painted everything.
    time.sleep(1)
    x.screenshot(os.path.join(Config.artifacts, "walk-%s.png" % name))


def packages():
    fail = {"etc/postinstall/bar.sh": "echo the script of bar fails\nexit 3\n"}
    return [
        {"name": "foo", "category": "Utils", "versions": {"curr": {"version": "1.0-1", "files": {
            "usr/share/doc/foo/README": "foo 1.0-1\n"}}}},
        {"name": "bar", "category": "Utils", "requires": ["foo"], "versions": {"curr": {"version": "2.0-1", "files": dict(
            fail, **{"usr/share/doc/bar/README": "bar 2.0-1\n"})}}},
    ]


def shortcuts(x, remove=False):
    """{place: fields} of the terminal shortcuts in the prefix, read through the shell-link object;
    remove: take them away (a fresh prefix's state)."""
    reader = os.path.join(build_dir(), "tests", "gui", "link_reader.exe")
    env = dict(x.env(), ZELVAN_WINEPREFIX=prefix())
    out = subprocess.run([wine_run(), reader] + (["--remove"] if remove else []), env=env, capture_output=True,
                         text=True, timeout=120, stdin=subprocess.DEVNULL).stdout
    return {m.group(1): m.group(3) for m in re.finditer(r"^(\S+) (.*\\%s\.lnk): (.*)$" % re.escape(TERMINAL), out, re.M)}


# The pages up to the install, by caption, with the name of each one's photograph.
WALK = [
    ("Zelvan Setup", "00-splash"),
    ("Zelvan Setup - Choose Installation Type", "01-source"),
    ("Zelvan Setup - Choose Installation Directory", "02-root"),
    ("Zelvan Setup - Select Local Package Directory", "03-local-dir"),
    ("Zelvan Setup - Select Connection Type", "04-connection"),
    ("Zelvan Setup - Choose Download Site(s)", "05-sites"),
    ("Zelvan Setup - Select Packages", "06-chooser"),
    ("Zelvan Setup - Resolving Dependencies", "07-dependencies"),
]


class AttendedWalk(unittest.TestCase):
    def world(self, described):
        """A served, signed mirror of the packages, and a root and cache in a scratch directory."""
        base = tempfile.mkdtemp(prefix="walk-")
        self.addCleanup(shutil.rmtree, base, True)
        key = SigningKey("zw-")
        self.addCleanup(key.remove)
        mirror = os.path.join(base, "mirror")
        mkmirror.build({"packages": described}, out=mirror, home=key.home, digest_algo="SHA256", timestamp=1700000000)
        shutil.copy(key.public_file, os.path.join(mirror, "mirror.gpg"))
        server = MirrorServer(mirror)
        self.addCleanup(server.stop)
        root = os.path.join(base, "root")
        cache = os.path.join(base, "cache")
        # The environment's shell runs the scripts: the tests' stand-in, which follows "exit N".
        os.makedirs(cache)
        os.makedirs(os.path.join(root, "bin"))
        shutil.copy(os.path.join(build_dir(), "tests", "install", "standins", "bash.exe"), os.path.join(root, "bin"))
        return base, server, root, cache

    def start(self, x, base, server, root, cache, wanted):
        """The program, attended, on the root; returns (process, Lines)."""
        env = dict(x.env(), ZELVAN_WINEPREFIX=prefix())
        # There is no window manager: Wine places and sizes the program's windows itself, so
        # that the sheet grows for the chooser as it does on Windows.
        subprocess.run([wine_run(), "reg", "add", r"HKCU\Software\Wine\AppDefaults\setup-x86_64.exe\X11 Driver",
                        "/v", "Managed", "/d", "N", "/f"], env=env, check=True, capture_output=True, timeout=120,
                       stdin=subprocess.DEVNULL)
        process = subprocess.Popen(
            [wine_run(), Config.exe, "-B", "-O", "-s", server.url(), "-K", server.url("mirror.gpg"),
             "-R", windows_path(root), "-l", windows_path(cache), "-P", wanted],
            cwd=base, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
            text=True)
        return process, Lines(process)

    def test_the_whole_walk_installs_and_finishes(self):
        base, server, root, cache = self.world(packages())
        with harness.XServer() as x:
            # Shortcuts of an earlier walk would make the last page leave its boxes unchecked.
            shortcuts(x, remove=True)
            process, lines = self.start(x, base, server, root, cache, "bar")
            with ended(process, timeout=300):
                for caption, name in WALK:
                    sheet = x.wait_for_window(literal(caption), timeout=180)
                    screenshot(x, name)
                    x.key(sheet, "alt+n")
                sheet = x.wait_for_window(literal("Zelvan Setup - Running postinstall scripts"), timeout=300)
                screenshot(x, "08-postinstall-results")
                x.key(sheet, "alt+n")
                sheet = x.wait_for_window(literal("Zelvan Setup - Installation Status and Create Icons"), timeout=120)
                screenshot(x, "09-last")
                x.key(sheet, "Return")
                seen = lines.rest(300)
                process.wait(timeout=120)
            # A failed post-install script is reported on its page; the installation itself is complete.
            self.assertEqual(process.returncode, 0, seen[-20:])
            self.assertIn("Wizard page 222 shown", seen)
            self.assertIn("abnormal exit: exit code=3", seen)
            links = shortcuts(x)

        def read(*path):
            with open(os.path.join(root, *path)) as f:
                return f.read()

        database = read("etc", "setup", "installed.db")
        self.assertIn("foo foo-1.0-1.tar.bz2 0\n", database)
        self.assertIn("bar bar-2.0-1.tar.bz2 0\n", database)
        with gzip.open(os.path.join(root, "etc", "setup", "bar.lst.gz"), "rt") as f:
            self.assertIn("usr/share/doc/bar/README", f.read().split())
        self.assertEqual(read("usr", "share", "doc", "foo", "README"), "foo 1.0-1\n")
        self.assertTrue(os.path.exists(os.path.join(root, "etc", "postinstall", "bar.sh")), "a failed script stays")
        self.assertIn('chdir "%s\\bin"' % windows_path(root), read("Zelvan.bat"))
        # Under Wine the user is an administrator: the installation is for all users.
        made = sorted(place for place, state in links.items() if state != "missing")
        self.assertEqual(made, ["all-desktop", "all-programs"], links)
        for place in made:
            self.assertIn("target=%s\\bin\\mintty" % windows_path(root), links[place])
        settings = read("etc", "setup", "setup.rc")
        self.assertIn("last-mirror", settings)
        self.assertIn(server.url(), settings)
        self.assertIn("last-action", settings)

    def test_cancel_ends_a_script_that_hangs_at_once(self):
        hangs = {"name": "hangs", "category": "Utils", "requires": ["foo"], "versions": {"curr": {
            "version": "1.0-1", "files": {"etc/postinstall/hangs.sh": "sleep 200\n",
                                          "usr/share/doc/hangs/README": "hangs 1.0-1\n"}}}}
        base, server, root, cache = self.world(packages()[:1] + [hangs])
        with harness.XServer() as x:
            process, lines = self.start(x, base, server, root, cache, "hangs")
            with ended(process, timeout=300):
                for caption, _ in WALK:
                    sheet = x.wait_for_window(literal(caption), timeout=180)
                    x.key(sheet, "alt+n")
                lines.wait_for(lambda line: line.startswith("running: ") and "hangs.sh" in line, 300)
                # The progress page's title carries its percentage.
                sheet = x.wait_for_window(r"[0-9]+% - Zelvan Setup", timeout=60)
                x.key(sheet, "Escape")
                x.key(x.wait_for_window(literal("Exit Zelvan Setup?"), timeout=60), "alt+y")
                cancelled = time.monotonic()
                seen = lines.rest(120)
                process.wait(timeout=60)
            # Ended at once, not when the script would have ended; it stays for the next run.
            self.assertLess(time.monotonic() - cancelled, 30)
            self.assertTrue(any(line.startswith("ending the command, as setup was cancelled: ") for line in seen),
                            seen[-20:])
        self.assertTrue(os.path.exists(os.path.join(root, "etc", "postinstall", "hangs.sh")))


if __name__ == "__main__":
    unittest.main(argv=harness.parse_config(), verbosity=2)
