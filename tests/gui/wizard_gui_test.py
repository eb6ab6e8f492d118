"""The wizard's flow, windows and Cancel, driven under Xvfb through the wizard host (the real pages,
sheet and progress page with scripted workers)."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, ended, literal, run_host, scratch_dir  # noqa: E402

SITE = ["--site", "http://mirror.test/zelvan"]


def pages(lines):
    """The page lines, shortened: "216" shown, "-200" passed over or not wanted, "205>216" leads on."""
    out = []
    for line in lines:
        m = re.match(r"Wizard page (\d+) (shown|passed over|is not wanted|leads to page (\d+))$", line)
        if not m:
            continue
        if m.group(2) == "shown":
            out.append(m.group(1))
        elif m.group(3):
            out.append("%s>%s" % (m.group(1), m.group(3)))
        else:
            out.append("-" + m.group(1))
    return out


def screenshot(x, name):
    x.screenshot(os.path.join(Config.artifacts, "wizard-%s.png" % name))


def full_log(cwd):
    """The verbose log: under the root once the local directory page moved it there, or in the local
    package directory of a download-only run ("cache" when a test gives one)."""
    for path in (os.path.join(cwd, "root", "var", "log", "setup.log.full"), os.path.join(cwd, "cache", "setup.log.full"),
                 os.path.join(cwd, "setup.log.full")):
        if os.path.exists(path):
            with open(path) as log:
                return log.read()
    return ""


def files_below(top):
    return sorted(os.path.relpath(os.path.join(d, f), top).replace(os.sep, "/")
                  for d, _, names in os.walk(top) for f in names)


def i386_image_headers():
    """What the target check reads of a 32-bit library: "MZ", the NT headers' offset, "PE\0\0", i386."""
    image = bytearray(0x200)
    image[0:2] = b"MZ"
    image[0x3C:0x40] = (0xE8).to_bytes(4, "little")
    image[0xE8:0xEE] = b"PE\0\0\x4c\x01"
    return bytes(image)


OPENING = ["-200", "-218", "-202", "-201", "-209", "205>216", "216", "204>216", "216", "213>216", "216"]


