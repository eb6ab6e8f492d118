"""The install engine and the post-install phase on real files under Wine: upgrades in order,
removal, hostile and odd archives, scripts and their environment, files in use, and a run killed
halfway. Fixtures are made here with tarfile; the engine runs in install_host."""

import contextlib
import gzip
import lzma
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
sys.path.insert(0, os.path.dirname(__file__))

import harness  # noqa: E402
from harness import Config, Lines, ended, scratch_dir, wine_run, windows_path  # noqa: E402
import file_holder  # noqa: E402
from fixtures import Member, Mirror, Version, archive_bytes, directory, script  # noqa: E402

HEADER = "INSTALLED.DB 2\n"


def wine_env():
    """A Wine prefix of these tests' own: the runs write the root and pending renames into its
    registry and start holders, which no other test may see."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["ZELVAN_WINEPREFIX"] = os.path.join(os.path.dirname(Config.artifacts), "wineprefix-install")
    return env


def standin(name):
    return os.path.join(os.path.dirname(Config.host), "standins", name)


class Scenario:
    """A scratch root, local package directory and catalogue, and runs of the host on them."""

    def __init__(self, base, root_name="root"):
        self.base = base
        self.root = os.path.join(base, root_name)
        self.cache = os.path.join(base, "cache")
        self.logs = os.path.join(base, "logs")
        self.catalogue = os.path.join(base, "setup.ini")
        for d in (self.root, self.cache, self.logs):
            os.makedirs(d, exist_ok=True)
        os.makedirs(self.path("bin"), exist_ok=True)
        shutil.copy(standin("bash.exe"), self.path("bin/bash.exe"))
        shutil.copy(standin("kill.exe"), self.path("bin/kill.exe"))
        self.mirror = Mirror(self.cache)

    def path(self, relative):
        """Where a POSIX path under the root lies: /usr/bin and /usr/lib are the root's bin and lib."""
        for mount, native in (("usr/bin", "bin"), ("usr/lib", "lib")):
            if relative == mount or relative.startswith(mount + "/"):
                relative = native + relative[len(mount):]
        return os.path.join(self.root, *relative.split("/"))

    def read(self, relative, mode="r"):
        with open(self.path(relative), mode) as f:
            return f.read()

    def write(self, relative, text):
        os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
        with open(self.path(relative), "w") as f:
            f.write(text)

    def file_list(self, package):
        with gzip.open(self.path("etc/setup/%s.lst.gz" % package), "rt") as f:
            return f.read()

    def database(self):
        return self.read("etc/setup/installed.db")

    def full_log(self):
        with open(os.path.join(self.logs, "setup.log.full")) as f:
            return f.read()

    def command(self, args):
        return [wine_run(), Config.host, "--root", windows_path(self.root), "--cache", windows_path(self.cache),
                "--catalogue", windows_path(self.catalogue), "--logs", windows_path(self.logs)] + list(args)

    def run(self, *args, timeout=180):
        self.mirror.write(self.catalogue)
        result = subprocess.run(self.command(args), capture_output=True, text=True, timeout=timeout,
                                stdin=subprocess.DEVNULL, env=self.env())
        self.stdout = result.stdout
        return result

    def start(self, *args):
        self.mirror.write(self.catalogue)
        process = subprocess.Popen(self.command(args), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   stdin=subprocess.DEVNULL, text=True, env=self.env())
        return process, Lines(process)

    def env(self):
        return wine_env()


def order_script(name, text):
    return script(name, "echo %s >> /var/log/order.txt" % text)


