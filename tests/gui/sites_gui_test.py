"""The connection page and the mirror page under Xvfb, through the wizard host with the real
mirror-list body: the list comes from a server on 127.0.0.1 (also acting as the proxy), and the
settings file in the run's directory carries the choice and the cache from one run to the next."""

import http.server
import os
import re
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, ended, literal, run_host, scratch_dir  # noqa: E402

SITES_CAPTION = "Zelvan Setup - Choose Download Site(s)"
CHOOSER_CAPTION = "Zelvan Setup - Select Packages"
DROPPED_CAPTION = "Zelvan Setup - Use dropped mirrors?"


class ListServer:
    """Serves the mirror list by path, and by whole URL when it is asked as a proxy."""

    def __init__(self):
        self.documents = {}
        self.requests = []
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.requests.append(self.path)
                body = outer.documents.get(self.path)
                if body is None:
                    self.send_error(404)
                    return
                data = body.encode()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        self.base = "http://127.0.0.1:%d" % self.port
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def write_settings(cwd, list_url):
    with open(os.path.join(cwd, "setup.rc"), "w") as f:
        f.write("mirror-list-url\n\t%s\n" % list_url)


def setting(cwd, name):
    """The lines of a setting in the run's setup.rc, or None."""
    with open(os.path.join(cwd, "setup.rc")) as f:
        lines, value, found = f.read().split("\n"), [], False
    for line in lines:
        if line == name:
            found = True
        elif found and line.startswith("\t"):
            value.append(line[1:])
        elif found:
            break
    return value if found else None


def screenshot(x, name):
    x.screenshot(os.path.join(Config.artifacts, "sites-%s.png" % name))


def keys(x, window, *names):
    x.focus(window)
    time.sleep(0.5)
    x.xdotool("key", "--delay", "50", *names)


def next_until(x, lines, page):
    """Presses Next on each page the host reports shown until it reports page; the progress page
    (216) goes on by itself."""
    while True:
        shown = int(lines.wait_for(lambda l: re.match(r"Wizard page \d+ shown$", l) is not None).split()[2])
        sheet = x.wait_for_window(r"Zelvan Setup( - .*)?")
        if shown == page:
            # The sheet settles its buttons and the focus after the page has been activated.
            time.sleep(2)
            return sheet
        if shown != 216:
            x.key(sheet, "alt+n")


def drain(lines, seconds):
    """Takes in every line the program writes within seconds."""
    try:
        lines.wait_for(lambda l: False, timeout=seconds)
    except AssertionError:
        pass


def tab_to(x, sheet, lines, control, tries=12):
    """Tabs until the host reports the keyboard focus on control, one step at a time: each Tab
    waits until the report of the last one is in."""
    for _ in range(tries):
        drain(lines, 1)
        focus = [l for l in lines.seen if l.startswith("focus ")]
        if focus and focus[-1] == "focus %d" % control:
            return
        x.key(sheet, "Tab")
    raise AssertionError("control %d never got the focus" % control)


def quit_at_the_chooser(x, lines):
    """Cancels the wizard once the chooser is up; returns what the program wrote."""
    x.key(x.wait_for_window(literal(CHOOSER_CAPTION)), "Escape")
    x.key(x.wait_for_window(literal("Exit Zelvan Setup?")), "y")
    return lines.rest()


def type_user_url(x, sheet, lines, url):
    """Types url into the User URL box."""
    tab_to(x, sheet, lines, 554)
    x.focus(sheet)
    time.sleep(0.5)
    x.xdotool("type", "--delay", "50", url)


def add_user_url(x, sheet, lines, url):
    """Types url into the User URL box and presses Add."""
    type_user_url(x, sheet, lines, url)
    tab_to(x, sheet, lines, 555)
    x.key(sheet, "space")


