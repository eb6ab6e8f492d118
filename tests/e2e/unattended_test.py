"""Unattended runs of the real setup-x86_64.exe under Wine, from mirrors made with tools/mkmirror and
served on 127.0.0.1: installs over HTTP, FTP and through squid, from a local package directory,
upgrades, removals, and the runs that must end with status 1 (a bad signature, no site, a refused
root, a root another run holds). Each run checks its exit status, its closing message and the root."""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, XServer, wine_run, windows_path  # noqa: E402
from loopback_peers import FtpServer, MirrorServer, SquidPeer  # noqa: E402
from mkmirror_tool import SigningKey, mkmirror  # noqa: E402

RUN_TIMEOUT = 300
HEADER = "INSTALLED.DB 2\n"


def package(name, version="1.0-1", requires=(), category="Utils"):
    return {"name": name, "category": category, "requires": list(requires),
            "versions": {"curr": {"version": version,
                                  "files": {"usr/share/doc/%s/README" % name: "%s %s\n" % (name, version),
                                            "usr/bin/%s.exe" % name: "not a program, %s\n" % version}}}}


class Run:
    def __init__(self, completed, root):
        self.code = completed.returncode
        self.out = completed.stdout + completed.stderr
        log = os.path.join(root, "var", "log", "setup.log.full")
        self.log = ""
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                self.log = f.read()

    def __str__(self):
        return "status %d\n--- output\n%s" % (self.code, self.out[-8000:])


class Scenario:
    """A scratch root, local package directory, mirrors and the runs of the program on them."""

    def __init__(self, test, x):
        self.x = x
        self.base = tempfile.mkdtemp(prefix="e2e-")
        test.addCleanup(shutil.rmtree, self.base, True)
        self.root = os.path.join(self.base, "root")
        self.cache = os.path.join(self.base, "cache")
        os.makedirs(self.cache)
        self.peers = []
        test.addCleanup(self.close)

    def close(self):
        for peer in self.peers:
            peer.stop()

    def peer(self, peer):
        self.peers.append(peer)
        return peer

    def mirror(self, name, packages, timestamp=1700000000, **options):
        out = os.path.join(self.base, name)
        mkmirror.build({"packages": packages}, out=out, home=UnattendedRuns.key_home, digest_algo="SHA256",
                       timestamp=timestamp, **options)
        return out

    def key_url(self):
        keys = os.path.join(self.base, "keys")
        os.makedirs(keys, exist_ok=True)
        shutil.copy(UnattendedRuns.key_file, os.path.join(keys, "mirror.gpg"))
        return self.peer(MirrorServer(keys)).url("mirror.gpg")

    def env(self):
        env = self.x.env()
        # A prefix of these tests' own: the runs record their roots in its registry.
        env["ZELVAN_WINEPREFIX"] = os.path.join(os.path.dirname(Config.artifacts), "wineprefix-e2e")
        return env

    def run(self, *options, root=None):
        """root: the -R value as given; the scenario's root by default."""
        # -O: the published mirror list is never fetched; the tests reach only their own peers.
        command = [wine_run(), Config.exe, "-q", "-B", "-n", "-O", "-R", root or windows_path(self.root),
                   "-l", windows_path(self.cache)] + list(options)
        env = self.env()
        completed = subprocess.run(command, env=env, capture_output=True, text=True, timeout=RUN_TIMEOUT,
                                   stdin=subprocess.DEVNULL, cwd=self.base)
        return Run(completed, self.root)

    def path(self, relative):
        for mount, native in (("usr/bin", "bin"), ("usr/lib", "lib")):
            if relative == mount or relative.startswith(mount + "/"):
                relative = native + relative[len(mount):]
        return os.path.join(self.root, *relative.split("/"))

    def database(self):
        with open(self.path("etc/setup/installed.db")) as f:
            return f.read()

    def file_list(self, name):
        with gzip.open(self.path("etc/setup/%s.lst.gz" % name), "rt") as f:
            return f.read().split()


