"""The real setup-x86_64.exe walked by a person (xdotool under Xvfb) from a loopback mirror: every
page is photographed into build/win/artifacts/, and afterwards the root's files, the installed
database, the file lists, the shortcuts (read back through the shell-link object), the batch file
and "setup.rc" are checked."""

import gzip
import os
import random
import re
import shutil
import string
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


OPENING_PAGES = ["Zelvan Setup", "Zelvan Setup - Choose Installation Type", "Zelvan Setup - Choose Installation Directory",
                 "Zelvan Setup - Select Local Package Directory", "Zelvan Setup - Select Connection Type",
                 "Zelvan Setup - Choose Download Site(s)"]


class Walk:
    """A person's run of the real program on a mirror of its own: the scratch directories, the
    signed mirror served on 127.0.0.1 (server keywords as MirrorServer takes them), the program
    with its output read line by line."""

    def __init__(self, case, x, packages, chosen, **server):
        self.x = x
        self.base = tempfile.mkdtemp(prefix="walk-")
        case.addCleanup(shutil.rmtree, self.base, True)
        key = SigningKey("zw-")
        case.addCleanup(key.remove)
        mirror = os.path.join(self.base, "mirror")
        mkmirror.build({"packages": packages}, out=mirror, home=key.home, digest_algo="SHA256", timestamp=1700000000)
        shutil.copy(key.public_file, os.path.join(mirror, "mirror.gpg"))
        self.server = MirrorServer(mirror, **server)
        case.addCleanup(self.server.stop)
        self.root = os.path.join(self.base, "root")
        self.cache = os.path.join(self.base, "cache")
        os.makedirs(self.cache)
        os.makedirs(os.path.join(self.root, "bin"))
        shutil.copy(os.path.join(build_dir(), "tests", "install", "standins", "bash.exe"), os.path.join(self.root, "bin"))
        env = dict(x.env(), ZELVAN_WINEPREFIX=prefix())
        self.process = subprocess.Popen(
            [wine_run(), Config.exe, "-B", "-O", "-s", self.server.url(), "-K", self.server.url("mirror.gpg"),
             "-R", windows_path(self.root), "-l", windows_path(self.cache), "-P", chosen],
            cwd=self.base, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
            text=True)
        self.lines = Lines(self.process)

    def next_through(self, captions, timeout=180):
        for caption in captions:
            self.x.key(self.x.wait_for_window(literal(caption), timeout=timeout), "alt+n")

    def wait_until_sent(self, count, timeout=30):
        """Until the trickling server has sent count bytes, or the timeout has passed."""
        deadline = time.monotonic() + timeout
        while self.server.sent < count and time.monotonic() < deadline:
            time.sleep(0.2)

    def cancel(self):
        """Cancel on the progress page (its title is the percentage), then Yes; the time of Yes."""
        self.x.key(self.x.wait_for_window(r"[0-9]+% - Zelvan Setup"), "Escape")
        self.x.key(self.x.wait_for_window(literal("Exit Zelvan Setup?")), "y")
        return time.monotonic()


