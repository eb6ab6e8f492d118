"""What an end-to-end scenario works on: a scratch install root and local package directory, signed
mirrors made with tools/mkmirror, the loopback peers serving them, runs of the real
setup-x86_64.exe under Wine in a prefix of the scenario suite's own, and the checks of what a run
left behind (exit status, closing message, root, installed.db, file lists, cache, log, requests)."""

import base64
import gzip
import os
import re
import shutil
import subprocess
import tempfile

from harness import Config, Lines, wine_run, windows_path
from loopback_peers import MirrorServer
from mkmirror_tool import mkmirror

RUN_TIMEOUT = 300
DATABASE_HEADER = "INSTALLED.DB 2\n"
SCRIPTS = "etc/postinstall/"
# The closing message of a run: the log's last "note:" line that is no message box's.
CLOSING = re.compile(r"^\S+ \S+ note: (.*)$", re.M)


def package(name, version="1.0-1", requires=(), category="Utils", files=None):
    """A package description for mkmirror; by default a README and a program named after it."""
    if files is None:
        files = {"usr/share/doc/%s/README" % name: "%s %s\n" % (name, version),
                 "usr/bin/%s.exe" % name: "not a program, %s\n" % version}
    return {"name": name, "category": category, "requires": list(requires),
            "versions": {"curr": {"version": version, "files": files}}}


# The name of the suite's Wine prefix; each of several processes running parts of the table has one
# of its own.
prefix_name = "wineprefix-e2e"


def prefix():
    """The suite's own Wine prefix: runs record their roots and pending renames in its registry."""
    return os.path.join(os.path.dirname(Config.artifacts), prefix_name)


def standin(name):
    """A stand-in program of the environment (tests/install/standins) from the same build tree."""
    return os.path.join(os.path.dirname(Config.artifacts), "tests", "install", "standins", name)


class Run:
    """One ended run: its status, what it printed, and the verbose log it left in the root (or, for
    a run that never got to use its root, in the starting directory)."""

    def __init__(self, code, out, root, cwd):
        self.code = code
        self.out = out
        self.log = ""
        for log in (os.path.join(root, "var", "log", "setup.log.full"), os.path.join(cwd, "setup.log.full")):
            if os.path.isfile(log):
                with open(log, errors="replace") as f:
                    self.log = f.read()
                break

    def closing(self):
        notes = CLOSING.findall(self.log)
        return notes[-1] if notes else None

    def __str__(self):
        return "status %d\n--- output\n%s" % (self.code, self.out[-8000:])