class MirrorPage(unittest.TestCase):
    def setUp(self):
        self.server = ListServer()

    def tearDown(self):
        self.server.close()

    def test_the_published_list_two_mirrors_on_one_host_and_a_site_of_the_users_own(self):
        base = self.server.base
        self.server.documents["/mirrors.lst"] = "".join([
            "# published\n",
            "%s/a/;127.0.0.1;Local;Here\n" % base,
            "%s/b/;127.0.0.1;Local;Here\n" % base,
            "http://a.example.org.uk/;a.example.org.uk;Europe;UK\r\n",
            "http://a.example.org/;a.example.org;Europe;Spain\n",
            "HTTP://ignored.example.org/;ignored;Europe;Spain\n",
        ])
        with harness.XServer() as x, scratch_dir("sites") as cwd:
            write_settings(cwd, base + "/mirrors.lst")
            # The second mirror on the host is the one chosen: the page must select it, not the
            # first item that shows the same name.
            process, lines = run_host(["--mode", "0", "--mirror", "real", "--report-focus", "--site", base + "/b/",
                                       "--site", "http://a.example.org/"], cwd, x.display)
            with ended(process):
                sheet = next_until(x, lines, 204)
                screenshot(x, "list")
                add_user_url(x, sheet, lines, "http://my.example.org/z")
                lines.wait_for(lambda l: l == "Adding site: http://my.example.org/z")
                screenshot(x, "added")
                x.key(sheet, "alt+n")
                seen = quit_at_the_chooser(x, lines)
            self.assertEqual(process.returncode, 0, seen[-10:])
            self.assertIn("/mirrors.lst", self.server.requests)
            # In list order: the published sites sort by domain ("org" first, the loopback
            # address's last label "1:PORT", then "uk"), the user's own comes last.
            self.assertEqual([l for l in seen if l.startswith("site: ")],
                             ["site: http://a.example.org/", "site: %s/b/" % base, "site: http://my.example.org/z/"])
            self.assertEqual(setting(cwd, "last-mirror"),
                             ["http://a.example.org/", base + "/b/", "http://my.example.org/z/"])
            self.assertEqual(setting(cwd, "mirrors-lst"), [
                "http://a.example.org/;a.example.org;Europe;Spain",
                "%s/a/;127.0.0.1;Local;Here" % base,
                "%s/b/;127.0.0.1;Local;Here" % base,
                "http://a.example.org.uk/;a.example.org.uk;Europe;UK",
            ])

    def test_enter_in_the_url_box_adds_the_url_while_no_site_is_chosen(self):
        self.server.documents["/mirrors.lst"] = "http://a.example.org/;a.example.org;Europe;Spain\n"
        with harness.XServer() as x, scratch_dir("enter") as cwd:
            write_settings(cwd, self.server.base + "/mirrors.lst")
            process, lines = run_host(["--mode", "0", "--mirror", "real", "--report-focus"], cwd, x.display)
            with ended(process):
                sheet = next_until(x, lines, 204)
                type_user_url(x, sheet, lines, "http://my.example.org/z")
                x.key(sheet, "Return")
                lines.wait_for(lambda l: l == "Adding site: http://my.example.org/z")
                drain(lines, 2)
                screenshot(x, "enter-added")
                # The user's site is chosen: Next goes on from this page.
                x.key(sheet, "alt+n")
                sheet = x.wait_for_window(literal(CHOOSER_CAPTION))
                x.key(sheet, "Escape")
                x.key(x.wait_for_window(literal("Exit Zelvan Setup?")), "y")
                seen = lines.rest()
            self.assertEqual(process.returncode, 0, seen[-10:])
            shown = [l for l in seen if re.match(r"Wizard page \d+ shown$", l)]
            self.assertEqual(shown[shown.index("Wizard page 204 shown"):],
                             ["Wizard page 204 shown", "Wizard page 216 shown", "Wizard page 213 shown"])
            self.assertEqual([l for l in seen if l.startswith("site: ")], ["site: http://my.example.org/z/"])

    def test_a_chosen_mirror_the_list_has_dropped_is_warned_about(self):
        base = self.server.base
        kept, gone = "%s/kept/;kept;Local;Here" % base, "%s/gone/;gone;Local;Here" % base
        self.server.documents["/mirrors.lst"] = kept + "\n" + gone + "\n"
        with harness.XServer() as x, scratch_dir("dropped") as cwd:
            write_settings(cwd, base + "/mirrors.lst")
            # An unattended run chooses it while it is published, and caches the list.
            process, lines = run_host(["--mode", "1", "--mirror", "real", "--site", base + "/gone/"], cwd, x.display)
            with ended(process):
                seen = lines.rest(120)
            self.assertEqual(process.returncode, 0, seen[-10:])
            self.assertEqual(setting(cwd, "mirrors-lst"), [gone, kept])

            self.server.documents["/mirrors.lst"] = kept + "\n"
            process, lines = run_host(["--mode", "0", "--mirror", "real"], cwd, x.display)
            with ended(process):
                sheet = next_until(x, lines, 204)
                x.key(sheet, "alt+n")
                box = x.wait_for_window(literal(DROPPED_CAPTION))
                screenshot(x, "dropped")
                # No stays on the page.
                x.key(box, "alt+n")
                x.wait_for_no_window(literal(DROPPED_CAPTION))
                x.key(x.wait_for_window(literal(SITES_CAPTION)), "alt+n")
                box = x.wait_for_window(literal(DROPPED_CAPTION))
                x.key(box, "alt+d")
                screenshot(x, "dropped-checked")
                x.key(box, "alt+y")
                seen = quit_at_the_chooser(x, lines)
            self.assertEqual(process.returncode, 0, seen[-10:])
            self.assertEqual(seen.count("Dropped selected mirror: %s/gone/" % base), 2)
            self.assertEqual([l for l in seen if l.startswith("site: ")], ["site: %s/gone/" % base])
            # Checked: the cache holds the published list only, so no later run warns again.
            self.assertEqual(setting(cwd, "mirrors-lst"), [kept])
            self.assertEqual(setting(cwd, "last-mirror"), [base + "/gone/"])


    def test_a_list_that_could_not_be_fetched_is_said_on_the_page_and_a_url_can_be_added(self):
        base = self.server.base
        with harness.XServer() as x, scratch_dir("unfetched") as cwd:
            # Nothing is served at that path: the page has no site.
            write_settings(cwd, base + "/mirrors.lst")
            process, lines = run_host(["--mode", "0", "--mirror", "real", "--report-focus", "--report-sites-page"],
                                      cwd, x.display)
            with ended(process):
                sheet = next_until(x, lines, 204)
                heading = ("The list of download sites could not be fetched. Type the URL of a site in User URL "
                           "below and press Add.")
                lines.wait_for(lambda l: l == 'sites page: heading "%s" sites 0 next off' % heading)
                screenshot(x, "unfetched")
                add_user_url(x, sheet, lines, "http://user:secret@my.example.org/z/")
                lines.wait_for(lambda l: l == 'sites page: heading "%s" sites 1 next on' % heading)
                screenshot(x, "unfetched-added")
                x.key(sheet, "alt+n")
                seen = quit_at_the_chooser(x, lines)
            self.assertEqual(process.returncode, 0, seen[-10:])
            self.assertIn("The list of download sites could not be fetched from %s/mirrors.lst" % base, seen)
            self.assertIn("site: http://user:****@my.example.org/z/", seen)
            self.assertEqual(setting(cwd, "last-mirror"), ["http://user@my.example.org/z/"])
            self.assertFalse([l for l in seen if "secret" in l])