class AttendedWalk(unittest.TestCase):
    def test_the_whole_walk_installs_and_finishes(self):
        base = tempfile.mkdtemp(prefix="walk-")
        self.addCleanup(shutil.rmtree, base, True)
        key = SigningKey("zw-")
        self.addCleanup(key.remove)
        mirror = os.path.join(base, "mirror")
        mkmirror.build({"packages": packages()}, out=mirror, home=key.home, digest_algo="SHA256", timestamp=1700000000)
        shutil.copy(key.public_file, os.path.join(mirror, "mirror.gpg"))
        server = MirrorServer(mirror)
        self.addCleanup(server.stop)
        root = os.path.join(base, "root")
        cache = os.path.join(base, "cache")
        # The environment's shell runs the scripts: the tests' stand-in, which follows "exit N".
        os.makedirs(cache)
        os.makedirs(os.path.join(root, "bin"))
        shutil.copy(os.path.join(build_dir(), "tests", "install", "standins", "bash.exe"), os.path.join(root, "bin"))

        with harness.XServer() as x:
            # Shortcuts of an earlier walk would make the last page leave its boxes unchecked.
            shortcuts(x, remove=True)
            env = dict(x.env(), ZELVAN_WINEPREFIX=prefix())
            # There is no window manager: Wine places and sizes the program's windows itself, so
            # that the sheet grows for the chooser as it does on Windows.
            subprocess.run([wine_run(), "reg", "add", r"HKCU\Software\Wine\AppDefaults\setup-x86_64.exe\X11 Driver",
                            "/v", "Managed", "/d", "N", "/f"], env=env, check=True, capture_output=True, timeout=120,
                           stdin=subprocess.DEVNULL)
            process = subprocess.Popen(
                [wine_run(), Config.exe, "-B", "-O", "-s", server.url(), "-K", server.url("mirror.gpg"),
                 "-R", windows_path(root), "-l", windows_path(cache), "-P", "bar"],
                cwd=base, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                text=True)
            lines = Lines(process)
            walk = [
                ("Zelvan Setup", "00-splash"),
                ("Zelvan Setup - Choose Installation Type", "01-source"),
                ("Zelvan Setup - Choose Installation Directory", "02-root"),
                ("Zelvan Setup - Select Local Package Directory", "03-local-dir"),
                ("Zelvan Setup - Select Connection Type", "04-connection"),
                ("Zelvan Setup - Choose Download Site(s)", "05-sites"),
                ("Zelvan Setup - Select Packages", "06-chooser"),
                ("Zelvan Setup - Resolving Dependencies", "07-dependencies"),
            ]
            with ended(process, timeout=300):
                for caption, name in walk:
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


