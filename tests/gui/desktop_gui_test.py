"""The last page under Xvfb through the wizard host: its boxes and texts, and what Finish writes:
the icon files and the batch file in the root, and the terminal shortcuts in the shell folders of
a Wine prefix of this test's own, read back through the shell-link object by link_reader."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, ended, literal, run_host, scratch_dir  # noqa: E402

SITE = ["--site", "http://mirror.test/zelvan"]
TITLE = "Zelvan64 Terminal"
CAPTION = "Zelvan Setup - Installation Status and Create Icons"


def prefix():
    return os.path.join(os.path.dirname(Config.artifacts), "wineprefix-desktop")


def build_file(name):
    """A file the build drew: the icons are those of the build tree's resources."""
    with open(os.path.join(os.path.dirname(Config.artifacts), "res", name), "rb") as f:
        return f.read()


def shortcuts(display, remove=False):
    """{place: fields or None} for the four places a shortcut may go, read under Wine."""
    env = dict(os.environ, DISPLAY=display, ZELVAN_WINEPREFIX=prefix())
    reader = os.path.join(os.path.dirname(Config.host), "link_reader.exe")
    out = subprocess.run([harness.wine_run(), reader] + (["--remove"] if remove else []), env=env,
                         capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL).stdout
    found = {}
    for line in out.splitlines():
        m = re.match(r"(\S+) (.*\\%s\.lnk): (.*)$" % re.escape(TITLE), line)
        if m:
            state = m.group(3)
            found[m.group(1)] = None if state == "missing" else dict(
                field.split("=", 1) for field in state.split(" | "))
    return found


def made(found):
    return sorted(place for place, fields in found.items() if fields)


def last_page(lines):
    """The last report of the last page: its texts and boxes."""
    reports = [l for l in lines if l.startswith("last page: ")]
    assert reports, lines[-10:]
    m = re.match(r'last page: title "(.*)" subtitle "(.*)" status "(.*)" desktop (.*), start menu (.*)$',
                 reports[-1])
    return dict(zip(("title", "subtitle", "status", "desktop", "start menu"), m.groups()))