class ConnectionPage(unittest.TestCase):
    def setUp(self):
        self.server = ListServer()

    def tearDown(self):
        self.server.close()

    def test_the_proxy_option_fills_the_page_and_the_list_comes_through_the_proxy(self):
        # Only the proxy knows this host.
        self.server.documents["http://mirrors.zelvan.test/mirrors.lst"] = (
            "http://m.example.org/;m;Europe;Spain\n")
        with harness.XServer() as x, scratch_dir("proxy") as cwd:
            write_settings(cwd, "http://mirrors.zelvan.test/mirrors.lst")
            process, lines = run_host(["--mode", "0", "--mirror", "real", "--", "-p",
                                       "127.0.0.1:%d" % self.server.port], cwd, x.display)
            with ended(process):
                sheet = next_until(x, lines, 205)
                screenshot(x, "proxy")
                # A port above 65535 keeps Next off.
                x.key(sheet, "alt+t")
                keys(x, sheet, "End", *["BackSpace"] * 5, "7", "0", "0", "0", "0")
                x.key(sheet, "alt+n")
                with self.assertRaises(AssertionError, msg="Next is off"):
                    lines.wait_for(lambda l: l.startswith("net: "), timeout=3)
                screenshot(x, "proxy-bad-port")
                keys(x, sheet, "End", *["BackSpace"] * 5, *str(self.server.port))
                x.key(sheet, "alt+n")
                sheet = x.wait_for_window(literal(SITES_CAPTION))
                screenshot(x, "through-proxy")
                x.key(sheet, "Escape")
                x.key(x.wait_for_window(literal("Exit Zelvan Setup?")), "y")
                seen = lines.rest()
            self.assertEqual(process.returncode, 0, seen[-10:])
            self.assertEqual(self.server.requests, ["http://mirrors.zelvan.test/mirrors.lst"])
            self.assertEqual(seen.count("net: Proxy"), 1)
            self.assertEqual(setting(cwd, "net-method"), ["Proxy"])
            self.assertEqual(setting(cwd, "net-proxy-host"), ["127.0.0.1"])
            self.assertEqual(setting(cwd, "net-proxy-port"), [str(self.server.port)])


class UnattendedRuns(unittest.TestCase):
    def test_a_list_that_cannot_be_had_ends_the_run_after_one_attempt(self):
        with harness.XServer() as x, scratch_dir("nolist") as cwd:
            process, lines = run_host(["--mode", "1", "--mirror", "fail"], cwd, x.display)
            with ended(process):
                seen = lines.rest(120)
            self.assertEqual(process.returncode, 1, seen[-10:])
            self.assertEqual(sum(1 for l in seen if l.startswith("worker mirror list done")), 1)
            self.assertIn("mbox note: Can't get list of download sites.", seen)
            self.assertIn("Unattended run cannot go on: can't get list of download sites; name the download sites "
                          "with --site (and --only-site to use no others)", seen)
            self.assertTrue(any(re.match(r"note: Installation incomplete", l) for l in seen), seen[-5:])


if __name__ == "__main__":
    harness.main()