class UnattendedRuns(unittest.TestCase):
    """Mode 1 never waits: every page passes by itself, follows its worker, or ends the run."""

    def run_host(self, args, timeout=120, catalogue=True, prepare=None):
        """Runs with a catalogue in the run's directory (its local package directory) unless told not to;
        prepare(cwd) may add files first. Returns the status, the lines, the verbose log and the files left."""
        with harness.XServer() as x, scratch_dir("wizard") as cwd:
            if catalogue:
                os.makedirs(os.path.join(cwd, "x86_64"))
                with open(os.path.join(cwd, "x86_64", "setup.ini"), "w") as ini:
                    ini.write("setup-timestamp: 1\n")
            if prepare:
                prepare(cwd)
            process, lines = run_host(["--mode", "1"] + args, cwd, x.display)
            with ended(process):
                seen = lines.rest(timeout)
            return process.returncode, seen, full_log(cwd), files_below(cwd)

    def test_flows(self):
        # (name, arguments, pages, files the run leaves, catalogue in the local directory)
        cases = [
            # The logs move under the root's /var/log once the local directory is chosen.
            ("internet install", SITE, OPENING + ["216", "219"], ["root/var/log/setup.log.full", "root/var/log/setup.log"]),
            # Nothing missing: page 220 is never shown and the download starts on the same page. A relative
            # -l is taken in the current directory, made without a question, and gets the logs.
            ("download only", ["--source", "download"] + SITE + ["--", "-l", "cache"],
             ["-200", "-218", "-202", "-201", "-209", "205>216", "216", "204>216", "216", "213>216", "216", "216",
              "219"], ["cache/setup.log.full", "cache/setup.log"]),
            ("local directory", ["--source", "local"],
             ["-200", "-218", "-202", "-201", "209>216", "216", "213>216", "216", "216", "219"], []),
            # Without a catalogue the archives are scanned and the chooser comes at once.
            ("local directory without a catalogue", ["--source", "local"],
             ["-200", "-218", "-202", "-201", "209>213", "213>216", "216", "216", "219"], [], False),
            ("missing dependencies are selected", ["--deps", "missing"] + SITE, OPENING + ["220>216", "216", "219"], []),
            ("failed script", ["--postinstall", "fail"] + SITE, OPENING + ["216", "-222", "219"], []),
            # Found, the antivirus page is wanted; its unattended step is its Next, and it leaves the service alone.
            ("antivirus found", ["--antivirus"] + SITE, OPENING + ["216", "219"], []),
        ]
        for name, args, expected, files, *catalogue in cases:
            with self.subTest(name):
                code, seen, full, left = self.run_host(args, catalogue=catalogue[0] if catalogue else True)
                self.assertEqual(code, 0, seen[-10:])
                self.assertEqual(pages(seen), expected)
                self.assertIn("Wizard page 218 " + ("passed over" if "--antivirus" in args else "is not wanted"), seen)
                self.assertNotIn("service asked to stop", seen)
                self.assertIn("wizard ended", seen)
                self.assertIn("Wizard page 219 shown", full, "the verbose log is written at the end")
                for path in files:
                    self.assertIn(path, left)

    def test_antivirus_is_stopped_as_asked_and_started_at_the_end(self):
        code, seen, _, _ = self.run_host(["--antivirus"] + SITE + ["--", "-A"])
        self.assertEqual(code, 0, seen[-10:])
        order = [seen.index(l) for l in ("service asked to stop", "Disabled Anti Virus software", "wizard ended",
                                         "service asked to start", "Enabled Anti Virus software")]
        self.assertEqual(order, sorted(order))

    def test_titles_follow_only_the_total_bar(self):
        code, seen, _, _ = self.run_host(SITE)
        self.assertEqual(code, 0)
        titles = dict(re.match(r'worker (.*) done, title "(.*)"$', l).groups() for l in seen
                      if l.startswith("worker ") and "title" in l)
        self.assertEqual(titles["mirror list"], "0% - Zelvan Setup")
        self.assertEqual(titles["catalogue"], "0% - Zelvan Setup")
        self.assertEqual(titles["download"], "100% - Zelvan Setup")
        found = dict(re.match(r'worker (.*) finds the package line "(.*)"$', l).groups() for l in seen
                     if l.startswith("worker ") and "finds" in l)
        self.assertEqual(found["catalogue"], "mirror list step 4")
        self.assertEqual(found["install"], "download step 4")
        self.assertEqual(found["postinstall"], "install step 4")

    def test_catalogue_that_never_loads_ends_after_the_fifth_attempt(self):
        code, seen, full, _ = self.run_host(["--catalogue", "fail"] + SITE)
        self.assertEqual(code, 1)
        self.assertEqual(sum(1 for l in seen if l.startswith("worker catalogue done")), 5)
        self.assertIn("download/verify error in unattended_mode: out of retries", seen)
        self.assertTrue(any(l.startswith("note: Installation incomplete.  Check ") for l in seen), seen[-5:])

    def test_pages_that_need_a_person_end_the_run(self):
        cases = [
            # No site chosen: the mirror page would wait for one.
            ("no site", [], "no download site is chosen; name one with --site"),
            ("bad local directory", ["--source", "local", "--catalogue", "fail"], None),
        ]
        for name, args, page in cases:
            with self.subTest(name):
                code, seen, _, _ = self.run_host(args)
                self.assertEqual(code, 1, seen[-10:])
                if page:
                    self.assertTrue(any(l.startswith("Unattended run cannot go on: " + page) for l in seen), seen)
                else:
                    self.assertIn("can't install from bad local package dir", seen)
                self.assertNotIn("wizard ended", seen)


    def test_directory_pages_that_refuse_end_the_run(self):
        def old_library(cwd):
            os.makedirs(os.path.join(cwd, "root", "bin"))
            with open(os.path.join(cwd, "root", "bin", "zelvan1.dll"), "wb") as dll:
                dll.write(i386_image_headers())

        def file_as_directory(cwd):
            with open(os.path.join(cwd, "not-a-dir"), "w") as f:
                f.write("x")

        cases = [
            ("32-bit installation under the root", SITE, old_library,
             "mbox warning: You're trying to install a 64 bit version of Zelvan into a directory",
             "Unattended run cannot go on: \""),
            ("local directory is a file", ["--source", "download"] + SITE + ["--", "-l", "not-a-dir"],
             file_as_directory, "Could not change dir to Z:\\",
             "Unattended run cannot go on: the local package directory Z:\\"),
        ]
        for name, args, prepare, why, end in cases:
            with self.subTest(name):
                code, seen, _, _ = self.run_host(args, prepare=prepare)
                self.assertEqual(code, 1, seen[-10:])
                self.assertTrue(any(l.startswith(why) for l in seen), seen[-10:])
                self.assertTrue(any(l.startswith(end) for l in seen), seen[-10:])
                self.assertTrue(any(l.startswith("note: Installation incomplete.  Check ") for l in seen), seen[-5:])
                self.assertNotIn("wizard ended", seen)