class Upgrade(unittest.TestCase):
    def test_install_upgrade_and_removal_in_order(self):
        with scratch_dir("upgrade") as base:
            s = Scenario(base)
            v1 = [directory("usr/"), directory("usr/bin/"), Member("usr/bin/alpha.exe", b"one", mode=0o555),
                  Member("usr/bin/alpha-link", kind="symlink", target="alpha.exe"),
                  Member("usr/bin/alpha-hard.exe", kind="hardlink", target="usr/bin/alpha.exe"),
                  directory("usr/share/alpha/"), Member("usr/share/alpha/README", b"read me"),
                  order_script("etc/postinstall/alpha.sh", "post-1"),
                  order_script("etc/preremove/alpha.sh", "preremove-1")]
            source = archive_bytes([Member("alpha-1.0/configure", b"#!/bin/sh\n")], "bz2")
            s.mirror.add("alpha", Version("1.0-1", archive_bytes(v1, "xz"), source=source))
            v2 = [directory("usr/"), directory("usr/bin/"), Member("usr/bin/alpha.exe", b"two"),
                  directory("usr/share/alpha/"), Member("usr/share/alpha/NEWS", b"news"),
                  Member("usr/share/alpha/README.lnk", b"a shortcut of the new version"),
                  order_script("etc/postinstall/alpha.sh", "post-2")]
            s.mirror.add("alpha", Version("2.0-1", archive_bytes(v2, "gz"), extension=".tar.gz"))

            first = s.run("--quiet", "--want", "alpha=1.0-1", "--source", "alpha")
            self.assertEqual(first.returncode, 0, first.stdout + first.stderr)
            self.assertEqual(s.read("usr/bin/alpha.exe"), "one")
            self.assertEqual(s.read("usr/bin/alpha-hard.exe"), "one")
            self.assertTrue(s.read("usr/bin/alpha-link", "rb").startswith(b"!<symlink>"))
            self.assertEqual(s.file_list("alpha"),
                             "usr/\nusr/bin/\nusr/bin/alpha.exe\nusr/bin/alpha-link\nusr/bin/alpha-hard.exe\n"
                             "usr/share/alpha/\nusr/share/alpha/README\netc/postinstall/alpha.sh\n"
                             "etc/preremove/alpha.sh\n")
            self.assertEqual(s.database(), HEADER + "alpha alpha-1.0-1.tar.bz2 0\n")
            # The source package lands under /usr/src and changes neither the list nor the database.
            self.assertEqual(s.read("usr/src/alpha-1.0/configure"), "#!/bin/sh\n")
            self.assertEqual(s.read("var/log/order.txt"), "post-1\n")
            self.assertTrue(os.path.exists(s.path("etc/postinstall/alpha.sh.done")))
            self.assertFalse(os.path.exists(s.path("etc/postinstall/alpha.sh")))

            # A read-only file (Wine shows a file without write permission so) is removed all the same.
            os.chmod(s.path("usr/share/alpha/README"), 0o444)
            second = s.run("--quiet", "--want", "alpha=2.0-1")
            self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
            self.assertEqual(s.read("var/log/order.txt"), "post-1\npreremove-1\npost-2\n")
            log = s.full_log()
            # The old version's files go once the new version is in place.
            steps = ["Running preremove script for  alpha", "Extracting from", "Uninstalling alpha",
                     "etc/postinstall/alpha.sh\""]
            positions = [log.rfind(step) for step in steps]
            self.assertEqual(positions, sorted(positions), positions)
            self.assertNotIn(-1, positions)
            self.assertFalse(os.path.exists(s.path("usr/share/alpha/README")))
            self.assertFalse(os.path.exists(s.path("usr/bin/alpha-link")))
            self.assertEqual(s.read("usr/share/alpha/NEWS"), "news")
            # The old README goes without the shortcut the new version brings under its name.
            self.assertEqual(s.read("usr/share/alpha/README.lnk"), "a shortcut of the new version")
            self.assertEqual(s.read("usr/bin/alpha.exe"), "two")
            self.assertTrue(os.path.exists(s.path("etc/preremove/alpha.sh.done")))
            self.assertEqual(s.file_list("alpha"), "usr/\nusr/bin/\nusr/bin/alpha.exe\nusr/share/alpha/\n"
                                                   "usr/share/alpha/NEWS\nusr/share/alpha/README.lnk\n"
                                                   "etc/postinstall/alpha.sh\n")
            self.assertEqual(s.database(), HEADER + "alpha alpha-2.0-1.tar.bz2 0\n")

            # A shortcut beside a listed file goes with it.
            s.write("usr/bin/alpha.exe.LNK", "shortcut")
            third = s.run("--quiet", "--drop", "alpha")
            self.assertEqual(third.returncode, 0, third.stdout + third.stderr)
            for gone in ("usr/bin/alpha.exe", "usr/bin/alpha.exe.LNK", "usr/share/alpha", "usr/share",
                         "etc/setup/alpha.lst.gz"):
                self.assertFalse(os.path.exists(s.path(gone)), gone)
            for kept in ("usr/bin", "etc/postinstall", "etc/setup", "usr/src/alpha-1.0/configure"):
                self.assertTrue(os.path.exists(s.path(kept)), kept)
            self.assertEqual(s.database(), HEADER)

    def test_an_upgrade_failing_its_digest_keeps_the_old_version(self):
        with scratch_dir("digest") as base:
            s = Scenario(base)
            s.mirror.add("beta", Version("1.0-1", archive_bytes([Member("usr/bin/beta.exe", b"old")])))
            s.mirror.add("beta", Version("2.0-1", archive_bytes([Member("usr/bin/beta.exe", b"new")]),
                                               md5="0" * 32))
            self.assertEqual(s.run("--quiet", "--want", "beta=1.0-1").returncode, 0, s.stdout)
            skipped = s.run("--quiet", "--want", "beta=2.0-1")
            self.assertEqual(skipped.returncode, 1, skipped.stdout)
            self.assertIn("exit_msg 117", skipped.stdout)
            self.assertEqual(s.read("usr/bin/beta.exe"), "old")
            self.assertEqual(s.database(), HEADER + "beta beta-1.0-1.tar.bz2 0\n")
            self.assertIn("MD5 failure for", s.full_log())
            # Answering No to the question installs the package anyway.
            kept = s.run("--want", "beta=2.0-1", "--answer", "7")
            self.assertEqual(kept.returncode, 0, kept.stdout)
            self.assertIn("Do you want to skip this package ?", kept.stdout)
            self.assertEqual(s.read("usr/bin/beta.exe"), "new")

    def test_a_database_that_cannot_be_written_is_fatal_with_the_reason(self):
        with scratch_dir("database") as base:
            s = Scenario(base)
            s.mirror.add("delta", Version("1-1", archive_bytes([Member("usr/bin/delta.exe", b"d")])))
            # A directory where the new database is written: opening it fails with "Permission denied".
            os.makedirs(s.path("etc/setup/installed.db.new"))
            result = s.run("--quiet", "--want", "delta=1-1")
            self.assertEqual(result.returncode, 1, result.stdout)
            log = s.full_log()
            self.assertIn("mbox fatal: Can't open Package Database for writing: Permission denied\n", log)

    def test_cancel_stops_between_two_members_and_records_only_what_was_whole(self):
        with scratch_dir("cancel") as base:
            s = Scenario(base)
            s.mirror.add("alpha", Version("1.0-1", archive_bytes([Member("usr/share/alpha/a", b"a")], "xz")))
            members = [Member("usr/share/cut/%d" % n, b"%d" % n) for n in range(1, 6)]
            s.mirror.add("cut", Version("1.0-1", archive_bytes(members, "xz")))
            s.mirror.add("zlater", Version("1.0-1", archive_bytes([Member("usr/share/zlater/z", b"z")], "xz")))
            result = s.run("--quiet", "--want", "alpha=1.0-1", "--want", "cut=1.0-1", "--want", "zlater=1.0-1",
                           "--cancel-at", "/usr/share/cut/3")
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertEqual([n for n in range(1, 6) if os.path.exists(s.path("usr/share/cut/%d" % n))], [1, 2, 3])
            self.assertFalse(os.path.exists(s.path("usr/share/zlater/z")))
            # The cut-off package is not recorded; the next run installs it again.
            self.assertEqual(s.database(), HEADER + "alpha alpha-1.0-1.tar.bz2 0\n")
            self.assertIn("Install stopped at the user's request", s.full_log())
            self.assertIn("exit_msg 117", result.stdout)

    def test_attended_closing_messages(self):
        with scratch_dir("closing") as base:
            s = Scenario(base)
            s.mirror.add("gamma", Version("1-1", archive_bytes([Member("usr/bin/gamma.exe", b"g")])))
            for args, closing in [([], 106), (["--want", "gamma=1-1"], 107), (["--drop", "gamma"], 112)]:
                result = s.run(*args)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertIn("exit_msg %d\n" % closing, result.stdout, args)
            self.assertEqual(s.database(), HEADER)


