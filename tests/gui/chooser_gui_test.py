"""The chooser page under Xvfb on a generated catalogue of 15,000 packages, run chooser-only from a
local package directory through the chooser host (the real page in the real property sheet):
its views, a category opened with the mouse, the scroll thumb dragged to the end, the search box,
the time from a key stroke to the list's repaint, and the window placement kept for the next run.

There is no window manager under Xvfb, and Wine leaves maximising a window it lets a window manager
manage to that manager; the host's windows are therefore left to Wine itself (its X11 driver's
"Managed" setting, for the host only), which maximises, restores and sizes them as Windows does."""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
sys.path.insert(0, os.path.dirname(__file__))

import chooser_catalogue  # noqa: E402
import harness  # noqa: E402
from harness import Config, ended, literal, run_host  # noqa: E402

CAPTION = "Zelvan Setup - Select Packages"
OBSOLETE = {"_obsolete", "ZZZRemovedPackages"}


def report(line):
    """The fields of a "chooser ..." line: numbers as ints, the two line names as text."""
    m = re.match(r"chooser view (\d+) rows (\d+) first (-?\d+) (\S+) last (-?\d+) (\S+) "
                 r"current (-?\d+) (\S+) (\S+) (.*)$", line)
    fields = {"view": int(m.group(1)), "rows": int(m.group(2)), "first": int(m.group(3)), "first_name": m.group(4),
              "last": int(m.group(5)), "last_name": m.group(6), "current": int(m.group(7)),
              "current_name": m.group(8), "caption": m.group(9)}
    words = m.group(10).split()
    i = 0
    while i < len(words):
        key, values = words[i], []
        i += 1
        while i < len(words) and re.match(r"-?\d+$", words[i]):
            values.append(int(words[i]))
            i += 1
        fields[key] = values[0] if len(values) == 1 else values
    return fields


class ChooserRun:
    """One run of the host with its reports."""

    def __init__(self, x, local, root, cwd):
        self.x = x
        args = ["--", "-M", "-L", "-B", "-l", harness.windows_path(local), "-R", harness.windows_path(root)]
        self.process, self.lines = run_host(args, cwd, x.display)
        self.last = None
        self.reports = []
        self.window = x.wait_for_window(literal(CAPTION), timeout=300)

    def wait(self, predicate, timeout=60):
        """The first report from now on (or the last one seen) for which predicate holds."""
        if self.last and predicate(self.last):
            return self.last
        deadline = time.monotonic() + timeout
        while True:
            line = self.lines.wait_for(lambda l: l.startswith("chooser "), timeout=max(1, deadline - time.monotonic()))
            self.last = report(line)
            self.reports.append(self.last)
            if predicate(self.last):
                return self.last

    def settle(self, seconds=1.5):
        """The last report once nothing changed for a while."""
        while True:
            try:
                line = self.lines.wait_for(lambda l: l.startswith("chooser "), timeout=seconds)
                self.last = report(line)
                self.reports.append(self.last)
            except AssertionError:
                return self.last

    def key(self, keys):
        self.x.key(self.window, keys)

    def click_row(self, row, x_offset=40):
        r = self.last
        y = r["origin"][1] + r["header"] + row * r["row"] + r["row"] // 2 - r["position"]
        self.x.xdotool("mousemove", str(r["origin"][0] + x_offset), str(y), "click", "1")

    def screenshot(self, name):
        time.sleep(0.5)
        self.x.screenshot(os.path.join(Config.artifacts, "chooser-%s.png" % name))

    def check_texts_fit(self, case):
        """Every view name fitted its label and every title its header item, at every size seen."""
        for r in self.reports:
            case.assertGreaterEqual(r["label-room"], 0, r)
            case.assertGreaterEqual(r["title-room"], 0, r)

    def finish(self):
        """Next: the dependency check prints the selection, and the chooser-only run ends."""
        self.key("alt+n")
        seen = self.lines.rest(180)
        self.process.wait(timeout=60)
        return seen


class ChooserOnALargeCatalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="chooser-")
        cls.local = os.path.join(cls.dir, "local")
        cls.root = os.path.join(cls.dir, "root")
        cls.packages = chooser_catalogue.generate(15000)
        chooser_catalogue.write(cls.local, cls.packages, archives=True, root=cls.root)
        shown = [p for p in cls.packages if not OBSOLETE & set(p["categories"])]
        cls.full = len(shown) + len(chooser_catalogue.ORPHANS)
        # Without packages named on the command line: every installed package that is not at the
        # current version is upgraded, and new packages of Base come in.
        cls.pending = sum(1 for p in shown if (p["installed"] and p["installed"] != p["versions"]["curr"][0]) or
                          (not p["installed"] and "Base" in p["categories"]))
        # Obsolete packages stay listed under their other categories.
        categories = {c for p in cls.packages for c in p["categories"]} - OBSOLETE | {"Misc"}
        cls.categories = sorted((c for c in categories if not c.startswith(".")), key=str.upper)
        cls.featured = sum(1 for p in cls.packages if ".Featured" in p["categories"])
        with harness.XServer() as x:
            env = dict(os.environ, DISPLAY=x.display,
                       ZELVAN_WINEPREFIX=os.path.join(os.path.dirname(Config.artifacts), "wineprefix-display"))
            subprocess.run([harness.wine_run(), "reg", "add", r"HKCU\Software\Wine\AppDefaults\chooser_host.exe\X11 Driver",
                            "/v", "Managed", "/d", "N", "/f"], env=env, check=True, capture_output=True, timeout=120,
                           stdin=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        for leftover in (os.path.join(self.local, "setup.rc"), os.path.join(self.root, "etc", "setup", "setup.rc")):
            if os.path.exists(leftover):
                os.remove(leftover)

    def test_views_thumb_and_search(self):
        with harness.XServer() as x, harness.scratch_dir("chooser-run") as cwd:
            run = ChooserRun(x, self.local, self.root, cwd)
            with ended(run.process):
                # Categories collapsed, but for the one whose name begins with ".".
                r = run.wait(lambda r: r["view"] == 5 and r["show"] == 3)
                self.assertEqual(r["rows"], 1 + 1 + self.featured + len(self.categories))
                self.assertEqual(r["first_name"], "All")
                run.screenshot("01-categories")

                # A click on a category's name opens it.
                base_row = 2 + self.featured + self.categories.index("Base")
                in_base = sum(1 for p in self.packages if "Base" in p["categories"])
                run.click_row(base_row)
                r = run.wait(lambda r: r["rows"] == 2 + self.featured + len(self.categories) + in_base)
                run.screenshot("02-one-expanded")

                run.key("alt+v")
                r = run.wait(lambda r: r["view"] == 1)
                self.assertEqual(r["rows"], self.full)
                run.screenshot("03-full")

                # The thumb dragged to the bottom of a list far taller than 65,535 pixels.
                r = run.settle()
                self.assertGreater(r["max"], 65535 * 3)
                left, top, right, bottom = r["vbar"]
                x_mid = (left + right) // 2
                x.xdotool("mousemove", str(x_mid), str(top + (r["thumb"][0] + r["thumb"][1]) // 2), "mousedown", "1")
                # Within the bar: a pointer far off it gives the thumb back its place.
                for y in range(top + 100, bottom - 2, 100):
                    x.xdotool("mousemove", str(x_mid), str(y))
                    time.sleep(0.05)
                x.xdotool("mousemove", str(x_mid), str(bottom - 2))
                time.sleep(0.3)
                x.xdotool("mouseup", "1")
                r = run.wait(lambda r: r["last_name"] == chooser_catalogue.LAST_PACKAGE)
                self.assertEqual(r["position"], r["max"] - r["page"])
                self.assertEqual(r["last"], self.full - 1)
                run.screenshot("04-thumb-at-the-bottom")

                run.key("alt+v")
                r = run.wait(lambda r: r["view"] == 2)
                self.assertEqual(r["rows"], self.pending)
                run.screenshot("05-pending")

                # A search without a match leaves the list empty; Clear shows everything again.
                run.key("alt+s")
                x.xdotool("type", "--delay", "80", "nosuchpackage")
                r = run.wait(lambda r: r["rows"] == 0)
                run.screenshot("06-search-without-match")
                run.key("alt+l")
                run.wait(lambda r: r["rows"] == self.pending)

                # Typing filters at every key stroke; each stroke is timed to the repaint.
                for view in (3, 4, 5, 1):
                    run.key("alt+v")
                    run.wait(lambda r: r["view"] == view)
                    run.settle(0.5)
                run.key("alt+s")
                word = "python"
                x.xdotool("type", "--delay", "150", word)
                matching = sum(1 for p in self.packages if word in p["name"] and not OBSOLETE & set(p["categories"]))
                r = run.wait(lambda r: r["rows"] == matching)
                self.assertTrue(r["first_name"].find(word) >= 0, r)
                run.screenshot("07-search-typed")

                # The list takes the keyboard: a click gives it the focus, the arrows move the
                # current line, Space changes its action as a click on "New" does.
                r = run.settle()
                run.click_row(0, x_offset=r["size"][0] - 60)
                r = run.wait(lambda r: r["current"] == 0)
                x.xdotool("key", "Down")
                r = run.wait(lambda r: r["current"] == 1)
                before = r["caption"]
                x.xdotool("key", "space")
                r = run.wait(lambda r: r["current"] == 1 and r["caption"] != before)
                x.xdotool("key", "End")
                r = run.wait(lambda r: r["current"] == matching - 1)
                self.assertEqual(r["last"], matching - 1)
                x.xdotool("key", "Home")
                run.wait(lambda r: r["current"] == 0 and r["position"] == 0)
                run.screenshot("08-keyboard")

                # The mnemonic selects the box's text: End keeps it.
                run.key("alt+s")
                x.xdotool("key", "End")
                run.settle()
                timings = []
                strokes = ["BackSpace"] * 6 + list(word) + ["BackSpace"] * 4 + list(word[2:])
                for stroke in strokes:
                    x.xdotool("key", stroke)
                    line = run.lines.wait_for(lambda l: l.startswith("search repaint "), timeout=60)
                    timings.append(float(line.split()[2]))
                run.wait(lambda r: r["rows"] == matching)
                median = statistics.median(timings)
                with open(os.path.join(Config.artifacts, "chooser-search-timing.txt"), "w") as f:
                    f.write("key stroke to repaint, %d strokes over %d packages: median %.1f ms (%s)\n" %
                            (len(timings), len(self.packages), median, ", ".join("%.1f" % t for t in timings)))
                print("\nchooser search: key stroke to repaint under Wine, median of %d: %.1f ms" %
                      (len(timings), median), file=sys.stderr)

                seen = run.finish()
            self.assertEqual(run.process.returncode, 0, seen[-5:])
            self.assertTrue(any(l.startswith("selected ") for l in seen), seen[-5:])
            self.assertEqual({r["view"] for r in run.reports}, {1, 2, 3, 4, 5})
            run.check_texts_fit(self)

    def test_window_placement_is_kept_for_the_next_run(self):
        settings = os.path.join(self.root, "etc", "setup", "setup.rc")
        with harness.XServer() as x, harness.scratch_dir("chooser-run") as cwd:
            run = ChooserRun(x, self.local, self.root, cwd)
            with ended(run.process):
                # First run: maximised over the whole screen.
                r = run.wait(lambda r: r["view"] == 5 and r["show"] == 3)
                left, top, right, bottom = r["window"]
                self.assertLessEqual(left, 0)
                self.assertGreaterEqual(right - left, 1024)
                # The user restores the window and makes it wider, with the keyboard.
                run.key("alt+space")
                time.sleep(0.5)
                x.xdotool("key", "r")
                restored = run.wait(lambda r: r["show"] == 1)
                restored = run.settle()
                # The horizontal range is the columns' own width, or the view's when they are
                # narrower: maximised, the last column only fills the view.
                maximised = [m for m in run.reports if m["show"] == 3][-1]
                self.assertEqual(maximised["hbar"][1], max(maximised["hbar"][2], restored["hbar"][1]),
                                 (maximised, restored))
                run.key("alt+space")
                time.sleep(0.5)
                x.xdotool("key", "s")
                time.sleep(0.5)
                for _ in range(8):
                    x.xdotool("key", "Right")
                    time.sleep(0.1)
                x.xdotool("key", "Return")
                run.wait(lambda r: r["show"] == 1 and r["window"] != restored["window"])
                sized = run.settle()
                run.screenshot("09-placement-first-run")
                seen = run.finish()
            self.assertEqual(run.process.returncode, 0, seen[-5:])
            run.check_texts_fit(self)
        with open(settings) as f:
            stored = f.read()
        left, top, right, bottom = sized["window"]
        self.assertIn("chooser_window_settings\n\t44,0,1,", stored)
        self.assertIn(",%d,%d,%d,%d" % (left, top, right, bottom), stored)

        with harness.XServer() as x, harness.scratch_dir("chooser-run") as cwd:
            run = ChooserRun(x, self.local, self.root, cwd)
            with ended(run.process):
                r = run.wait(lambda r: r["view"] == 5)
                r = run.settle()
                self.assertEqual(r["show"], 1)
                self.assertEqual(r["window"], sized["window"])
                run.screenshot("10-placement-second-run")
                seen = run.finish()
            self.assertEqual(run.process.returncode, 0, seen[-5:])


if __name__ == "__main__":
    harness.main()