class AttendedRuns(unittest.TestCase):
    def test_next_and_back_walk_the_pages_and_finish(self):
        walk = [
            ("Zelvan Setup", "splash"),
            ("Zelvan Setup - Choose Installation Type", "source"),
            ("Zelvan Setup - Choose Installation Directory", "root"),
            ("Zelvan Setup - Select Local Package Directory", "local-dir"),
            ("Zelvan Setup - Select Connection Type", "connection"),
            ("Zelvan Setup - Choose Download Site(s)", "sites"),
            ("Zelvan Setup - Select Packages", "chooser"),
        ]
        with harness.XServer() as x, scratch_dir("attended") as cwd:
            # A chosen site: the mirror page offers Next only then.
            process, lines = run_host(["--mode", "0"] + SITE, cwd, x.display)
            with ended(process):
                for index, (caption, name) in enumerate(walk):
                    sheet = x.wait_for_window(literal(caption))
                    screenshot(x, "%02d-%s" % (index, name))
                    if name == "source":
                        # Back returns to the splash page, and Next comes here again.
                        x.key(sheet, "alt+b")
                        x.wait_for_window("Zelvan Setup")
                        x.key(sheet, "alt+n")
                        sheet = x.wait_for_window(literal(caption))
                    x.key(sheet, "alt+n")
                sheet = x.wait_for_window(literal("Zelvan Setup - Installation Status and Create Icons"))
                screenshot(x, "99-last")
                x.key(sheet, "Return")
                seen = lines.rest()
            self.assertEqual(process.returncode, 0)
            # The antivirus page, not wanted, is passed over in both directions.
            self.assertEqual(pages(seen), ["200", "-218", "202", "-218", "200", "-218", "202", "201", "209", "205",
                                           "216", "204", "216", "213", "216", "216", "219"])

    def test_chooser_only_run_stops_for_the_user_and_finishes_by_itself(self):
        with harness.XServer() as x, scratch_dir("chooser") as cwd:
            process, lines = run_host(["--mode", "2", "--deps", "missing"] + SITE, cwd, x.display)
            with ended(process):
                for caption in ("Zelvan Setup - Select Packages", "Zelvan Setup - Resolving Dependencies"):
                    sheet = x.wait_for_window(literal(caption))
                    if "Dependencies" in caption:
                        screenshot(x, "dependencies")
                    x.key(sheet, "alt+n")
                seen = lines.rest()
            self.assertEqual(process.returncode, 0)
            self.assertEqual(pages(seen), OPENING[:-2] + ["213", "216", "220", "216", "219"])
            # The box was left checked: Next selected what the list showed.
            self.assertIn("Adding required dependency libzel: Selecting version 1.0-1 for installation.", seen)