class Archives(unittest.TestCase):
    def test_empty_zero_plain_and_garbage_archives(self):
        with scratch_dir("archives") as base:
            s = Scenario(base)
            s.mirror.add("empty", Version("1-1", lzma.compress(b"")))
            s.mirror.add("zeros", Version("1-1", gzip.compress(bytes(1024)), extension=".tar.gz"))
            s.mirror.add("plain", Version("1-1", archive_bytes([Member("usr/share/plain/x", b"x")], "tar"),
                                          extension=".tar"))
            s.mirror.add("garbage", Version("1-1", b"this is not an archive at all" * 40, extension=".tar.bz2"))
            args = ["--quiet"] + [a for p in ("empty", "zeros", "plain", "garbage") for a in ("--want", p + "=1-1")]
            result = s.run(*args)
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertEqual(s.database(), HEADER + "empty empty-1-1.tar.bz2 0\nplain plain-1-1.tar.bz2 0\n"
                                                    "zeros zeros-1-1.tar.bz2 0\n")
            self.assertEqual(s.file_list("plain"), "usr/share/plain/x\n")
            for unlisted in ("empty", "zeros", "garbage"):
                self.assertFalse(os.path.exists(s.path("etc/setup/%s.lst.gz" % unlisted)), unlisted)
            self.assertIn("Unrecognisable file format", s.full_log())

    def test_archives_cut_short_are_damaged_whatever_their_compression(self):
        # The catalogue lists the cut size and digest: only the archive itself shows the damage.
        members = [Member("usr/share/cut/%02d.txt" % i, os.urandom(2000).hex().encode()) for i in range(20)]
        cuts = {"half": lambda data: data[:len(data) // 2], "20": lambda data: data[:20]}
        with scratch_dir("cut") as base:
            s = Scenario(base)
            names = []
            for compression in ("bz2", "gz", "xz"):
                whole = archive_bytes(members, compression)
                for cut, shorten in cuts.items():
                    name = "cut%s-%s" % (cut, compression)
                    names.append(name)
                    s.mirror.add(name, Version("1-1", shorten(whole), extension=".tar." + compression))
            result = s.run("--quiet", *[a for name in names for a in ("--want", name + "=1-1")])
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertEqual(s.database(), HEADER)
            log = s.full_log()
            self.assertNotIn("the archive is empty", log)
            # bzip2 gives nothing before a whole block has arrived: the first read fails.
            for cut in cuts:
                self.assertRegex(log, r"Can't open \S*cut%s-bz2-1-1\.tar\.bz2 for reading: Damaged or truncated archive"
                                 % cut)

    def test_hostile_names_never_leave_the_root(self):
        with scratch_dir("hostile") as base:
            s = Scenario(base)
            sentinel = os.path.join(base, "sentinel.txt")
            with open(sentinel, "w") as f:
                f.write("untouched")
            members = [Member("../sentinel.txt", b"evil"), Member("usr/../../sentinel.txt", b"evil"),
                       Member("/etc/evil.conf", b"inside"), Member("C:/evil.txt", b"evil"),
                       Member("usr\\..\\..\\sentinel.txt", b"evil"),
                       Member("usr/bin/h", kind="hardlink", target="../../sentinel.txt"),
                       Member("usr/bin/ok", b"ok")]
            s.mirror.add("hostile", Version("1-1", archive_bytes(members)))
            result = s.run("--quiet", "--want", "hostile=1-1")
            self.assertEqual(result.returncode, 1, result.stdout)
            with open(sentinel) as f:
                self.assertEqual(f.read(), "untouched")
            self.assertEqual(s.read("etc/evil.conf"), "inside")
            self.assertEqual(s.read("usr/bin/ok"), "ok")
            self.assertEqual(s.file_list("hostile"), "etc/evil.conf\nusr/bin/h\nusr/bin/ok\n")
            self.assertEqual(s.database(), HEADER)

            # A file list naming places outside the root: removal deletes only what lies inside.
            s.write("usr/bin/v.exe", "victim")
            s.write("etc/setup/installed.db", HEADER + "victim victim-1.tar.bz2 0\n")
            with gzip.open(s.path("etc/setup/victim.lst.gz"), "wt") as f:
                f.write("../sentinel.txt\n/usr/bin/v.exe\nC:/sentinel.txt\nusr\\..\\..\\sentinel.txt\n")
            removed = s.run("--quiet", "--drop", "victim")
            self.assertEqual(removed.returncode, 0, removed.stdout)
            with open(sentinel) as f:
                self.assertEqual(f.read(), "untouched")
            self.assertFalse(os.path.exists(s.path("usr/bin/v.exe")))
            log = s.full_log()
            self.assertIn("Not removing ../sentinel.txt of victim: the name leads outside the install root", log)
            # The hostile package's list has no package in the database.
            self.assertIn("Warning: /etc/setup/hostile.lst.gz belongs to no package", log)

    def test_removal_keeps_files_other_packages_list_and_the_standard_directories(self):
        with scratch_dir("shared") as base:
            s = Scenario(base)
            s.mirror.add("mover", Version("1-1", archive_bytes(
                [directory("usr/local/etc/"), Member("usr/bin/shared.exe", b"m"), Member("usr/bin/mover.exe", b"m")])))
            s.mirror.add("taker", Version("1-1", archive_bytes([Member("usr/bin/shared.exe", b"t")])))
            self.assertEqual(s.run("--quiet", "--want", "mover=1-1", "--want", "taker=1-1").returncode, 0, s.stdout)
            result = s.run("--quiet", "--drop", "mover")
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertFalse(os.path.exists(s.path("usr/bin/mover.exe")))
            self.assertEqual(s.read("usr/bin/shared.exe"), "t")
            self.assertTrue(os.path.isdir(s.path("usr/local/etc")))
            self.assertEqual(s.database(), HEADER + "taker taker-1-1.tar.bz2 0\n")

    def test_members_that_are_no_directories_never_replace_directories_that_must_stay(self):
        with scratch_dir("kept-dirs") as base:
            s = Scenario(base)
            s.mirror.add("tools", Version("1-1", archive_bytes(
                [Member("usr/bin/tool.exe", b"t"), Member("usr/share/tools/doc/README", b"r")])))
            self.assertEqual(s.run("--quiet", "--want", "tools=1-1").returncode, 0, s.stdout)
            s.mirror.add("clobber", Version("1-1", archive_bytes(
                [Member("usr/bin", b"x"), Member("etc", b"x"), Member("./var", b"x"),
                 Member("usr/share/tools", kind="symlink", target="/tmp"), Member("usr/share/clobber/ok", b"ok")])))
            result = s.run("--quiet", "--want", "clobber=1-1")
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertEqual(s.read("usr/bin/tool.exe"), "t")
            self.assertEqual(s.read("usr/share/tools/doc/README"), "r")
            self.assertTrue(os.path.isdir(s.path("etc/setup")) and os.path.isdir(s.path("var/log")))
            self.assertEqual(s.read("usr/share/clobber/ok"), "ok")
            self.assertEqual([n for n in os.listdir(s.root) + os.listdir(s.path("usr/share")) if "old-" in n], [])
            self.assertEqual(s.database(), HEADER + "tools tools-1-1.tar.bz2 0\n")
            log = s.full_log()
            self.assertIn("Refusing to extract usr/bin in place of the directory /usr/bin: "
                          "the installation keeps that directory", log)
            self.assertIn("Refusing to extract usr/share/tools in place of the directory /usr/share/tools: "
                          "another installed package has files in that directory", log)

    def test_removal_keeps_another_packages_file_under_another_spelling(self):
        with scratch_dir("spellings") as base:
            s = Scenario(base)
            s.mirror.add("old", Version("1-1", archive_bytes(
                [Member("usr/bin/tool.exe", b"o"), Member("usr/lib/libx.a", b"o"),
                 Member("usr/share/\u00c9t\u00e9/x", b"o"), Member("usr/share/old-only", b"o")])))
            s.mirror.add("new", Version("1-1", archive_bytes(
                [Member("bin/tool.exe", b"n"), Member("lib/LIBX.A", b"n"), Member("usr/share/\u00e9t\u00e9/x", b"n")])))
            self.assertEqual(s.run("--quiet", "--want", "old=1-1").returncode, 0, s.stdout)
            self.assertEqual(s.run("--quiet", "--want", "new=1-1").returncode, 0, s.stdout)
            result = s.run("--quiet", "--drop", "old")
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertFalse(os.path.exists(s.path("usr/share/old-only")))
            # The second package wrote over the first one's files: a file got its new spelling, a
            # directory kept its old one.
            self.assertEqual(s.read("bin/tool.exe"), "n")
            self.assertEqual(s.read("lib/LIBX.A"), "n")
            self.assertEqual(s.read("usr/share/\u00c9t\u00e9/x"), "n")

    def test_extraction_list_and_removal_resolve_names_alike(self):
        with scratch_dir("resolved") as base:
            s = Scenario(base)
            s.mirror.add("dotted", Version("1-1", archive_bytes(
                [directory("./"), Member("./usr/local/bin/tool", b"t"), Member("./usr/bin/x", b"x"),
                 Member("usr///bin/a.exe", b"a"), Member("etc/./dotted.conf", b"c")])))
            self.assertEqual(s.run("--quiet", "--want", "dotted=1-1").returncode, 0, s.stdout)
            self.assertEqual(s.file_list("dotted"), "usr/local/bin/tool\nusr/bin/x\nusr/bin/a.exe\netc/dotted.conf\n")
            self.assertEqual(s.read("bin/x"), "x")
            # A list written before names were resolved holds them as the archive gave them.
            s.write("usr/bin/y", "y")
            s.write("usr/bin/b.exe", "b")
            s.write("etc/setup/z", "z")
            s.write("etc/setup/installed.db", s.database() + "legacy legacy-1.tar.bz2 0\n")
            with gzip.open(s.path("etc/setup/legacy.lst.gz"), "wt") as f:
                f.write("./\n./usr/bin/y\nusr///bin/b.exe\netc/./setup/z\n")
            result = s.run("--quiet", "--drop", "dotted", "--drop", "legacy")
            self.assertEqual(result.returncode, 0, result.stdout)
            for gone in ("usr/local/bin/tool", "usr/bin/x", "usr/bin/a.exe", "etc/dotted.conf", "usr/bin/y",
                         "usr/bin/b.exe", "etc/setup/z"):
                self.assertFalse(os.path.exists(s.path(gone)), gone)
            for kept in ("usr/local/bin", "usr/local", "etc/setup"):
                self.assertTrue(os.path.isdir(s.path(kept)), kept)
            self.assertEqual(s.database(), HEADER)

    def test_a_hard_link_before_its_file_is_no_file_in_use(self):
        with scratch_dir("early-link") as base:
            s = Scenario(base)
            s.mirror.add("early", Version("1-1", archive_bytes([
                Member("usr/bin/early.exe", kind="hardlink", target="usr/bin/late.exe"),
                Member("usr/bin/late.exe", b"late")])))
            result = s.run("--quiet", "--want", "early=1-1")
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertEqual(s.read("usr/bin/late.exe"), "late")
            log = s.full_log()
            self.assertIn("Unable to extract /usr/bin/early.exe: it is a hard link to /usr/bin/late.exe, which is not "
                          "there (a hard link must come after its file in the archive)\n", log)
            self.assertNotIn("is in use", log)
            self.assertNotIn("early.exe.new", log)


class Scripts(unittest.TestCase):
    def test_outcomes_environment_and_a_root_with_blanks_parentheses_and_percent_signs(self):
        with scratch_dir("scripts") as base:
            # The command interpreter would expand "%PATH%" in the root's name: it never sees it.
            s = Scenario(base, "root (x86) 100%PATH% dir")
            members = [
                script("etc/postinstall/ok.sh", "echo $ZELVANROOT >> /var/log/env.txt", "echo $PATH >> /var/log/env.txt",
                       "echo $TERM $TMP $SHELL >> /var/log/env.txt"),
                script("etc/postinstall/fail.sh", "echo oops >&2", "exit 5"),
                script("etc/postinstall/notes.txt", "exit 3"),
                script("etc/postinstall/noext", "exit 3"),
                order_script("etc/postinstall/sub/deep.sh", "deep"),
                # In the root as its current directory. (Wine's command interpreter expands "%" in a
                # variable's value again, so the script names no path through ZELVANROOT.)
                Member("etc/postinstall/bat.bat", b"@echo bat %TERM%>> var\\log\\bat.txt\r\n"),
            ]
            s.mirror.add("scripts", Version("1-1", archive_bytes(members)))
            s.write("etc/postinstall/left.sh", "echo left >> /var/log/order.txt\n")
            s.write("etc/postinstall/old.sh.done", "echo old >> /var/log/order.txt\n")
            result = s.run("--quiet", "--want", "scripts=1-1")
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertIn("postinstall 222", result.stdout)
            with open(os.path.join(s.logs, "failures.txt"), newline="") as f:
                self.assertEqual(f.read(), "Package: scripts\r\n\tfail.sh exit code 5\r\n"
                                           "\tnotes.txt could not be run: no interpreter runs \".txt\" scripts\r\n"
                                           "\tnoext could not be run: its name has no extension\r\n")
            post = "etc/postinstall/"
            for name, exists in [("ok.sh", False), ("ok.sh.done", True), ("fail.sh", True), ("fail.sh.done", False),
                                 ("notes.txt", True), ("noext", True), ("sub/deep.sh.done", True),
                                 ("bat.bat.done", True), ("left.sh.done", True)]:
                self.assertEqual(os.path.exists(s.path(post + name)), exists, name)
            self.assertEqual(s.read("var/log/order.txt"), "deep\nleft\n")
            root = windows_path(s.root)
            env = s.read("var/log/env.txt").split("\n")
            self.assertEqual(env[0], root)
            path = env[1].split(";")
            self.assertEqual(path[:3], [root + "\\bin", root + "\\usr\\sbin", root + "\\sbin"])
            self.assertTrue(all(p.lower().startswith("c:\\windows") for p in path[3:]), path)
            self.assertEqual(env[2], "dumb /tmp /bin/bash")
            self.assertEqual(s.read("var/log/bat.txt").strip(), "bat dumb")
            log = s.full_log()
            self.assertIn("abnormal exit: exit code=5", log)
            self.assertIn("oops", log)
            self.assertIn("can't run /etc/postinstall/notes.txt: no interpreter runs \".txt\" scripts", log)

    def test_a_script_that_hangs_is_ended_at_its_bound_and_listed(self):
        with scratch_dir("hang") as base:
            s = Scenario(base)
            s.mirror.add("hangs", Version("1-1", archive_bytes([
                script("etc/postinstall/hang.sh", "echo hanging", "sleep 120"),
                order_script("etc/postinstall/later.sh", "later")])))
            started = time.monotonic()
            result = s.run("--quiet", "--want", "hangs=1-1", "--script-wait", "2000,500")
            self.assertLess(time.monotonic() - started, 60)
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertIn("postinstall 222", result.stdout)
            with open(os.path.join(s.logs, "failures.txt"), newline="") as f:
                self.assertEqual(f.read(), "Package: hangs\r\n\thang.sh was ended: it ran longer than 2 seconds\r\n")
            # The scripts after it still run; the ended one stays for the next run.
            self.assertEqual(s.read("var/log/order.txt"), "later\n")
            self.assertTrue(os.path.exists(s.path("etc/postinstall/hang.sh")))
            self.assertFalse(os.path.exists(s.path("etc/postinstall/hang.sh.done")))
            log = s.full_log()
            self.assertRegex(log, r"still running after 500 milliseconds \(it is ended after 2 seconds\): \S*bash\.exe")
            self.assertIn("ending the command, as it ran longer than 2 seconds", log)
            self.assertIn("Postinstall script errors:\nPackage: hangs\n\thang.sh was ended", log)


def Holder(how, path):
    return file_holder.Holder(standin("holder.exe"), how, path, wine_env())


def end_prefix_processes():
    """Ends every process of these tests' Wine prefix. A run killed while it starts the kill
    stand-in leaves that child behind, and it keeps the run's output open for ever."""
    wineserver = shutil.which("wineserver64", path="/usr/lib/wine:" + os.environ.get("PATH", "")) or "wineserver"
    env = wine_env()
    env["WINEPREFIX"] = env["ZELVAN_WINEPREFIX"]
    subprocess.run([wineserver, "-k"], env=env, capture_output=True, timeout=60, stdin=subprocess.DEVNULL)


def pending_renames():
    result = subprocess.run([wine_run(), "reg", "query", r"HKLM\System\CurrentControlSet\Control\Session Manager",
                             "/v", "PendingFileRenameOperations"], capture_output=True, text=True, timeout=60,
                            stdin=subprocess.DEVNULL, env=wine_env())
    return result.stdout


def restart_wine():
    """wineboot -r: what Wine does at a restart, the pending renames included."""
    subprocess.run([wine_run(), "wineboot", "-r"], capture_output=True, timeout=120, stdin=subprocess.DEVNULL,
                   env=wine_env())


# What an upgrade writes beside a file until it renames it over the file, and its journal.
BESIDE = ".zelvan-setup-new"
JOURNAL = "etc/setup/bulk.upgrade"


class Bulk:
    """Two versions of a package of 1,500 files (and a module in their midst): the new one changes
    every file, drops 300 the old one had and adds 100."""

    def __init__(self):
        self.old = self.contents(1, {"usr/share/bulk/old/%04d.txt" % i: b"only in 1\n" for i in range(300)})
        with open(standin("standin_module.dll"), "rb") as f:
            self.old["usr/lib/bulk.dll"] = f.read()
        self.new = self.contents(2, {"usr/share/bulk/new/%04d.txt" % i: b"only in 2\n" for i in range(100)})
        self.new["usr/lib/bulk.dll"] = b"new module"

    @staticmethod
    def contents(version, extra):
        files = {}
        for i in range(1500):
            files["usr/share/bulk/%04d.txt" % i] = b"%d of %d\n" % (i, version)
            if i == 750:
                files["usr/lib/bulk.dll"] = None
        files.update(extra)
        return files

    @staticmethod
    def archive(files):
        return archive_bytes([Member(name, data) for name, data in files.items()])

    def add_to(self, mirror, damaged=False):
        mirror.add("bulk", Version("1-1", self.archive(self.old)))
        new = self.archive(self.new)
        if damaged:
            # Garbage in the middle of the compressed stream: the archive fails halfway through.
            middle = len(new) // 2
            new = new[:middle] + bytes(4096) + new[middle + 4096:]
        return mirror.add("bulk", Version("2-1", new))


class InterruptedUpgrades(unittest.TestCase):
    """An upgrade of a 1,500-file package killed at chosen points, and one that fails: the package
    is always at its old version, whole and recorded, or at its new one (with the journal the next
    run needs to get there), and the next run brings it to the new version with nothing left beside."""

    def state(self, s, bulk):
        """Which state the disk is in ("old", "writing", "renaming", "removing", "new"); fails
        unless each file is whole at a version the journal and installed.db allow."""
        journal = s.read(JOURNAL).split("\n") if os.path.exists(s.path(JOURNAL)) else None
        recorded = {HEADER + "bulk bulk-1-1.tar.bz2 0\n": 1, HEADER + "bulk bulk-2-1.tar.bz2 0\n": 2}[s.database()]

        def content(name):
            path = s.path(name)
            if not os.path.exists(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        if journal is None or "renaming" not in journal:
            if recorded == 1:
                # The old version whole: every file of the old list with its old content.
                for name, data in bulk.old.items():
                    self.assertEqual(content(name), data, name)
                self.assertEqual(s.file_list("bulk"), "".join(n + "\n" for n in bulk.old))
                if journal is None:
                    self.assertEqual(beside_files(s.root), [])
                return "old" if journal is None else "writing"
            self.assertIsNone(journal)
        if recorded == 2 or "removing" in journal:
            for name, data in bulk.new.items():
                self.assertEqual(content(name), data, name)
            if journal is None:
                self.assertEqual(beside_files(s.root), [])
                return "new"
            # (installed.db names the new version a moment after the journal does.)
            return "removing"
        # Between the renames: each member is the old file or the new one, and the new one is
        # there (in place or beside) for the next run to finish with.
        self.assertEqual(recorded, 1)
        for name, data in bulk.new.items():
            now = content(name)
            self.assertIn(now, (data, bulk.old.get(name)), name)
            if now != data:
                self.assertEqual(content(name + BESIDE), data, name)
        for name, data in bulk.old.items():
            if name not in bulk.new:
                self.assertEqual(content(name), data, name)
        return "renaming"

    def finished(self, s, bulk, run):
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(self.state(s, bulk), "new")
        self.assertEqual(s.file_list("bulk"), "".join(n + "\n" for n in bulk.new))
        for name in bulk.old:
            if name not in bulk.new:
                self.assertFalse(os.path.exists(s.path(name)), name)
        self.assertFalse(os.path.exists(s.path("usr/share/bulk/old")))

    def installed_old(self, base, damaged=False):
        s = Scenario(base)
        bulk = Bulk()
        new = bulk.add_to(s.mirror, damaged)
        first = s.run("--quiet", "--want", "bulk=1-1")
        self.assertEqual(first.returncode, 0, first.stdout)
        self.assertEqual(self.state(s, bulk), "old")
        return s, bulk, new

    def test_killed_while_writing_renaming_or_removing_the_old_files(self):
        def line_of(name):
            return lambda line: line == "Installing file zelfile:///" + name

        def unlink_of(name):
            return lambda line: line.startswith("unlink ") and line.replace("\\", "/").endswith("/" + name)

        # Where the run is killed, and the states it may then be found in.
        points = [("writing, early", line_of("usr/share/bulk/0100.txt"), ("writing",)),
                  ("writing, late", line_of("usr/share/bulk/0900.txt"), ("writing",)),
                  ("writing, the last member", line_of("usr/share/bulk/new/0099.txt"),
                   ("writing", "renaming", "removing", "new")),
                  ("renaming, at a module in use", lambda line: "kill.exe\" -TERM" in line, ("renaming",)),
                  ("removing what only the old version had", unlink_of("usr/share/bulk/old/0050.txt"),
                   ("removing", "new"))]
        for title, point, states in points:
            with self.subTest(title), scratch_dir("killed-upgrade") as base:
                s, bulk, _ = self.installed_old(base)
                held = title.startswith("renaming")
                holder = Holder("--load", s.path("usr/lib/bulk.dll")) if held else contextlib.nullcontext()
                with holder:
                    process, lines = s.start("--quiet", "--want", "bulk=2-1")
                    with ended(process):
                        lines.wait_for(point, 180)
                        process.kill()
                        if held:
                            end_prefix_processes()
                self.assertIn(self.state(s, bulk), states)
                again = s.run("--quiet", "--want", "bulk=2-1")
                self.finished(s, bulk, again)

    def test_an_archive_that_fails_halfway_leaves_the_old_version(self):
        with scratch_dir("damaged-upgrade") as base:
            s, bulk, new = self.installed_old(base, damaged=True)
            failed = s.run("--quiet", "--want", "bulk=2-1")
            self.assertEqual(failed.returncode, 1, failed.stdout)
            self.assertEqual(self.state(s, bulk), "old")
            self.assertFalse(os.path.exists(s.path(JOURNAL)))
            self.assertIn("bulk stays at 1-1: its new version could not be written whole", s.full_log())
            new.data = Bulk.archive(bulk.new)
            self.finished(s, bulk, s.run("--quiet", "--want", "bulk=2-1"))


def beside_files(root):
    return sorted(os.path.join(d, f) for d, _, files in os.walk(root) for f in files if f.endswith(BESIDE))


class FilesInUse(unittest.TestCase):
    def scenario(self, base):
        s = Scenario(base)
        s.write("usr/lib/busy.dll", "old")
        s.mirror.add("busy", Version("1-1", archive_bytes([Member("usr/lib/busy.dll", b"new"),
                                                           Member("usr/lib/free.txt", b"free")])))
        return s

    def test_a_held_file_is_replaced_at_the_next_reboot(self):
        with scratch_dir("in-use") as base:
            s = self.scenario(base)
            try:
                with Holder("--lock", s.path("usr/lib/busy.dll")):
                    result = s.run("--quiet", "--want", "busy=1-1")
                self.assertEqual(result.returncode, 118, result.stdout)
                self.assertIn("reboot_needed 1", result.stdout)
                self.assertEqual(s.read("usr/lib/busy.dll.new"), "new")
                self.assertEqual(s.read("usr/lib/free.txt"), "free")
                log = s.full_log()
                self.assertRegex(log, r"Scheduled reboot replacement of file \S*busy\.dll with \S*busy\.dll\.new")
                # Unattended: three retries, then the reboot replacement; nothing holds it by module.
                self.assertEqual(log.count("/usr/lib/busy.dll is in use: retrying"), 3)
                self.assertIn("/usr/lib/busy.dll is in use: going on without it", log)
                self.assertEqual(s.database(), HEADER + "busy busy-1-1.tar.bz2 0\n")
                self.assertIn("busy.dll.new", pending_renames())
            finally:
                restart_wine()
            self.assertEqual(s.read("usr/lib/busy.dll"), "new")
            self.assertFalse(os.path.exists(s.path("usr/lib/busy.dll.new")))

    def test_without_replacement_at_reboot_a_held_file_is_an_error(self):
        with scratch_dir("in-use-r") as base:
            s = self.scenario(base)
            with Holder("--lock", s.path("usr/lib/busy.dll")):
                result = s.run("--quiet", "--no-replaceonreboot", "--want", "busy=1-1")
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("exit_msg 117\nreboot_needed 0", result.stdout)
            self.assertIn("Not replacing in-use file zelfile:///usr/lib/busy.dll", s.full_log())
            self.assertFalse(os.path.exists(s.path("usr/lib/busy.dll.new")))
            self.assertEqual(s.read("usr/lib/busy.dll"), "old")
            self.assertEqual(s.database(), HEADER)

    def test_without_replacement_at_reboot_an_upgrade_does_not_promise_the_new_copy(self):
        with scratch_dir("in-use-r-upgrade") as base:
            s = Scenario(base)
            s.mirror.add("held", Version("1-1", archive_bytes([Member("usr/lib/held.dll", b"old")])))
            s.mirror.add("held", Version("2-1", archive_bytes([Member("usr/lib/held.dll", b"new")])))
            self.assertEqual(s.run("--quiet", "--want", "held=1-1").returncode, 0, s.stdout)
            with Holder("--lock", s.path("usr/lib/held.dll")):
                result = s.run("--quiet", "--no-replaceonreboot", "--want", "held=2-1")
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertEqual(s.read("usr/lib/held.dll"), "old")
            log = s.full_log()
            self.assertNotIn("the new version's copy replaces it", log)
            self.assertIn("Not replacing in-use file zelfile:///usr/lib/held.dll", log)
            # Not whole at the new version, so still recorded at the old one, with nothing left beside.
            self.assertEqual(s.database(), HEADER + "held held-1-1.tar.bz2 0\n")
            self.assertEqual(beside_files(s.root), [])

    def test_a_module_holder_is_named_and_stopped_with_rising_force(self):
        # kill-honours lists the signals the kill stand-in acts on; with none the system ends it.
        for honoured, sent in [("TERM", ["-TERM"]), ("", ["-TERM", "-KILL"])]:
            with self.subTest(honoured=honoured), scratch_dir("module") as base:
                s = Scenario(base)
                os.makedirs(s.path("usr/lib"))
                shutil.copy(standin("standin_module.dll"), s.path("usr/lib/mod.dll"))
                s.write("etc/kill-honours", honoured + "\n")
                s.mirror.add("mod", Version("1-1", archive_bytes([Member("usr/lib/mod.dll", b"new module")])))
                with Holder("--load", s.path("usr/lib/mod.dll")):
                    result = s.run("--quiet", "--want", "mod=1-1")
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertEqual(s.read("usr/lib/mod.dll"), "new module")
                kills = s.read("var/log/kill.log").split("\n")[:-1]
                self.assertEqual([k.split()[0] for k in kills], sent, kills)
                log = s.full_log()
                self.assertRegex(log, r"holder\.exe \(pid \d+\)")
                self.assertEqual("TerminateProcess succeeded" in log, honoured == "", log)

    def test_a_run_killed_while_it_waits_leaves_a_database_that_matches_the_disk(self):
        with scratch_dir("killed") as base:
            s = Scenario(base)
            s.mirror.add("first", Version("1-1", archive_bytes([Member("usr/share/first/v1", b"1")])))
            s.mirror.add("first", Version("2-1", archive_bytes([Member("usr/share/first/v2", b"2")])))
            s.mirror.add("second", Version("1-1", archive_bytes([Member("usr/share/second/v1", b"1"),
                                                                 Member("usr/lib/mod.dll", b"old module")])))
            s.mirror.add("second", Version("2-1", archive_bytes([Member("usr/share/second/v2", b"2"),
                                                                 Member("usr/lib/mod.dll", b"new module")])))
            self.assertEqual(s.run("--quiet", "--want", "first=1-1", "--want", "second=1-1").returncode, 0, s.stdout)
            shutil.copy(standin("standin_module.dll"), s.path("usr/lib/mod.dll"))
            with Holder("--load", s.path("usr/lib/mod.dll")):
                process, lines = s.start("--quiet", "--want", "first=2-1", "--want", "second=2-1")
                with ended(process):
                    # The first stop leaves the holder running: the run waits for it to end.
                    lines.wait_for(lambda line: "kill.exe\" -TERM" in line, 120)
                    process.kill()
                    end_prefix_processes()
            # The first package's new version is recorded and its old one gone; the second one, killed
            # between its renames, is still recorded at its old version, whose files are all there.
            self.assertEqual(s.database(), HEADER + "first first-2-1.tar.bz2 0\nsecond second-1-1.tar.bz2 0\n")
            self.assertEqual(s.read("usr/share/first/v2"), "2")
            self.assertFalse(os.path.exists(s.path("usr/share/first/v1")))
            self.assertEqual(s.read("usr/share/second/v1"), "1")
            self.assertEqual(s.read("usr/lib/mod.dll" + BESIDE), "new module")
            # The next run with the same options replaces the cut-off package again.
            again = s.run("--quiet", "--want", "first=2-1", "--want", "second=2-1")
            self.assertEqual(again.returncode, 0, again.stdout)
            self.assertEqual(s.database(), HEADER + "first first-2-1.tar.bz2 0\nsecond second-2-1.tar.bz2 0\n")
            self.assertEqual(s.file_list("second"), "usr/share/second/v2\nusr/lib/mod.dll\n")
            self.assertEqual(s.read("usr/lib/mod.dll"), "new module")
            self.assertFalse(os.path.exists(s.path("usr/share/second/v1")))
            self.assertEqual(beside_files(s.root), [])

    def test_a_directory_that_cannot_be_made_is_no_file_in_use(self):
        with scratch_dir("in-use-dir") as base:
            s = Scenario(base)
            s.write("usr/lib/locked", "a file where the package has a directory")
            s.mirror.add("tree", Version("1-1", archive_bytes([directory("usr/lib/locked/"),
                                                               Member("usr/lib/locked/f", b"f")])))
            with Holder("--lock", s.path("usr/lib/locked")):
                result = s.run("--quiet", "--want", "tree=1-1")
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("exit_msg 117\nreboot_needed 0", result.stdout)
            log = s.full_log()
            self.assertNotIn("Scheduled reboot replacement", log)
            self.assertIn("Unable to extract /usr/lib/locked/f: its directory could not be made", log)


if __name__ == "__main__":
    harness.main()
