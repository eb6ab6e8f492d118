"""The catalogue load and the package download under Wine against mirrors served on 127.0.0.1 and
made with tools/mkmirror: which files a mirror is asked for, what the run accepts and refuses, and
what ends up in the local package directory. The workers run in fetch_host with the program's own
options."""

import bz2
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, wine_run, windows_path  # noqa: E402
from loopback_peers import FtpServer, MirrorServer  # noqa: E402
from mkmirror_tool import SigningKey, mkmirror  # noqa: E402

HOST_TIMEOUT = 240




def wine_env():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return env


def package(name, version="1.0-1", requires=(), compression="xz"):
    return {"name": name, "category": "Base", "requires": list(requires),
            "versions": {"curr": {"version": version, "compression": compression,
                                  "files": {"usr/share/doc/%s/README" % name: "%s %s\n" % (name, version)}}}}


class Result:
    def __init__(self, completed, logs):
        self.code = completed.returncode
        self.out = completed.stdout
        self.err = completed.stderr
        with open(os.path.join(logs, "setup.log.full"), errors="replace") as f:
            self.log = f.read()

    def lines(self, word):
        """What the host printed after "= WORD " (the rest of its output is the log's echo)."""
        return [line.split(" ", 2)[2] for line in self.out.splitlines() if line.startswith("= " + word + " ")]

    def boxes(self):
        """The texts of the boxes the run showed or, unattended, logged ("mbox KIND: TEXT")."""
        return re.findall(r"^(?:\d{4}/\d\d/\d\d \d\d:\d\d:\d\d )?mbox \w+: (.*)$", self.log, re.M)

    def packages(self):
        """name -> [(version, file, size, sites)]"""
        found = {}
        for line in self.lines("package"):
            parts = line.split(" ")
            found.setdefault(parts[0], []).append((parts[1], parts[2], int(parts[3]), parts[4:]))
        return found

    def __str__(self):
        return "exit %d\n--- stdout\n%s\n--- stderr\n%s\n--- log\n%s" % (self.code, self.out, self.err, self.log[-6000:])


class Scenario:
    """A scratch directory with a gpg home, mirrors, a local package directory and a root."""

    key_home = None
    key_file = None

    def __init__(self, test, base):
        self.test = test
        self.base = base
        self.cache = os.path.join(base, "cache")
        self.root = os.path.join(base, "root")
        self.logs = os.path.join(base, "logs")
        for d in (self.cache, self.root, self.logs):
            os.makedirs(d, exist_ok=True)
        self.servers = []

    def close(self):
        for s in self.servers:
            s.stop()

    def mirror(self, name, packages, sign=True, digest="SHA256", timestamp=1700000000, **options):
        out = os.path.join(self.base, name)
        mkmirror.build({"packages": packages}, out=out, home=Scenario.key_home if sign else None,
                       digest_algo=digest, timestamp=timestamp, **options)
        return out

    def serve(self, directory, **options):
        server = MirrorServer(directory, **options)
        self.servers.append(server)
        return server

    def serve_ftp(self, directory):
        server = FtpServer(directory)
        self.servers.append(server)
        return server

    def key_url(self):
        """The mirror key, served over plain HTTP like a maintainer's web page would."""
        keys = os.path.join(self.base, "keys")
        os.makedirs(keys, exist_ok=True)
        shutil.copy(Scenario.key_file, os.path.join(keys, "mirror.gpg"))
        return self.serve(keys).url("mirror.gpg")

    def run(self, *options, select=(), answers=()):
        command = [wine_run(), Config.host, "--logs", windows_path(self.logs)]
        for name in select:
            command += ["--select", name]
        for answer in answers:
            command += ["--answer", str(answer)]
        command += ["--", "-R", windows_path(self.root), "-l", windows_path(self.cache)] + list(options)
        completed = subprocess.run(command, env=wine_env(), capture_output=True, text=True, timeout=HOST_TIMEOUT,
                                   stdin=subprocess.DEVNULL)
        return Result(completed, self.logs)

    def cached(self, site, relative):
        return os.path.join(self.cache, mkmirror.url_escape(site, 1), *relative.split("/"))

    def leftovers(self):
        """Every ".tmp" file below the local package directory."""
        return [os.path.join(d, f) for d, _, files in os.walk(self.cache) for f in files if f.endswith(".tmp")]


class FetchTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.key = SigningKey("zf-")
        Scenario.key_home, Scenario.key_file = cls.key.home, cls.key.public_file

    @classmethod
    def tearDownClass(cls):
        cls.key.remove()

    def scenario(self):
        base = tempfile.mkdtemp(prefix="fetch-")
        scenario = Scenario(self, base)
        self.addCleanup(shutil.rmtree, base, True)
        self.addCleanup(scenario.close)
        return scenario

    # --- catalogues from mirrors ------------------------------------------------------------

    def test_signed_compressed_catalogue_is_used_and_saved(self):
        s = self.scenario()
        server = s.serve(s.mirror("m", [package("foo"), package("bar", requires=["foo"])]))
        site = server.url()
        result = s.run("-q", "-s", site, "-K", s.key_url())
        self.assertEqual(result.lines("catalogue"), ["1"], result)
        self.assertEqual(sorted(result.packages()), ["bar", "foo"], result)
        self.assertEqual(result.packages()["foo"][0][3], [site])
        self.assertEqual(server.requests, ["/x86_64/setup.bz2", "/x86_64/setup.bz2.sig"])
        # The saved copy is the decompressed text, where an install from the directory finds it.
        with open(os.path.join(s.base, "m", "x86_64", "setup.ini"), "rb") as f:
            plain = f.read()
        with open(s.cached(site, "x86_64/setup.ini"), "rb") as f:
            self.assertEqual(f.read(), plain)
        self.assertEqual(s.leftovers(), [])
        with open(os.path.join(s.root, "etc", "setup", "timestamp")) as f:
            self.assertEqual(f.read(), "1700000000")
        # A key fetched over plain HTTP is used, but the log says so.
        self.assertRegex(result.log, r"public key .*http://127\.0\.0\.1:\d+/mirror\.gpg")
        self.assertEqual(result.boxes(), [], result)

    def test_corrupt_compressed_catalogue_falls_back_to_the_plain_one(self):
        s = self.scenario()
        directory = s.mirror("m", [package("foo")])
        compressed = os.path.join(directory, "x86_64", "setup.bz2")
        with open(os.path.join(directory, "x86_64", "setup.ini"), "rb") as f:
            big = f.read() + b"".join(b"# padding line %d\n" % i for i in range(4000))
        # A signed but truncated bzip2 file: the signature holds, the decompression does not.
        with open(compressed, "wb") as f:
            f.write(bz2.compress(big)[:3000])
        mkmirror.sign(Scenario.key_home, compressed, digest_algo="SHA256")
        server = s.serve(directory)
        result = s.run("-q", "-s", server.url(), "-K", s.key_url())
        self.assertEqual(result.lines("catalogue"), ["1"], result)
        self.assertIn("Warning: Error code", result.log)
        self.assertIn("possibly truncated or corrupt bzip2 file.  Retrying with uncompressed version.", result.log)
        self.assertEqual(server.requests, ["/x86_64/setup.bz2", "/x86_64/setup.bz2.sig", "/x86_64/setup.ini",
                                           "/x86_64/setup.ini.sig"])

    def test_no_verify_asks_for_no_signature(self):
        s = self.scenario()
        server = s.serve(s.mirror("m", [package("foo")], sign=False))
        result = s.run("-q", "-X", "-s", server.url())
        self.assertEqual(result.lines("catalogue"), ["1"], result)
        self.assertEqual(server.asked(".sig"), [])

    def test_missing_or_bad_signatures_reject_the_file(self):
        s = self.scenario()
        # No signature for setup.bz2, a good one for setup.ini: the plain catalogue is used.
        directory = s.mirror("m", [package("foo")])
        os.remove(os.path.join(directory, "x86_64", "setup.bz2.sig"))
        server = s.serve(directory)
        result = s.run("-q", "-s", server.url(), "-K", s.key_url())
        self.assertEqual(result.lines("catalogue"), ["1"], result)
        self.assertIn("Unable to get %sx86_64/setup.bz2.sig from <%s>" % (server.url(), server.url()), result.boxes())
        self.assertEqual(server.asked("setup.ini"), ["/x86_64/setup.ini"])

        # Signatures by a key the run does not trust, and a catalogue changed after signing.
        for damage in ("unknown key", "changed"):
            with self.subTest(damage=damage):
                s = self.scenario()
                directory = s.mirror("m", [package("foo")])
                if damage == "changed":
                    for name in ("setup.ini", "setup.bz2"):
                        path = os.path.join(directory, "x86_64", name)
                        with open(path, "rb") as f:
                            data = bytearray(f.read())
                        data[len(data) // 2] ^= 0x01
                        with open(path, "wb") as f:
                            f.write(data)
                server = s.serve(directory)
                options = ["-q", "-s", server.url()] + (["-K", s.key_url()] if damage == "changed" else [])
                result = s.run(*options)
                self.assertEqual(result.lines("catalogue"), ["0"], result)
                # Both catalogues fail to verify; the mirror gets one box, about the first.
                self.assertEqual(result.boxes(), ["Mirror Error:  Setup.ini signature %sx86_64/setup.bz2.sig from %s "
                                                  "failed to verify." % (server.url(), server.url())], result)
                self.assertEqual(server.asked("setup.ini.sig"), ["/x86_64/setup.ini.sig"])
                self.assertEqual(result.packages(), {})

    def test_a_site_without_a_catalogue_is_reported_once(self):
        s = self.scenario()
        empty = os.path.join(s.base, "empty")
        os.makedirs(empty)
        server = s.serve(empty)
        result = s.run("-q", "-s", server.url())
        self.assertEqual(result.lines("catalogue"), ["0"], result)
        self.assertEqual([b for b in result.boxes() if "Unable to get" in b],
                         ["Unable to get setup.ini from <%s>" % server.url()], result)

    def test_two_mirrors_the_second_with_a_parse_error(self):
        s = self.scenario()
        good = s.serve(s.mirror("good", [package("foo")]))
        directory = s.mirror("broken", [package("bar")])
        with open(os.path.join(directory, "x86_64", "setup.ini"), "ab") as f:
            f.write(b"@ baz\nversion: 1.0-1\ninstall: not a valid line\n")
        os.remove(os.path.join(directory, "x86_64", "setup.bz2"))
        mkmirror.sign(Scenario.key_home, os.path.join(directory, "x86_64", "setup.ini"), digest_algo="SHA256")
        broken = s.serve(directory)
        result = s.run("-q", "-s", good.url(), "-s", broken.url(), "-K", s.key_url())
        self.assertEqual(result.lines("catalogue"), ["1"], result)
        # The box goes through the message routine: an unattended run logs it and goes on.
        self.assertIn("mbox error: " + broken.url("x86_64/setup.ini") + " line ", result.log, result)
        # Nothing of the broken catalogue is saved.
        self.assertTrue(os.path.exists(s.cached(good.url(), "x86_64/setup.ini")))
        self.assertFalse(os.path.exists(s.cached(broken.url(), "x86_64/setup.ini")))

    def test_an_older_catalogue_than_last_time_is_accepted_unattended_and_logged(self):
        s = self.scenario()
        os.makedirs(os.path.join(s.root, "etc", "setup"))
        with open(os.path.join(s.root, "etc", "setup", "timestamp"), "w") as f:
            f.write("1800000000")
        server = s.serve(s.mirror("m", [package("foo")], setup_version="2.900"))
        result = s.run("-q", "-s", server.url(), "-K", s.key_url())
        self.assertEqual(result.lines("catalogue"), ["1"], result)
        self.assertIn("older than the one you used last time", result.log)
        self.assertRegex(result.log, r"\d\d:\d\d:\d\d Going on with a catalogue older than the one installed from")
        with open(os.path.join(s.root, "etc", "setup", "timestamp")) as f:
            self.assertEqual(f.read(), "1700000000")
        self.assertIn("but setup.ini claims version 2.900 is available", result.log)

    # --- downloads ----------------------------------------------------------------------------

    def test_each_mirror_is_checked_as_strictly_until_a_good_copy_arrives(self):
        s = self.scenario()
        good = s.mirror("good", [package("foo", compression="gz")])
        short, wrong = (shutil.copytree(good, os.path.join(s.base, n)) for n in ("short", "wrong"))
        archive = [a.path for a in mkmirror.Mirror({"packages": [package("foo", compression="gz")]}).archives()][0]
        # The first mirror has a cut-off copy, the second one of the right size with a changed byte.
        with open(os.path.join(short, *archive.split("/")), "r+b") as f:
            f.truncate(20)
        with open(os.path.join(wrong, *archive.split("/")), "r+b") as f:
            data = bytearray(f.read())
            data[-1] ^= 0xFF
            f.seek(0)
            f.write(data)
        first, second = s.serve(short), s.serve(wrong)
        third = s.serve_ftp(good)
        sites = [first.url(), second.url(), third.url()]
        result = s.run("-q", *sum((["-s", site] for site in sites), []), "-K", s.key_url(), select=["foo"])
        self.assertEqual(result.lines("download"), ["215"], result)
        self.assertEqual(result.packages()["foo"][0][3], sites)
        self.assertEqual(first.asked(archive), ["/" + archive])
        self.assertEqual(second.asked(archive), ["/" + archive])
        with open(os.path.join(good, *archive.split("/")), "rb") as f:
            expected = f.read()
        with open(s.cached(third.url(), archive), "rb") as f:
            self.assertEqual(f.read(), expected)
        for site in sites[:2]:
            self.assertFalse(os.path.exists(s.cached(site, archive)), site)
        self.assertEqual(s.leftovers(), [])
        self.assertIn(" wrong size (", result.log)
        self.assertIn(" wrong MD5 (", result.log)
        url = "file://%s/%s/%s" % (windows_path(s.cache), mkmirror.url_escape(third.url(), 1), archive)
        self.assertEqual(result.lines("cached"), ["%s %s" % (archive, url)], result)

    def test_archives_come_several_at_a_time_each_whole_and_one_at_a_time_when_set(self):
        names = ["p%d" % i for i in range(6)]
        for setting, most in ((None, 4), ("1", 1)):
            s = self.scenario()
            if setting:
                with open(os.path.join(s.cache, "setup.rc"), "w") as f:
                    f.write("parallel-downloads\n\t%s\n" % setting)
            server = s.serve(s.mirror("m", [package(n) for n in names]), delay=0.4)
            result = s.run("-q", "-s", server.url(), "-K", s.key_url(), select=names)
            self.assertEqual(result.lines("download"), ["215"], result)
            self.assertEqual(len(result.lines("cached")), 6, result)
            self.assertEqual(server.most_running, most, result)
            self.assertEqual(s.leftovers(), [])
            # Each log line is whole: every one of the six stands on a line of its own.
            downloaded = re.findall(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d Downloaded \S+\.tar\.xz$", result.log, re.M)
            self.assertEqual(len(downloaded), 6, result)
            self.assertEqual(result.log.count("Downloaded "), 6, result)

    def test_archives_from_one_ftp_server_come_one_at_a_time_over_one_login(self):
        s = self.scenario()
        names = ["p%d" % i for i in range(4)]
        server = s.serve_ftp(s.mirror("m", [package(n) for n in names]))
        result = s.run("-q", "-s", server.url(), "-K", s.key_url(), select=names)
        self.assertEqual(result.lines("download"), ["215"], result)
        self.assertEqual(len(result.lines("cached")), 4, result)
        replies = re.findall(r"^ftp > (\d{3}) ", result.log, re.M)
        self.assertEqual(replies.count("230"), 1, result)
        # Every transfer is complete (226) before the next one asks for its passive port (227).
        transfers = "".join({"227": "p", "125": "o", "150": "o", "226": "c"}.get(r, "") for r in replies)
        self.assertEqual(transfers, "poc" * (2 + 4), result)

    def test_unattended_run_with_every_mirror_down_ends_after_five_passes(self):
        s = self.scenario()
        directory = s.mirror("m", [package("foo")])
        for dirpath, _, files in os.walk(directory):
            for f in files:
                if f.endswith(".tar.xz"):
                    os.remove(os.path.join(dirpath, f))
        server = s.serve(directory)
        result = s.run("-q", "-s", server.url(), "-K", s.key_url(), select=["foo"])
        self.assertEqual(result.code, 1, result)
        self.assertEqual(result.lines("download"), ["204"] * 4, result)
        self.assertEqual(re.findall(r"download error in unattended_mode: (\d) retr", result.log), ["3", "2", "1", "0"])
        self.assertIn("download error in unattended_mode: out of retries", result.log)
        self.assertIn("Installation incomplete", result.log)

    def test_a_package_path_leading_out_of_the_directory_is_refused(self):
        s = self.scenario()
        directory = s.mirror("m", [package("foo")])
        catalogue = os.path.join(directory, "x86_64", "setup.ini")
        with open(catalogue) as f:
            text = f.read()
        text = re.sub(r"install: (\S+)", r"install: x86_64/../../../escaped.tar.xz", text)
        with open(catalogue, "w") as f:
            f.write(text)
        os.remove(os.path.join(directory, "x86_64", "setup.bz2"))
        mkmirror.sign(Scenario.key_home, catalogue, digest_algo="SHA256")
        server = s.serve(directory)
        result = s.run("-s", server.url(), "-K", s.key_url(), select=["foo"], answers=[7])
        self.assertIn("Refusing package file name \"x86_64/../../../escaped.tar.xz\"", result.log, result)
        self.assertEqual(server.asked("escaped.tar.xz"), [])
        self.assertEqual([f for f in os.listdir(s.base) if "escaped" in f], [])
        self.assertIn("box Zelvan Setup: Download Incomplete.  Try again? -> 7", result.out, result)

    # --- local package directories ------------------------------------------------------------

    def test_local_directory_catalogues_carry_their_sites(self):
        s = self.scenario()
        first_site, second_site = "http://a.example/zelvan/", "ftp://b.example/pub/"
        s.mirror("m1", [package("foo")], sign=False, local_dir=s.cache, site=first_site)
        s.mirror("m2", [package("bar")], sign=False, local_dir=s.cache, site=second_site)
        flat = os.path.join(s.base, "flat")
        s.mirror("m3", [package("direct")], sign=False, local_dir=flat, site="http://x/")
        os.rename(os.path.join(mkmirror.local_site_dir(flat, "http://x/"), "x86_64"), os.path.join(s.cache, "X86_64"))
        os.rename(os.path.join(s.cache, "X86_64", "setup.ini"), os.path.join(s.cache, "X86_64", "SETUP.INI"))
        # A link back to the top: the walk must end all the same.
        os.symlink(s.cache, os.path.join(s.cache, mkmirror.url_escape(first_site, 1), "loop"))
        result = s.run("-q", "-L")
        self.assertEqual(result.lines("scan"), ["catalogue"], result)
        self.assertEqual(result.lines("catalogue"), ["1"], result)
        packages = result.packages()
        self.assertEqual(packages["foo"][0][3], [first_site])
        self.assertEqual(packages["bar"][0][3], [second_site])
        self.assertEqual(packages["direct"][0][3], [])
        self.assertEqual(len(re.findall(r"Found ini file - ", result.log)), 3, result)

    def test_local_directory_without_a_catalogue_is_scanned_and_installable(self):
        s = self.scenario()
        s.mirror("m", [package("foo"), package("bar", "2.0-1")], sign=False, local_dir=s.cache,
                 site="http://a.example/")
        site_dir = os.path.join(s.cache, mkmirror.url_escape("http://a.example/", 1))
        os.remove(os.path.join(site_dir, "x86_64", "setup.ini"))
        os.symlink(s.cache, os.path.join(site_dir, "loop"))
        result = s.run("-q", "-L", select=["foo"])
        self.assertEqual(result.lines("scan"), ["archives"], result)
        packages = result.packages()
        self.assertEqual(sorted(packages), ["bar", "foo"], result)
        version, name, size, sites = packages["foo"][0]
        self.assertEqual(version, "1.0-1")
        self.assertTrue(name.startswith(mkmirror.url_escape("http://a.example/", 1) + "/"), name)
        self.assertEqual(sites, [])
        self.assertEqual(result.lines("download"), ["215"], result)
        self.assertIn(name, [line.split(" ")[0] for line in result.lines("cached")], result)


if __name__ == "__main__":
    unittest.main(argv=harness.parse_config(), verbosity=2)