class UnattendedRuns(unittest.TestCase):
    key_home = None
    key_file = None

    @classmethod
    def setUpClass(cls):
        cls.key = SigningKey("ze-")
        cls.key_home, cls.key_file = cls.key.home, cls.key.public_file
        cls.x = XServer().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.x.__exit__(None, None, None)
        cls.key.remove()

    def scenario(self):
        return Scenario(self, self.x)

    def assert_installed(self, s, run, names):
        self.assertEqual(run.code, 0, run)
        database = s.database()
        for name, version in names:
            self.assertIn("%s %s-%s.tar.bz2 0\n" % (name, name, version), database, run)
            with open(s.path("usr/share/doc/%s/README" % name)) as f:
                self.assertEqual(f.read(), "%s %s\n" % (name, version))
            self.assertIn("usr/share/doc/%s/README" % name, s.file_list(name))

    def test_install_with_dependencies_over_http_ftp_and_a_proxy(self):
        packages = [package("foo"), package("bar", requires=["foo"])]
        for how in ("http", "ftp", "squid"):
            with self.subTest(how=how):
                s = self.scenario()
                directory = s.mirror("m", packages)
                if how == "ftp":
                    site = s.peer(FtpServer(directory)).url()
                    options = []
                else:
                    server = s.peer(MirrorServer(directory))
                    site = server.url()
                    options = []
                    if how == "squid":
                        proxy = s.peer(SquidPeer(s.base))
                        options = ["-p", "127.0.0.1:%d" % proxy.port]
                run = s.run("-s", site, "-K", s.key_url(), "-P", "bar", *options)
                self.assert_installed(s, run, [("foo", "1.0-1"), ("bar", "1.0-1")])
                self.assertIn("Plan: install bar foo; upgrade none; remove none", run.log)
                archive = "x86_64/release/bar/bar-1.0-1.tar.xz"
                self.assertTrue(os.path.exists(os.path.join(s.cache, mkmirror.url_escape(site, 1), *archive.split("/"))))

    def test_local_directory(self):
        s = self.scenario()
        s.mirror("local", [package("foo"), package("bar", requires=["foo"])], local_dir=s.cache,
                 site="http://mirror.example/")
        run = s.run("-L", "-P", "bar")
        self.assert_installed(s, run, [("foo", "1.0-1"), ("bar", "1.0-1")])

    def test_upgrade_then_removal(self):
        s = self.scenario()
        old = s.peer(MirrorServer(s.mirror("old", [package("foo")])))
        run = s.run("-s", old.url(), "-K", s.key_url(), "-P", "foo")
        self.assert_installed(s, run, [("foo", "1.0-1")])

        # A newer catalogue: -g upgrades what is installed.
        new = s.peer(MirrorServer(s.mirror("new", [package("foo", "2.0-1")], timestamp=1700000100)))
        run = s.run("-s", new.url(), "-K", s.key_url(), "-g")
        self.assert_installed(s, run, [("foo", "2.0-1")])
        self.assertIn("Plan: install none; upgrade foo; remove none", run.log)

        run = s.run("-s", new.url(), "-K", s.key_url(), "-x", "foo")
        self.assertEqual(run.code, 0, run)
        self.assertIn("Plan: install none; upgrade none; remove foo", run.log)
        self.assertEqual(s.database(), HEADER)
        self.assertFalse(os.path.exists(s.path("usr/share/doc/foo/README")))

    def test_runs_that_cannot_go_on_end_with_status_one(self):
        s = self.scenario()
        directory = s.mirror("m", [package("foo")])
        # Signed by a key the run was not given.
        server = s.peer(MirrorServer(directory))
        run = s.run("-s", server.url(), "-P", "foo")
        self.assertEqual(run.code, 1, run)
        self.assertIn("failed to verify", run.log)
        self.assertIn("Installation incomplete", run.log)

        run = s.run("-P", "foo")
        self.assertEqual(run.code, 1, run)
        self.assertIn("--site", run.log)

        run = s.run("-s", server.url(), "-K", s.key_url(), root="relative\\root")
        self.assertEqual(run.code, 1, run)
        self.assertIn("Unattended run cannot go on", run.out)

    def test_a_second_run_on_a_root_in_use_ends(self):
        s = self.scenario()
        s.mirror("local", [package("foo")], local_dir=s.cache, site="http://mirror.example/")
        env = s.env()
        # A chooser-only run waits at the chooser, holding the root.
        holder = subprocess.Popen([wine_run(), Config.exe, "-M", "-B", "-n", "-O", "-L", "-R", windows_path(s.root),
                                   "-l", windows_path(s.cache)], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True)
        try:
            deadline = time.monotonic() + 120
            seen = ""
            while "Wizard page 213" not in seen and time.monotonic() < deadline:
                line = holder.stdout.readline()
                if not line:
                    break
                seen += line
            self.assertIn("Wizard page 213", seen)
            run = s.run("-L", "-P", "foo")
            self.assertEqual(run.code, 1, run)
            self.assertIn("Another run holds the install root", run.out)
        finally:
            holder.kill()
            holder.wait(timeout=60)


if __name__ == "__main__":
    unittest.main(argv=harness.parse_config(), verbosity=2)