class Resizing(unittest.TestCase):
    def test_buttons_keep_to_the_corner_and_the_first_size_is_the_smallest(self):
        def layout(line):
            return dict(zip(*[iter(line.split()[1:])] * 2))

        with harness.XServer() as x, scratch_dir("resize") as cwd:
            process, lines = run_host(["--mode", "0", "--report-layout"], cwd, x.display)
            with ended(process):
                sheet = x.wait_for_window("Zelvan Setup")
                first = layout(lines.wait_for(lambda l: l.startswith("layout ")))
                width, height = (int(v) for v in first["window"].split("x"))
                x.resize(sheet, width + 200, height + 100)
                grown = layout(lines.wait_for(lambda l: l.startswith("layout ") and
                                              l.split()[2] != first["window"]))
                screenshot(x, "resized")
                x.resize(sheet, width - 150, height - 80)
                try:
                    shrunk = layout(lines.wait_for(lambda l: l.startswith("layout "), timeout=5))
                except AssertionError:
                    shrunk = grown  # nothing changed at all
                x.key(sheet, "Escape")
                box = x.wait_for_window(literal("Exit Zelvan Setup?"))
                x.key(box, "y")
                lines.rest()
            self.assertEqual(process.returncode, 0)
            for corner in ("next-right", "next-bottom", "cancel-right", "cancel-bottom"):
                self.assertEqual(grown[corner], first[corner], corner)
            def size(layout, key):
                return [int(v) for v in layout[key].split("x")]

            # The separator and the page stretch by exactly what the client area grew.
            client_growth = [g - f for g, f in zip(size(grown, "client"), size(first, "client"))]
            self.assertGreater(min(client_growth), 50)
            self.assertEqual(int(grown["line-width"]) - int(first["line-width"]), client_growth[0])
            self.assertEqual([g - f for g, f in zip(size(grown, "page"), size(first, "page"))], client_growth)
            shrunk_size = [int(v) for v in shrunk["window"].split("x")]
            self.assertGreaterEqual(shrunk_size[0], width)
            self.assertGreaterEqual(shrunk_size[1], height)


class PlainWindows(unittest.TestCase):
    def test_messages_before_the_creation_message_do_not_stop_the_program(self):
        with harness.XServer() as x, scratch_dir("window") as cwd:
            process, lines = run_host(["--plain-window"], cwd, x.display)
            with ended(process):
                seen = lines.rest()
            self.assertEqual(process.returncode, 0, seen)
            # WM_NCCREATE (0x81) is the first message the object gets.
            self.assertIn("plain window made, first message 0x81, attached", seen)


class Cancelling(unittest.TestCase):
    def test_no_keeps_the_worker_and_yes_waits_for_its_safe_point(self):
        with harness.XServer() as x, scratch_dir("cancel") as cwd:
            process, lines = run_host(["--mode", "1", "--slow-download", "60"] + SITE, cwd, x.display)
            with ended(process):
                lines.wait_for(lambda l: l == "worker download started")
                sheet = x.wait_for_window(literal("0% - Zelvan Setup"))
                x.key(sheet, "Escape")
                box = x.wait_for_window(literal("Exit Zelvan Setup?"))
                screenshot(x, "cancel-question")
                x.key(box, "n")
                x.wait_for_no_window(literal("Exit Zelvan Setup?"))
                self.assertIsNone(process.poll(), "No keeps the wizard and its worker")
                x.key(sheet, "Escape")
                box = x.wait_for_window(literal("Exit Zelvan Setup?"))
                x.key(box, "y")
                seen = lines.rest()
            self.assertEqual(process.returncode, 0)
            stop = seen.index("worker download stopped between blocks")
            self.assertLess(stop, seen.index("wizard ended"))
            self.assertNotIn("worker install done", " ".join(seen))
            self.assertIn("worker download stopped between blocks", full_log(cwd))


if __name__ == "__main__":
    harness.main()