class World:
    """One scenario's scratch directory, mirrors, peers and runs."""

    def __init__(self, test, x, key):
        self.test = test
        self.x = x
        self.key = key
        self.base = tempfile.mkdtemp(prefix="e2e-")
        self.root = os.path.join(self.base, "root")
        self.cache = os.path.join(self.base, "cache")
        os.makedirs(self.cache)
        self.peers = []
        self.described = {}
        self._key_url = None
        test.addCleanup(shutil.rmtree, self.base, True)
        test.addCleanup(self.close)

    def close(self):
        for peer in self.peers:
            peer.stop()

    def peer(self, peer):
        self.peers.append(peer)
        return peer

    # --- Mirrors ---------------------------------------------------------------------------------

    def mirror(self, name, packages, timestamp=1700000000, key=None, **options):
        """A mirror directory made by mkmirror from the package descriptions and signed with key
        (the world's own unless given); returns its path."""
        out = os.path.join(self.base, name)
        mkmirror.build({"packages": packages}, out=out if not options.get("local_dir") else None,
                       home=(key or self.key).home, digest_algo="SHA256", timestamp=timestamp,
                       **options)
        for p in packages:
            self.described[(p["name"], p["versions"]["curr"]["version"])] = p["versions"]["curr"]["files"]
        return out

    def serve(self, name, packages, **options):
        """A mirror served over HTTP; returns the server."""
        return self.peer(MirrorServer(self.mirror(name, packages, **options)))

    def archive(self, mirror_dir, name, version):
        return os.path.join(mirror_dir, "x86_64", "release", name, "%s-%s.tar.xz" % (name, version))

    def key_url(self):
        """The public key served over HTTP, for -K."""
        if self._key_url is None:
            keys = os.path.join(self.base, "keys")
            os.makedirs(keys)
            shutil.copy(self.key.public_file, os.path.join(keys, "mirror.gpg"))
            self._key_url = self.peer(MirrorServer(keys)).url("mirror.gpg")
        return self._key_url

    # --- Runs ------------------------------------------------------------------------------------

    def env(self):
        env = self.x.env()
        env["ZELVAN_WINEPREFIX"] = prefix()
        return env

    def command(self, options, root=None):
        # -O: the published mirror list is never fetched; the runs reach only their own peers.
        return [wine_run(), Config.exe, "-q", "-B", "-n", "-O", "-R", root or windows_path(self.root),
                "-l", windows_path(self.cache)] + list(options)

    def run(self, *options, root=None):
        """An unattended run to its end; root: the -R value as given, the scenario's root by default."""
        completed = subprocess.run(self.command(options, root), env=self.env(), capture_output=True, text=True,
                                   timeout=RUN_TIMEOUT, stdin=subprocess.DEVNULL, cwd=self.base)
        return Run(completed.returncode, completed.stdout + completed.stderr, self.root, self.base)

    def start(self, *options):
        """A run started with its output read line by line; returns (process, Lines)."""
        process = subprocess.Popen(self.command(options), env=self.env(), stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True, cwd=self.base)
        return process, Lines(process)

    # --- The root ------------------------------------------------------------------------------

    def path(self, relative):
        """Where a POSIX path under the root lies: /usr/bin and /usr/lib are the root's bin and lib."""
        for mount, native in (("usr/bin", "bin"), ("usr/lib", "lib")):
            if relative == mount or relative.startswith(mount + "/"):
                relative = native + relative[len(mount):]
        return os.path.join(self.root, *relative.split("/"))

    def read(self, relative):
        with open(self.path(relative), errors="replace") as f:
            return f.read()

    def database(self):
        """{name: version} of installed.db; asserts every line has the form the program writes."""
        with open(self.path("etc/setup/installed.db")) as f:
            lines = f.read().splitlines(True)
        self.test.assertEqual(lines[:1], [DATABASE_HEADER])
        installed = {}
        for line in lines[1:]:
            match = re.fullmatch(r"(\S+) \1-(\S+)\.tar\.bz2 0\n", line)
            self.test.assertTrue(match, "installed.db line %r" % line)
            installed[match.group(1)] = match.group(2)
        return installed

    def file_list(self, name):
        with gzip.open(self.path("etc/setup/%s.lst.gz" % name), "rt") as f:
            return f.read().split()

    def cached(self, site, name, version):
        """The archive's path in the local package directory, under the site's directory."""
        return os.path.join(self.cache, mkmirror.url_escape(site, 1), "x86_64", "release", name,
                            "%s-%s.tar.xz" % (name, version))

    def files_outside_root(self, before):
        """Paths below the scenario's directory, outside root and cache, that were not in before."""
        found = set()
        for directory, dirs, files in os.walk(self.base):
            dirs[:] = [d for d in dirs if os.path.join(directory, d) not in (self.root, self.cache)]
            found.update(os.path.join(directory, f) for f in files)
        return found - before

    # --- Checks --------------------------------------------------------------------------------

    def check(self, run, code=0, closing=None, installed=None, gone=(), log=(), not_log=()):
        """The run ended with code and the closing message beginning with closing (None: no closing
        message, as an unattended run that did its job ends); installed, when given, is the whole
        database {name: version}, and each of those packages' described files is in the root with
        its content and in its file list; gone lists root paths that must not exist; log and
        not_log are texts the verbose log must and must not hold."""
        t = self.test
        t.assertEqual(run.code, code, run)
        if closing is None:
            t.assertIsNone(run.closing(), run)
        else:
            t.assertTrue((run.closing() or "").startswith(closing), "closing message %r\n%s" % (run.closing(), run))
        if installed is not None:
            t.assertEqual(self.database(), installed, run)
            for name, version in installed.items():
                listed = self.file_list(name)
                for member, content in self.described.get((name, version), {}).items():
                    t.assertIn(member, listed)
                    # A post-install script that ran is renamed: the scenario looks at those itself.
                    if isinstance(content, str) and not member.endswith("/") and not member.startswith(SCRIPTS):
                        t.assertEqual(self.read(member), content, member)
        for relative in gone:
            t.assertFalse(os.path.lexists(self.path(relative)), relative)
        for text in log:
            t.assertIn(text, run.log, run)
        for text in not_log:
            t.assertNotIn(text, run.log, run)

    def plan(self, run, install="none", upgrade="none", remove="none"):
        self.test.assertIn("Plan: install %s; upgrade %s; remove %s" % (install, upgrade, remove), run.log, run)


def copy_mirror(source, target):
    """A second mirror with the same catalogue and signatures: the packages then come from both."""
    shutil.copytree(source, target)
    return target


def standin_files():
    """The stand-in shell as a package's file, so that post-install scripts can run."""
    with open(standin("bash.exe"), "rb") as f:
        return {"usr/bin/bash.exe": {"base64": base64.b64encode(f.read()).decode(), "mode": "0755"}}