class Run:
    """One run of the wizard host in a scratch directory whose root directory exists."""

    def __init__(self, x, cwd, root_name="root"):
        self.x, self.cwd = x, cwd
        self.root = os.path.join(cwd, root_name)
        os.makedirs(os.path.join(self.root, "bin"), exist_ok=True)

    def windows_root(self):
        return harness.windows_path(self.root)

    def unattended(self, args, timeout=120):
        process, lines = run_host(["--mode", "1", "--report-last-page"] + SITE + args, self.cwd, self.x.display,
                                  prefix())
        with ended(process):
            seen = lines.rest(timeout)
        return process.returncode, seen

    def read(self, name):
        path = os.path.join(self.root, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()


class LastPage(unittest.TestCase):
    def expected_link(self, run):
        root = run.windows_root()
        return {"target": root + "\\bin\\mintty", "arguments": "-i /Zelvan-Terminal.ico -", "directory": "",
                "icon": root + "\\Zelvan-Terminal.ico,0"}

    def check_root_files(self, run):
        self.assertEqual(run.read("Zelvan.ico"), build_file("setup.ico"))
        self.assertEqual(run.read("Zelvan-Terminal.ico"), build_file("terminal.ico"))
        root = run.windows_root()
        self.assertEqual(run.read("Zelvan.bat").decode(),
                         '@echo off\r\n\r\n%s\r\nchdir "%s\\bin"\r\n\r\nbash --login -i\r\n' % (root[:2], root))

    def test_unattended_finish_makes_what_the_defaults_choose(self):
        cases = [
            # Under Wine the user is an administrator: the shortcuts are all users'.
            ("defaults, own shell-link object", [], ["all-desktop", "all-programs"], "checked", "checked"),
            ("defaults, the wizard run's object", ["--shell-link"], ["all-desktop", "all-programs"], "checked",
             "checked"),
            ("just me", ["--just-me"], ["user-desktop", "user-programs"], "checked", "checked"),
            ("no-startmenu", ["--", "-N"], ["all-desktop"], "checked", "unchecked"),
            ("no-desktop", ["--", "-d"], ["all-programs"], "unchecked", "checked"),
            ("no-shortcuts", ["--", "-n"], [], "unchecked", "unchecked"),
        ]
        with harness.XServer() as x:
            for name, args, places, desktop, start_menu in cases:
                with self.subTest(name), scratch_dir("desktop") as cwd:
                    shortcuts(x.display, remove=True)
                    run = Run(x, cwd)
                    code, seen = run.unattended(args)
                    self.assertEqual(code, 0, seen[-10:])
                    page = last_page(seen)
                    self.assertEqual((page["desktop"], page["start menu"]), (desktop, start_menu))
                    self.assertEqual(page["status"], "Zelvan installation completed successfully.")
                    found = shortcuts(x.display)
                    self.assertEqual(made(found), places)
                    for place in places:
                        self.assertEqual(found[place], self.expected_link(run), place)
                    self.check_root_files(run)
            shortcuts(x.display, remove=True)

    def test_the_batch_file_starts_the_shell_in_a_root_outside_ascii_or_with_awkward_characters(self):
        with harness.XServer() as x:
            for name in ("Zelv\u00e4n", "a&b%c%"):
                with self.subTest(name), scratch_dir("batch") as cwd:
                    run = Run(x, cwd, name)
                    code, seen = run.unattended(["--", "-R", run.windows_root(), "-n"])
                    self.assertEqual(code, 0, seen[-10:])
                    # The shell stand-in takes "-i" for its script, found in the current directory.
                    shutil.copy(os.path.join(os.path.dirname(Config.artifacts), "tests", "install", "standins",
                                             "bash.exe"), os.path.join(run.root, "bin"))
                    with open(os.path.join(run.root, "bin", "-i"), "w") as f:
                        f.write("echo bash-started-in-bin\nexit 7\n")
                    # cmd.exe in a console of its own (a terminal), as a person starts the file.
                    command = shlex.join([harness.wine_run(), "cmd", "/c", "Zelvan.bat"])
                    result = subprocess.run(["script", "-qec", command, "/dev/null"], cwd=run.root,
                                            env=dict(os.environ, DISPLAY=x.display, ZELVAN_WINEPREFIX=prefix()),
                                            capture_output=True, timeout=120, stdin=subprocess.DEVNULL)
                    # The console's own cursor sequences come between the characters.
                    out = re.sub(r"\x1b\[[?0-9;]*[A-Za-z]", "", result.stdout.decode(errors="replace"))
                    self.assertIn("bash-started-in-bin", out)
                    self.assertEqual(result.returncode, 7, out)

    def test_a_later_run_keeps_the_shortcuts_and_the_batch_file(self):
        with harness.XServer() as x, scratch_dir("desktop") as cwd:
            shortcuts(x.display, remove=True)
            run = Run(x, cwd)
            self.assertEqual(run.unattended([])[0], 0)
            first = shortcuts(x.display)
            self.assertEqual(made(first), ["all-desktop", "all-programs"])
            with open(os.path.join(run.root, "Zelvan.bat"), "wb") as f:
                f.write(b"the user's own\r\n")
            # An icon of at most 7022 bytes is an old one and is replaced; a larger one stays.
            with open(os.path.join(run.root, "Zelvan.ico"), "wb") as f:
                f.write(b"i" * 7022)
            with open(os.path.join(run.root, "Zelvan-Terminal.ico"), "wb") as f:
                f.write(b"t" * 7023)
            code, seen = run.unattended([])
            self.assertEqual(code, 0)
            page = last_page(seen)
            self.assertEqual((page["desktop"], page["start menu"]), ("unchecked", "unchecked"))
            self.assertEqual(shortcuts(x.display), first)
            self.assertEqual(run.read("Zelvan.bat"), b"the user's own\r\n")
            self.assertEqual(run.read("Zelvan.ico"), build_file("setup.ico"))
            self.assertEqual(run.read("Zelvan-Terminal.ico"), b"t" * 7023)
            shortcuts(x.display, remove=True)

    def test_download_only_reports_and_writes_nothing(self):
        with harness.XServer() as x, scratch_dir("desktop") as cwd:
            shortcuts(x.display, remove=True)
            run = Run(x, cwd)
            code, seen = run.unattended(["--source", "download"])
            self.assertEqual(code, 0, seen[-10:])
            page = last_page(seen)
            self.assertEqual(page["title"], "Installation complete")
            self.assertEqual(page["subtitle"], "Shows installation status in download-only mode.")
            self.assertEqual((page["desktop"], page["start menu"]), ("unchecked disabled", "unchecked disabled"))
            self.assertEqual(sorted(os.listdir(run.root)), ["bin"])
            self.assertEqual(made(shortcuts(x.display)), [])

    def test_an_incomplete_install_names_the_log_and_ends_with_status_1(self):
        with harness.XServer() as x, scratch_dir("desktop") as cwd:
            shortcuts(x.display, remove=True)
            run = Run(x, cwd)
            code, seen = run.unattended(["--install-errors"])
            self.assertEqual(code, 1, seen[-10:])
            # By now the logs have moved under the root.
            log = harness.windows_path(os.path.join(run.root, "var", "log", "setup.log.full"))
            self.assertEqual(last_page(seen)["status"], "Installation incomplete.  Check %s for details" % log)
            self.assertIn("wizard ended", seen)
            # The shortcuts are made all the same: what was installed can be used.
            self.assertEqual(made(shortcuts(x.display)), ["all-desktop", "all-programs"])
            shortcuts(x.display, remove=True)

    def test_attended_finish_makes_only_the_boxes_left_checked(self):
        walk = ["Zelvan Setup", "Zelvan Setup - Choose Installation Type",
                "Zelvan Setup - Choose Installation Directory", "Zelvan Setup - Select Local Package Directory",
                "Zelvan Setup - Select Connection Type", "Zelvan Setup - Choose Download Site(s)",
                "Zelvan Setup - Select Packages"]
        with harness.XServer() as x, scratch_dir("desktop") as cwd:
            shortcuts(x.display, remove=True)
            run = Run(x, cwd)
            # A chosen site: the mirror page offers Next only then.
            process, lines = run_host(["--mode", "0", "--report-last-page"] + SITE, cwd, x.display, prefix())
            with ended(process):
                for caption in walk:
                    x.key(x.wait_for_window(literal(caption)), "alt+n")
                sheet = x.wait_for_window(literal(CAPTION))
                lines.wait_for(lambda l: l.startswith("last page: ") and "desktop checked, start menu checked" in l)
                x.screenshot(os.path.join(Config.artifacts, "desktop-219.png"))
                x.key(sheet, "alt+d")
                lines.wait_for(lambda l: l.startswith("last page: ") and "desktop unchecked, start menu checked" in l)
                x.key(sheet, "Return")
                seen = lines.rest()
            self.assertEqual(process.returncode, 0, seen[-10:])
            self.assertEqual(made(shortcuts(x.display)), ["all-programs"])
            self.check_root_files(run)
            shortcuts(x.display, remove=True)


if __name__ == "__main__":
    harness.main()