class CancelAndBack(unittest.TestCase):
    def test_cancel_while_an_archive_downloads_stops_it_and_closes(self):
        # 2 MiB sent 16 KiB every 0.2 s: half a minute, were it all fetched.
        big = {"name": "big", "category": "Utils", "versions": {"curr": {"version": "1.0-1", "compression": "tar",
                                                                           "files": {"usr/share/big": "b" * (2 << 20)}}}}
        later = {"name": "later", "category": "Utils", "versions": {"curr": {"version": "1.0-1", "files": {
            "usr/share/doc/later/README": "later\n"}}}}
        with harness.XServer() as x:
            walk = Walk(self, x, [big, later], "big,later", trickle=("big-1.0-1.tar", 16 << 10))
            with ended(walk.process, timeout=120):
                walk.next_through(OPENING_PAGES + ["Zelvan Setup - Select Packages"])
                walk.lines.wait_for(lambda l: "big-1.0-1.tar" in l and "get_url_to_file" in l, timeout=120)
                walk.wait_until_sent(64 << 10)
                said_yes = walk.cancel()
                walk.process.wait(timeout=60)
                took = time.monotonic() - said_yes
                seen = walk.lines.rest(30)
        self.assertLess(took, 10, seen[-10:])
        self.assertLess(walk.server.sent, 2 << 20)
        # Fetched beside big (several downloads run at once) or not at all, but never again after the
        # cancel.
        self.assertLessEqual(len(walk.server.asked("later-1.0-1.tar.xz")), 1)
        self.assertTrue(any(l.endswith("stopped: cancelled") for l in seen), seen[-10:])
        self.assertIn("Download stopped at the user's request", seen)
        left = [os.path.join(d, f) for d, _, files in os.walk(walk.cache) for f in files if "big" in f]
        self.assertEqual(left, [], "neither the partial file nor a copy of it stays")
        self.assertFalse(os.path.exists(os.path.join(walk.root, "usr", "share", "big")))

    def test_cancel_while_the_catalogue_loads_closes_without_a_box(self):
        # A catalogue of some 45 KiB sent 256 bytes every 0.2 s: more than half a minute.
        words = random.Random(7)
        described = {"name": "described", "category": "Doc", "ldesc": "".join(
            words.choice(string.ascii_letters) for _ in range(60000)),
            "versions": {"curr": {"version": "1.0-1", "files": {"usr/share/doc/described/README": "d\n"}}}}
        with harness.XServer() as x:
            walk = Walk(self, x, packages() + [described], "bar", trickle=("setup.bz2", 256))
            with ended(walk.process, timeout=120):
                walk.next_through(OPENING_PAGES)
                walk.lines.wait_for(lambda l: "setup.bz2" in l, timeout=120)
                walk.wait_until_sent(1 << 10)
                said_yes = walk.cancel()
                walk.process.wait(timeout=60)
                took = time.monotonic() - said_yes
                seen = walk.lines.rest(30)
        self.assertLess(took, 10, seen[-10:])
        self.assertEqual(walk.server.asked("setup.ini"), [])
        self.assertFalse(any(l.startswith("mbox") and "Unable to get" in l for l in seen), seen[-10:])
        self.assertNotIn("Wizard page 213 shown", seen)

    def test_back_after_the_install_finds_nothing_pending(self):
        with harness.XServer() as x:
            walk = Walk(self, x, packages(), "bar")
            with ended(walk.process, timeout=300):
                walk.next_through(OPENING_PAGES + ["Zelvan Setup - Select Packages", "Zelvan Setup - Resolving Dependencies"])
                # bar's script fails: the results page, and Back from it to the chooser.
                walk.lines.wait_for(lambda l: l == "Wizard page 222 shown", timeout=300)
                results = x.wait_for_window(literal("Zelvan Setup - Running postinstall scripts"))
                screenshot(x, "back-results")
                x.key(results, "alt+b")
                walk.lines.wait_for(lambda l: l == "Wizard page 213 shown", timeout=120)
                screenshot(x, "back-chooser-after-install")
                walk.next_through(["Zelvan Setup - Select Packages"])
                # Nothing to fetch or install; the failed script, kept, is tried again as by any
                # later run, and fails again.
                walk.lines.wait_for(lambda l: l == "Wizard page 222 shown", timeout=300)
                walk.next_through(["Zelvan Setup - Running postinstall scripts"])
                walk.lines.wait_for(lambda l: l == "Wizard page 219 shown", timeout=120)
                x.key(x.wait_for_window(literal("Zelvan Setup - Installation Status and Create Icons")), "Return")
                seen = walk.lines.rest(300)
                walk.process.wait(timeout=120)
        self.assertEqual(walk.process.returncode, 0, seen[-20:])
        # Each package extracted once, nothing removed: the second pass had no work queued.
        self.assertEqual(sum(1 for l in seen if l.startswith("Extracting from")), 2, seen)
        self.assertEqual([l for l in seen if l.startswith("Uninstalling")], [])
        with open(os.path.join(walk.root, "etc", "setup", "installed.db")) as f:
            database = f.read()
        self.assertIn("bar bar-2.0-1.tar.bz2 0\n", database)

    def test_cancel_ends_a_post_install_script_that_hangs_at_once(self):
        hangs = {"name": "hangs", "category": "Utils", "requires": ["foo"], "versions": {"curr": {
            "version": "1.0-1", "files": {"etc/postinstall/hangs.sh": "sleep 200\n",
                                          "usr/share/doc/hangs/README": "hangs 1.0-1\n"}}}}
        with harness.XServer() as x:
            walk = Walk(self, x, packages()[:1] + [hangs], "hangs")
            with ended(walk.process, timeout=300):
                walk.next_through(OPENING_PAGES + ["Zelvan Setup - Select Packages",
                                                   "Zelvan Setup - Resolving Dependencies"])
                walk.lines.wait_for(lambda l: l.startswith("running: ") and "hangs.sh" in l, timeout=300)
                said_yes = walk.cancel()
                walk.process.wait(timeout=60)
                took = time.monotonic() - said_yes
                seen = walk.lines.rest(30)
        # Ended at once, not when the script would have ended; it stays for the next run.
        self.assertLess(took, 10, seen[-10:])
        self.assertTrue(any(l.startswith("ending the command, as setup was cancelled: ") for l in seen), seen[-10:])
        self.assertTrue(os.path.exists(os.path.join(walk.root, "etc", "postinstall", "hangs.sh")))


if __name__ == "__main__":
    unittest.main(argv=harness.parse_config(), verbosity=2)
