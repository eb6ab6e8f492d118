"""The scenario table: whole unattended runs of the real setup-x86_64.exe under Wine, against
mirrors made with tools/mkmirror and served on 127.0.0.1 (HTTP, FTP, through squid) or laid out as
local package directories. Each scenario checks what a user or a mirror maintainer would: the exit
status, the closing message, the root's files, installed.db, the file lists, the local package
directory, the log and what the servers were asked for."""

import argparse
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import e2e_world  # noqa: E402
import harness  # noqa: E402
from e2e_world import RUN_TIMEOUT, Run, World, copy_mirror, package, standin, standin_files  # noqa: E402
from file_holder import Holder  # noqa: E402
from harness import Config, Lines, XServer, ended, wine_run, windows_path  # noqa: E402
from loopback_peers import FtpServer, HostilePeer, MirrorServer, SquidPeer  # noqa: E402
from mkmirror_tool import SigningKey, mkmirror  # noqa: E402

# A small distribution: a library chain, an application on it, and a category of two games.
ZBASE = package("zbase", category="Libs")
ZLIB = package("zlib", requires=["zbase"], category="Libs")
APP = package("app", requires=["zlib"])
GAME = package("game", category="Games")
GAME_DATA = package("game-data", category="Games")
DISTRIBUTION = [ZBASE, ZLIB, APP, GAME, GAME_DATA]
APP_AND_DEPENDENCIES = {"app": "1.0-1", "zlib": "1.0-1", "zbase": "1.0-1"}
CATALOGUE = ("/x86_64/setup.bz2", "/x86_64/setup.bz2.sig")


def archives_asked(server):
    return sorted(r for r in server.requests if r.endswith(".tar.xz"))


# The site whose directory the local package directory's scenarios lay out.
LOCAL_SITE = "http://mirror.example/"


def local_site_dir(w):
    return mkmirror.local_site_dir(w.cache, LOCAL_SITE)


def release(name, version="1.0-1"):
    return "/x86_64/release/%s/%s-%s.tar.xz" % (name, name, version)


# --- Where the packages come from ---------------------------------------------------------------

def install_over(how):
    def scenario(w):
        directory = w.mirror("m", DISTRIBUTION)
        options = []
        if how == "ftp":
            site = w.peer(FtpServer(directory)).url()
        else:
            server = w.peer(MirrorServer(directory))
            site = server.url()
            if how == "squid":
                options = ["-p", "127.0.0.1:%d" % w.peer(SquidPeer(w.base)).port]
        run = w.run("-s", site, "-K", w.key_url(), "-P", "app", *options)
        w.check(run, installed=APP_AND_DEPENDENCIES)
        w.plan(run, install="app zbase zlib")
        for name in APP_AND_DEPENDENCIES:
            w.test.assertTrue(os.path.exists(w.cached(site, name, "1.0-1")), name)
        w.test.assertFalse(os.path.exists(w.cached(site, "game", "1.0-1")))
        if how != "ftp":
            w.test.assertEqual(server.requests[:2], list(CATALOGUE))
            w.test.assertEqual(archives_asked(server), sorted(release(n) for n in APP_AND_DEPENDENCIES))
    return scenario


def second_run_with_nothing_to_do(w):
    server = w.serve("m", DISTRIBUTION)
    w.check(w.run("-s", server.url(), "-K", w.key_url(), "-P", "app"), installed=APP_AND_DEPENDENCIES)
    asked = len(server.requests)
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "app")
    w.check(run, installed=APP_AND_DEPENDENCIES, not_log=("Extracting from",))
    w.plan(run)
    w.test.assertEqual(server.requests[asked:], list(CATALOGUE))


def local_directory(w):
    w.mirror("local", DISTRIBUTION, local_dir=w.cache, site=LOCAL_SITE)
    run = w.run("-L", "-P", "app")
    w.check(run, installed=APP_AND_DEPENDENCIES)
    w.plan(run, install="app zbase zlib")


def local_directory_without_catalogue(w):
    # Archives lying in a directory of the local package directory, with no catalogue beside them:
    # each becomes a package without a category, which puts it in Misc, and so it is installed.
    w.mirror("local", DISTRIBUTION, local_dir=w.cache, site=LOCAL_SITE)
    site_dir = local_site_dir(w)
    os.remove(os.path.join(site_dir, "x86_64", "setup.ini"))
    run = w.run("-L")
    w.check(run, installed=dict(APP_AND_DEPENDENCIES, game="1.0-1", **{"game-data": "1.0-1"}))
    w.plan(run, install="app game game-data zbase zlib")


def install_for_the_32_bit_architecture(w):
    """--arch x86: the catalogue comes from the mirror's x86 directory and is saved below the site's
    directory in the local package directory, where a later run from that directory finds it."""
    server = w.serve("m", DISTRIBUTION, arch="x86")
    run = w.run("-a", "x86", "-s", server.url(), "-K", w.key_url(), "-P", "app")
    w.check(run, installed=APP_AND_DEPENDENCIES)
    w.test.assertEqual(server.requests[:2], ["/x86/setup.bz2", "/x86/setup.bz2.sig"])
    site_dir = mkmirror.local_site_dir(w.cache, server.url())
    w.test.assertTrue(os.path.isfile(os.path.join(site_dir, "x86", "setup.ini")))
    w.test.assertFalse(os.path.exists(os.path.join(site_dir, "x86_64")))
    run = w.run("-a", "x86", "-L", "-x", "app")
    w.check(run, installed={"zlib": "1.0-1", "zbase": "1.0-1"})
    w.plan(run, remove="app")
    w.test.assertRegex(run.log, r"Found ini file - [^\n]*[\\/]x86[\\/]setup\.ini\n")


def readme_examples_under_wine(w):
    """The README's lines for Wine, run as they stand, with the scenario's root, local package
    directory and port in place of its own."""
    with open(os.path.join(Config.source, "README.md")) as f:
        readme = f.read()
    lines = [line for line in readme.splitlines() if line.startswith("$setup ")]
    w.test.assertEqual(len(lines), 5, lines)
    description = re.search(r"<<'JSON'\n(.*?)\nJSON\n", readme, re.S).group(1)
    mirror = os.path.join(w.base, "m")

    def publish(version, timestamp):
        packages = json.loads(description)
        packages[0]["versions"]["curr"]["version"] = version
        shutil.rmtree(mirror, ignore_errors=True)
        w.mirror("m", packages, timestamp=timestamp)
        shutil.copy(w.key.public_file, os.path.join(mirror, "mirror.gpg"))

    publish("1.0-1", 1700000000)
    server = w.peer(MirrorServer(mirror))

    def run(line):
        arguments = [a.replace("Z:\\tmp\\zelvan-cache", windows_path(w.cache))
                     .replace("Z:\\tmp\\zelvan", windows_path(w.root))
                     .replace("http://127.0.0.1:8000/", server.url()) for a in shlex.split(line)[1:]]
        completed = subprocess.run([wine_run(), Config.exe] + arguments, env=w.env(), capture_output=True, text=True,
                                   timeout=RUN_TIMEOUT, stdin=subprocess.DEVNULL, cwd=w.base)
        return Run(completed.returncode, completed.stdout + completed.stderr, w.root, w.base)

    install, upgrade, remove, download, local = lines
    w.check(run(install), installed={"hello": "1.0-1"})
    publish("2.0-1", 1700000100)
    w.check(run(upgrade), installed={"hello": "2.0-1"})
    w.check(run(remove), installed={})
    w.test.assertEqual(run(download).code, 0)
    w.test.assertTrue(os.path.exists(w.cached(server.url(), "hello", "2.0-1")))
    w.check(run(local), installed={"hello": "2.0-1"})


def missing_local_directory(w):
    missing = windows_path(os.path.join(w.base, "no-such-cache"))
    run = w.run("-L", "-l", missing, "-P", "app")
    w.check(run, code=1, closing="Installation incomplete",
            log=("Local package directory %s not found: there is nothing to install" % missing,))


def requirement_offered_only_for_testing(w):
    # lib is offered only under [test]: app's requirement has no version to select.
    lib = package("lib", category="Libs")
    w.mirror("local", [lib, package("app", requires=["lib"])], local_dir=w.cache, site=LOCAL_SITE)
    catalogue = os.path.join(local_site_dir(w), "x86_64", "setup.ini")
    with open(catalogue) as f:
        text = f.read()
    with open(catalogue, "w") as f:
        f.write(text.replace("category: Libs\nversion:", "category: Libs\n[test]\nversion:"))
    run = w.run("-L", "-P", "app")
    w.check(run, code=1, closing="Installation incomplete", installed={"app": "1.0-1"},
            log=("Unmet dependency lib: no version to select, required by app",),
            not_log=("Adding required dependency lib",))


# --- What the command line asks for ---------------------------------------------------------------

def upgrade_also(w):
    old_app = package("app", requires=["zlib"], files={"usr/share/doc/app/README": "app 1.0-1\n",
                                                      "usr/share/app/old.txt": "only in 1.0-1\n"})
    old = w.serve("old", [ZBASE, ZLIB, old_app])
    w.check(w.run("-s", old.url(), "-K", w.key_url(), "-P", "app"), installed=APP_AND_DEPENDENCIES)
    new = w.serve("new", [ZBASE, ZLIB, package("app", "2.0-1", requires=["zlib"])], timestamp=1700000100)
    run = w.run("-s", new.url(), "-K", w.key_url(), "-g")
    w.check(run, installed=dict(APP_AND_DEPENDENCIES, app="2.0-1"), gone=["usr/share/app/old.txt"])
    w.plan(run, upgrade="app")
    w.test.assertEqual(archives_asked(new), [release("app", "2.0-1")])


def removal_by_name_and_category(w):
    server = w.serve("m", DISTRIBUTION)
    site = ["-s", server.url(), "-K", w.key_url()]
    w.check(w.run(*site, "-P", "app,game"), installed=dict(APP_AND_DEPENDENCIES, game="1.0-1"))
    run = w.run(*site, "-x", "app")
    w.check(run, installed={"zlib": "1.0-1", "zbase": "1.0-1", "game": "1.0-1"},
            gone=["usr/share/doc/app/README", "usr/bin/app.exe", "etc/setup/app.lst.gz"])
    w.plan(run, remove="app")
    run = w.run(*site, "-c", "Games")
    w.check(run, installed={"zlib": "1.0-1", "zbase": "1.0-1"}, gone=["usr/share/doc/game/README"])
    w.plan(run, remove="game")


def orphans(w):
    first = w.serve("first", [package("foo"), package("bar")])
    w.check(w.run("-s", first.url(), "-K", w.key_url(), "-P", "foo,bar"), installed={"foo": "1.0-1", "bar": "1.0-1"})
    # bar has left the distribution: it stays until a run is asked to remove orphans.
    later = w.serve("later", [package("foo")], timestamp=1700000100)
    w.check(w.run("-s", later.url(), "-K", w.key_url(), "-g"), installed={"foo": "1.0-1", "bar": "1.0-1"})
    run = w.run("-s", later.url(), "-K", w.key_url(), "-o")
    w.check(run, installed={"foo": "1.0-1"}, gone=["usr/share/doc/bar/README"])
    w.plan(run, remove="bar")


def requests_that_cannot_be_carried_out(w):
    w.mirror("local", DISTRIBUTION, local_dir=w.cache, site=LOCAL_SITE)
    w.check(w.run("-L", "-P", "game"), installed={"game": "1.0-1"})
    os.remove(w.archive(local_site_dir(w), "game-data", "1.0-1"))
    # Unknown names, an archive missing from the local package directory and a package named both
    # to install and to remove are each named; the rest is installed, and the run is incomplete.
    run = w.run("-L", "-P", "app,nosuchpkg,game-data,game", "-x", "game", "-C", "NoSuchCategory")
    w.check(run, code=1, closing="Installation incomplete", installed=dict(APP_AND_DEPENDENCIES, game="1.0-1"),
            log=("Unknown package nosuchpkg: not installed",
                 "Package game-data not installed: its archive is missing from the local package directory",
                 "Unknown category NoSuchCategory: nothing installed from it",
                 "Package game is named both to install and to remove: left as it is"))
    w.plan(run, install="app zbase zlib")


def whole_categories(w):
    server = w.serve("m", DISTRIBUTION)
    run = w.run("-s", server.url(), "-K", w.key_url(), "-C", "Games")
    w.check(run, installed={"game": "1.0-1", "game-data": "1.0-1"})
    w.plan(run, install="game game-data")


# --- Signatures and catalogues ------------------------------------------------------------------

def remove_signatures(directory):
    for name in ("setup.bz2.sig", "setup.ini.sig"):
        os.remove(os.path.join(directory, "x86_64", name))


def no_verify(w):
    directory = w.mirror("m", [package("foo")])
    remove_signatures(directory)
    server = w.peer(MirrorServer(directory))
    w.check(w.run("-s", server.url(), "-X", "-P", "foo"), installed={"foo": "1.0-1"})
    w.test.assertNotIn("/x86_64/setup.bz2.sig", server.requests)


def extra_key_as_s_expression(w):
    server = w.serve("m", [package("foo")])
    sexpr, = mkmirror.key_sexprs(mkmirror.export_key(w.key.home))
    w.check(w.run("-s", server.url(), "-S", sexpr, "-P", "foo"), installed={"foo": "1.0-1"})


def mirrors_signed_with_ed25519_and_rsa(w):
    installed = {}
    for algorithm, name, number in (("ed25519", "foo", 22), ("rsa", "bar", 1)):
        with w.test.subTest(algorithm):
            key = SigningKey("zk-", algorithm)
            w.test.addCleanup(key.remove)
            directory = w.mirror("m-" + algorithm, [package(name)], key=key)
            with open(os.path.join(directory, "x86_64", "setup.bz2.sig"), "rb") as f:
                (_, body), = mkmirror.packets(f.read())
            w.test.assertEqual(body[2], number)
            server = w.peer(MirrorServer(directory))
            keys = w.peer(MirrorServer(key.directory))
            run = w.run("-s", server.url(), "-K", keys.url("mirror.gpg"), "-P", name)
            installed[name] = "1.0-1"
            w.check(run, installed=installed, log=("SHA-512 verified OK",))


def catalogues_that_are_refused(w):
    unsigned = w.mirror("unsigned", [package("foo")])
    remove_signatures(unsigned)
    # Signatures that are good, but of another catalogue.
    wrong = w.mirror("wrong", [package("foo")])
    other = w.mirror("other", [package("bar")])
    for name in ("setup.bz2.sig", "setup.ini.sig"):
        shutil.copy(os.path.join(other, "x86_64", name), os.path.join(wrong, "x86_64", name))
    cases = (("signature missing", unsigned, True, "Unable to get http://127.0.0.1:%d/x86_64/setup.bz2.sig"),
             ("bad signature", wrong, True, "failed to verify"),
             ("signed by a key the run was not given", w.mirror("unknown", [package("foo")]), False,
              "failed to verify"))
    for what, directory, given_key, reason in cases:
        with w.test.subTest(what):
            server = w.peer(MirrorServer(directory))
            key = ["-K", w.key_url()] if given_key else []
            run = w.run("-s", server.url(), *key, "-P", "foo")
            w.check(run, code=1, closing="Installation incomplete",
                    log=(reason.replace("%d", str(server.httpd.server_address[1])),
                         "download/verify error in unattended_mode: out of retries"))
            w.test.assertEqual(archives_asked(server), [])
            w.test.assertFalse(os.path.exists(w.path("etc/setup/installed.db")))


def older_catalogue_than_last_time(w):
    newer = w.serve("newer", [package("foo")], timestamp=1700000000)
    w.check(w.run("-s", newer.url(), "-K", w.key_url(), "-P", "foo"), installed={"foo": "1.0-1"})
    # An unattended run takes the older catalogue, and says so.
    older = w.serve("older", [package("foo"), package("bar")], timestamp=1600000000)
    run = w.run("-s", older.url(), "-K", w.key_url(), "-P", "bar")
    w.check(run, installed={"foo": "1.0-1", "bar": "1.0-1"},
            log=("This setup.ini is older than the one you used last time",
                 "Going on with a catalogue older than the one installed from last time (1600000000 < 1700000000)"))


def catalogue_for_a_newer_program(w):
    server = w.serve("m", [package("foo")], setup_version="2.900")
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "foo")
    w.check(run, installed={"foo": "1.0-1"},
            log=("This setup is version 2.844, but setup.ini claims version 2.900 is available.",))


# --- Faulty mirrors and archives ----------------------------------------------------------------

def two_mirrors(w):
    """Two servers over identical mirrors, in the order a run tries them: the selected sites are
    kept in the order of the mirror list, which for one host sorts by port."""
    first = w.mirror("first", [package("app")])
    second = copy_mirror(first, os.path.join(w.base, "second"))
    return sorted((w.peer(MirrorServer(d)) for d in (first, second)), key=lambda server: server.url())


def wrong_digest_on_the_first_mirror(w):
    first, second = two_mirrors(w)
    # The same size as the catalogue says, other bytes.
    archive = w.archive(first.root, "app", "1.0-1")
    size = os.path.getsize(archive)
    with open(archive, "wb") as f:
        f.write(b"\0" * size)
    run = w.run("-s", second.url(), "-s", first.url(), "-K", w.key_url(), "-P", "app")
    w.check(run, installed={"app": "1.0-1"}, log=("wrong MD5",))
    w.test.assertEqual(archives_asked(first), [release("app")])
    w.test.assertEqual(archives_asked(second), [release("app")])
    w.test.assertFalse(os.path.exists(w.cached(first.url(), "app", "1.0-1")))
    w.test.assertFalse(os.path.exists(w.cached(first.url(), "app", "1.0-1") + ".tmp"))
    w.test.assertTrue(os.path.exists(w.cached(second.url(), "app", "1.0-1")))


def old_md5_only_catalogue(w):
    directory = w.mirror("old", [package("foo")], strong_digests=False)
    with open(os.path.join(directory, "x86_64", "setup.ini")) as f:
        w.test.assertNotIn("sha512", f.read())
    server = w.peer(MirrorServer(directory))
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "foo")
    w.check(run, installed={"foo": "1.0-1"}, log=("MD5 verified OK",), not_log=("SHA-512",))


def md5_matches_but_sha512_does_not(w):
    """Each run once with a catalogue whose SHA-512 of the archive is not its bytes' (the MD5 is), and
    once with one whose MD5 is wrong: the two end alike."""
    def app_with(**digests):
        app = package("app")
        app["versions"]["curr"].update(digests)
        return app

    wrong = {"SHA-512": {"install_sha512": "0" * 128}, "MD5": {"install_md5": "0" * 32}}
    with w.test.subTest("at download, from every mirror"):
        ends = {}
        for name, digests in wrong.items():
            first = w.mirror("first-" + name, [app_with(**digests)])
            second = copy_mirror(first, os.path.join(w.base, "second-" + name))
            servers = [w.peer(MirrorServer(d)) for d in (first, second)]
            run = w.run("-s", servers[0].url(), "-s", servers[1].url(), "-K", w.key_url(), "-P", "app")
            w.check(run, code=1, closing="Installation incomplete",
                    log=("wrong " + name + " (", "download error in unattended_mode: out of retries"))
            for server in servers:
                # Refused from each mirror in turn, on every pass.
                w.test.assertEqual(archives_asked(server), [release("app")] * 5)
                w.test.assertFalse(os.path.exists(w.cached(server.url(), "app", "1.0-1")))
            ends[name] = (run.code, run.closing())
        w.test.assertEqual(ends["SHA-512"], ends["MD5"])
        w.test.assertFalse(os.path.exists(w.path("etc/setup/installed.db")))
    with w.test.subTest("at install, from the local package directory"):
        ends = {}
        for name, digests in wrong.items():
            # This catalogue alone: those the download runs saved would give the archive's digests first.
            for entry in os.listdir(w.cache):
                if os.path.isdir(os.path.join(w.cache, entry)):
                    shutil.rmtree(os.path.join(w.cache, entry))
            w.mirror("local-" + name, [app_with(**digests)], local_dir=w.cache, site="http://mirror.example/")
            run = w.run("-L", "-P", "app")
            w.check(run, code=1, closing="Installation incomplete", log=(name + " failure for ", name + " mismatch"))
            w.test.assertEqual(w.database(), {})
            ends[name] = (run.code, run.closing())
        w.test.assertEqual(ends["SHA-512"], ends["MD5"])


def cached_copy_with_the_wrong_bytes(w):
    server = w.serve("m", [package("app")])
    site = ["-s", server.url(), "-K", w.key_url()]
    # Downloaded for another root: a root's settings remember its last source, and this root's
    # next run is to install from the internet.
    w.check(w.run(*site, "-D", "-P", "app", root=windows_path(os.path.join(w.base, "downloads"))))
    # The same size as the catalogue says, other bytes: only its digest shows it.
    cached = w.cached(server.url(), "app", "1.0-1")
    size = os.path.getsize(cached)
    with open(cached, "wb") as f:
        f.write(b"\0" * size)
    run = w.run(*site, "-P", "app")
    w.check(run, installed={"app": "1.0-1"},
            log=("the cached copy is not the catalogue's file; fetching it again",), not_log=("MD5 failure",))
    w.test.assertEqual(archives_asked(server), [release("app")] * 2)


def corrupt_copy_in_the_local_package_directory(w):
    """A copy of the wrong size that the user put directly in the local package directory is not the
    program's to replace: its fatal box ends the run before anything is fetched or installed."""
    server = w.serve("m", [package("app")])
    mine = w.archive(w.cache, "app", "1.0-1")
    os.makedirs(os.path.dirname(mine))
    with open(mine, "wb") as f:
        f.write(b"short")
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "app")
    w.check(run, code=1, log=("mbox fatal: Package file app has a corrupt local copy, please remove and retry.",
                              "Ending zelvan install"))
    w.test.assertEqual(archives_asked(server), [])
    w.test.assertFalse(os.path.exists(w.path("etc/setup/installed.db")))
    with open(mine, "rb") as f:
        w.test.assertEqual(f.read(), b"short")


def truncate(path):
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) // 2)


def truncated_archive(w):
    with w.test.subTest("shorter than the catalogue says"):
        directory = w.mirror("short", [package("app")])
        truncate(w.archive(directory, "app", "1.0-1"))
        server = w.peer(MirrorServer(directory))
        run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "app")
        w.check(run, code=1, closing="Installation incomplete",
                log=("wrong size", "download error in unattended_mode: out of retries"))
        # Four retries after the first attempt, each asking once.
        w.test.assertEqual(archives_asked(server), [release("app")] * 5)
        w.test.assertFalse(os.path.exists(w.path("etc/setup/installed.db")))
        w.test.assertEqual(os.listdir(os.path.dirname(w.cached(server.url(), "app", "1.0-1"))), [])
    with w.test.subTest("cut off, and so listed in the catalogue"):
        big = package("app", files={"usr/share/app/%03d.txt" % i: os.urandom(2000).hex() for i in range(40)})
        directory = w.mirror("cut", [big])
        archive = w.archive(directory, "app", "1.0-1")
        truncate(archive)
        with open(archive, "rb") as f:
            data = f.read()
        big["versions"]["curr"].update(install_size=len(data), install_md5=hashlib.md5(data).hexdigest(),
                                       install_sha512=hashlib.sha512(data).hexdigest())
        shutil.rmtree(directory)
        directory = w.mirror("cut", [big])
        truncate(archive)
        server = w.peer(MirrorServer(directory))
        run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "app")
        w.check(run, code=1, closing="Installation incomplete", log=("MD5 verified OK",))
        w.test.assertEqual(w.database(), {})


def stalling_mirror(w):
    stalling, good = two_mirrors(w)
    stalling.stall = ".tar.xz"
    started = time.monotonic()
    run = w.run("-s", good.url(), "-s", stalling.url(), "-K", w.key_url(), "-P", "app")
    w.check(run, installed={"app": "1.0-1"})
    w.test.assertEqual(archives_asked(stalling), [release("app")])
    w.test.assertEqual(archives_asked(good), [release("app")])
    # The stall costs one transfer timeout, not the run.
    w.test.assertLess(time.monotonic() - started, RUN_TIMEOUT / 2)
    # What the stalled transfer kept goes once the archive came from the other mirror.
    w.test.assertEqual([f for _, _, files in os.walk(w.cache) for f in files if f.endswith(".tmp")], [])


def archive_part_left_by_a_killed_run(w):
    """A ".tmp" a killed run left beside the archive, under servers that answer a request for the
    rest of the file in every way: each run ends with the archive whole and installed."""
    big = package("app", files={"usr/share/app/%03d.txt" % i: os.urandom(2000).hex() for i in range(40)})
    # ranges, what the ".tmp" holds (of the archive's bytes), the Range asked for, the log
    rows = [
        ("rest", "first half", ["half"], "Continuing "),
        (None, "first half", ["half"], " sends the whole file; "),
        ("elsewhere", "first half", ["half", None], "; asking for the whole file"),
        ("416", "first half", ["half", None], "; asking for the whole file"),
        ("rest", "other bytes", ["half", None], "was continued from an earlier part; fetching it whole again"),
        ("rest", "one byte more", [None], "more than the "),
    ]
    for ranges, left, asked, said in rows:
        with w.test.subTest(ranges=ranges, left=left):
            for directory in (w.root, w.cache):
                shutil.rmtree(directory, ignore_errors=True)
                os.makedirs(directory)
            directory = w.mirror("m-%s-%s" % (ranges, left.replace(" ", "-")), [big])
            with open(w.archive(directory, "app", "1.0-1"), "rb") as f:
                data = f.read()
            half = len(data) // 2
            server = w.peer(MirrorServer(directory, ranges=ranges))
            tmp = w.cached(server.url(), "app", "1.0-1") + ".tmp"
            os.makedirs(os.path.dirname(tmp))
            with open(tmp, "wb") as f:
                f.write({"first half": data[:half], "other bytes": b"\0" * half, "one byte more": data + b"x"}[left])
            run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "app")
            w.check(run, installed={"app": "1.0-1"}, log=(said,))
            with open(w.cached(server.url(), "app", "1.0-1"), "rb") as f:
                w.test.assertEqual(f.read(), data)
            w.test.assertFalse(os.path.exists(tmp))
            archive = [r for r, q in zip(server.requests, server.ranges_asked) if r.endswith(".tar.xz")]
            ranges_asked = [q for r, q in zip(server.requests, server.ranges_asked) if r.endswith(".tar.xz")]
            w.test.assertEqual(archive, [release("app")] * len(asked))
            w.test.assertEqual(ranges_asked, [None if a is None else "bytes=%d-" % half for a in asked])


def mirror_that_stalls_then_continues(w):
    """A stalled transfer keeps what arrived, and the next pass asks only for the rest."""
    big = package("app", files={"usr/share/app/%03d.txt" % i: os.urandom(2000).hex() for i in range(40)})
    directory = w.mirror("m", [big])
    with open(w.archive(directory, "app", "1.0-1"), "rb") as f:
        data = f.read()
    server = w.peer(MirrorServer(directory, stall=".tar.xz", stall_once=True, ranges="rest"))
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "app")
    w.check(run, installed={"app": "1.0-1"}, log=("download error in unattended_mode: 3 retries remaining.",
                                                  "Continuing "))
    ranges_asked = [q for r, q in zip(server.requests, server.ranges_asked) if r.endswith(".tar.xz")]
    w.test.assertEqual(ranges_asked, [None, "bytes=%d-" % (len(data) // 2)])


def password_in_the_site_url(w):
    server = w.serve("m", [package("foo")])
    site = server.url().replace("http://", "http://user:secret@")
    run = w.run("-s", site, "-K", w.key_url(), "-P", "foo")
    w.check(run, installed={"foo": "1.0-1"}, log=("site: http://user:****@127.0.0.1:",))
    # The cache directory is named from the URL without its user information.
    w.test.assertTrue(os.path.exists(w.cached(server.url(), "foo", "1.0-1")))
    settings = [os.path.join(d, "setup.rc") for d in (w.cache, w.path("etc/setup"))]
    settings = [path for path in settings if os.path.exists(path)]
    w.test.assertTrue(settings)
    with open(settings[0]) as f:
        w.test.assertIn("\thttp://user@127.0.0.1:", f.read())
    logs = [os.path.join(w.root, "var", "log", name) for name in ("setup.log", "setup.log.full")]
    for path in settings + logs:
        with open(path, errors="replace") as f:
            w.test.assertNotIn("secret", f.read(), path)
    w.test.assertNotIn("secret", run.out)
    for directory, dirs, files in os.walk(w.cache):
        for name in dirs + files:
            w.test.assertNotIn("secret", name, directory)


def hostile_mirrors(w):
    """Mirrors that never end what they send: each unattended run fails, and within the bounds."""
    for kind in ("endless-header", "endless-interim", "endless-greeting"):
        with w.test.subTest(kind):
            peer = w.peer(HostilePeer(kind))
            started = time.monotonic()
            run = w.run("-s", peer.url(), "-K", w.key_url(), "-P", "foo")
            w.check(run, code=1, closing="Installation incomplete",
                    log=("download/verify error in unattended_mode: out of retries",))
            w.test.assertLess(time.monotonic() - started, 60, kind)


def silent_mirror(w):
    """A mirror that accepts and never answers costs one 30-second timeout in each of the run's five
    passes: 150 seconds."""
    peer = w.peer(HostilePeer("silent"))
    started = time.monotonic()
    run = w.run("-s", peer.url(), "-K", w.key_url(), "-P", "foo")
    elapsed = time.monotonic() - started
    w.check(run, code=1, closing="Installation incomplete", log=("sent nothing for 30 seconds",))
    w.test.assertEqual(run.log.count("sent nothing for 30 seconds"), 5)
    w.test.assertLess(elapsed, 150 + 45)


def hostile_archive(w):
    hostile = package("evil", files={"../escape.txt": "x", "usr/../../escape2.txt": "x", "/abs.txt": "inside\n",
                                     "usr/link": {"symlink": "../../.."}, "usr/link/through.txt": "x",
                                     "usr/share/ok.txt": "ok\n"})
    server = w.serve("m", [hostile])
    site = ["-s", server.url(), "-K", w.key_url()]
    before = w.files_outside_root(set())
    run = w.run(*site, "-P", "evil")
    w.check(run, code=1, closing="Installation incomplete",
            log=("Refusing to extract ../escape.txt: the name leads outside the install root",
                 "Refusing to extract usr/../../escape2.txt: the name leads outside the install root"))
    w.test.assertEqual(w.files_outside_root(before), set())
    w.test.assertFalse(os.path.exists(os.path.join(os.path.dirname(w.base), "escape.txt")))
    w.test.assertEqual(w.read("abs.txt"), "inside\n")
    w.test.assertEqual(w.read("usr/share/ok.txt"), "ok\n")
    # A package whose extraction failed is not recorded as installed.
    w.test.assertEqual(w.database(), {})


def failing_post_install_script(w):
    shell = package("bash", files=standin_files())
    failing = package("broken", requires=["bash"], files={
        "etc/postinstall/broken.sh": "echo about to fail\nexit 3\n",
        "etc/postinstall/fine.sh": "echo fine\n",
        "usr/share/doc/broken/README": "broken 1.0-1\n"})
    server = w.serve("m", [shell, failing])
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "broken")
    # Script failures are reported, but do not make the install incomplete.
    w.check(run, installed={"bash": "1.0-1", "broken": "1.0-1"},
            log=("abnormal exit: exit code=3", "Postinstall script errors:\nPackage: broken\n\tbroken.sh exit code 3"))
    w.test.assertTrue(os.path.exists(w.path("etc/postinstall/broken.sh")))
    w.test.assertTrue(os.path.exists(w.path("etc/postinstall/fine.sh.done")))
    # The failed script stays for the next run, which tries it again.
    run = w.run("-s", server.url(), "-K", w.key_url())
    w.check(run, installed={"bash": "1.0-1", "broken": "1.0-1"},
            log=("Package: Unknown package\n\tbroken.sh exit code 3",))


def scripts_in_a_root_with_a_percent_sign(w):
    # Neither kind of script may hand the root's name to the command interpreter, which would
    # expand "%PATH%" in it.
    w.root = os.path.join(w.base, "100% %PATH% root")
    scripted = package("scripted", requires=["bash"], files={
        "etc/postinstall/shell.sh": "echo shell >> /var/log/ran.txt\n",
        "etc/postinstall/batch.bat": "@echo batch>> var\\log\\ran.txt\r\n",
        "usr/share/doc/scripted/README": "scripted 1.0-1\n"})
    server = w.serve("m", [package("bash", files=standin_files()), scripted])
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "scripted")
    w.check(run, installed={"bash": "1.0-1", "scripted": "1.0-1"}, not_log=("Postinstall script errors",))
    w.test.assertEqual(sorted(w.read("var/log/ran.txt").split()), ["batch", "shell"])
    for name in ("shell.sh", "batch.bat"):
        w.test.assertTrue(os.path.exists(w.path("etc/postinstall/%s.done" % name)), name)


def script_that_hangs(w):
    with open(os.path.join(w.cache, "setup.rc"), "w") as f:
        f.write("script-timeout\n\t1\n")
    hangs = package("hangs", requires=["bash"], files={
        "etc/postinstall/hang.sh": "echo hanging\nsleep 600\n",
        "usr/share/doc/hangs/README": "hangs 1.0-1\n"})
    server = w.serve("m", [package("bash", files=standin_files()), hangs])
    started = time.monotonic()
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "hangs")
    # Ended, listed and kept for the next run; the run ends as one with a failed script does.
    w.check(run, installed={"bash": "1.0-1", "hangs": "1.0-1"},
            log=("Scripts are ended after 1 second (script-timeout in setup.rc)",
                 "ending the command, as it ran longer than 1 second",
                 "Postinstall script errors:\nPackage: hangs\n\thang.sh was ended: it ran longer than 1 second"))
    w.test.assertLess(time.monotonic() - started, RUN_TIMEOUT / 2)
    w.test.assertTrue(os.path.exists(w.path("etc/postinstall/hang.sh")))


def holding(w, path):
    """holder.exe keeping a root file open without sharing, in the suite's Wine prefix."""
    return Holder(standin("holder.exe"), "--lock", w.path(path), w.env())


def file_in_use(w):
    old = w.serve("old", [package("busy", "1-1", files={"usr/lib/busy.dll": "old\n"})])
    w.check(w.run("-s", old.url(), "-K", w.key_url(), "-P", "busy"), installed={"busy": "1-1"})
    new = w.serve("new", [package("busy", "2-1", files={"usr/lib/busy.dll": "new\n"})], timestamp=1700000100)
    try:
        with holding(w, "usr/lib/busy.dll"):
            run = w.run("-s", new.url(), "-K", w.key_url(), "-g")
        w.test.assertEqual(run.code, 118, run)
        w.test.assertTrue((run.closing() or "").startswith("In-use files have been replaced."), run)
        w.test.assertRegex(run.log, r"Scheduled reboot replacement of file \S*busy\.dll with \S*busy\.dll\.new")
        w.test.assertEqual(w.database(), {"busy": "2-1"})
        w.test.assertEqual(w.read("usr/lib/busy.dll"), "old\n")
        w.test.assertEqual(w.read("usr/lib/busy.dll.new"), "new\n")
    finally:
        # What Windows does at the next start: the pending renames.
        subprocess.run([wine_run(), "wineboot", "-r"], capture_output=True, timeout=120,
                       stdin=subprocess.DEVNULL, env=w.env())
    w.test.assertEqual(w.read("usr/lib/busy.dll"), "new\n")
    w.test.assertFalse(os.path.exists(w.path("usr/lib/busy.dll.new")))
    # Removed for good while in use, the file stays behind: the removal is incomplete.
    with holding(w, "usr/lib/busy.dll"):
        run = w.run("-s", new.url(), "-K", w.key_url(), "-x", "busy")
    w.check(run, code=1, closing="Installation incomplete", installed={},
            log=("error: unable to remove Z:\\",), not_log=(": Success",))
    w.test.assertEqual(w.read("usr/lib/busy.dll"), "new\n")


def killed_during_install_then_run_again(w):
    big = package("big", files={"usr/share/big/%04d.txt" % i: "file %d\n" % i for i in range(1500)})
    server = w.serve("m", [package("foo"), big])
    site = ["-s", server.url(), "-K", w.key_url()]
    w.check(w.run(*site, "-P", "foo"), installed={"foo": "1.0-1"})
    process, lines = w.start(*site, "-P", "big")
    with ended(process):
        lines.wait_for(lambda line: line.endswith("/usr/share/big/0100.txt"), RUN_TIMEOUT)
        process.kill()
    w.test.assertTrue(os.path.exists(w.path("usr/share/big/0000.txt")))
    w.test.assertFalse(os.path.exists(w.path("usr/share/big/1499.txt")))
    # The database is written once, at the end: the cut-off run left it as it was.
    w.test.assertEqual(w.database(), {"foo": "1.0-1"})
    run = w.run(*site, "-P", "big")
    w.check(run, installed={"foo": "1.0-1", "big": "1.0-1"})
    w.plan(run, install="big")
    w.test.assertEqual(len(w.file_list("big")), 1500)


def killed_during_upgrade_then_run_again(w):
    def bulk(version):
        return package("bulk", version, files={"usr/share/bulk/%04d.txt" % i: "%d of %s\n" % (i, version)
                                               for i in range(1500)})
    old = w.serve("old", [bulk("1.0-1"), package("tail")])
    w.check(w.run("-s", old.url(), "-K", w.key_url(), "-P", "bulk,tail"), installed={"bulk": "1.0-1", "tail": "1.0-1"})
    new = w.serve("new", [bulk("2.0-1"), package("tail", "2.0-1")], timestamp=1700000100)
    site = ["-s", new.url(), "-K", w.key_url()]
    process, lines = w.start(*site, "-g")
    with ended(process):
        # The extraction's line, not the removal's "unlink" of the old file of that name.
        lines.wait_for(lambda line: line.endswith("zelfile:///usr/share/bulk/0100.txt"), RUN_TIMEOUT)
        process.kill()
    # Neither package lost anything: both are whole and recorded at their old versions, so that
    # the next run upgrades them again.
    w.test.assertEqual(w.database(), {"bulk": "1.0-1", "tail": "1.0-1"})
    for name in ("bulk", "tail"):
        for member, content in w.described[(name, "1.0-1")].items():
            w.test.assertEqual(w.read(member), content, member)
    run = w.run(*site, "-g")
    w.check(run, installed={"bulk": "2.0-1", "tail": "2.0-1"})
    w.plan(run, upgrade="bulk tail")


def damaged_installed_database(w):
    server = w.serve("m", [package("foo"), package("bar"), package("baz")])
    site = ["-s", server.url(), "-K", w.key_url()]
    w.check(w.run(*site, "-P", "foo,bar"), installed={"foo": "1.0-1", "bar": "1.0-1"})
    database = w.path("etc/setup/installed.db")
    with open(database, "rb") as f:
        whole = f.read()
    damages = (("cut off mid-line", whole[:len(whole) - 7], 3, '("foo foo-1.0-1.tar")'),
               ("overwritten with other data", whole[:15] + bytes(range(256)) * 4, 2, '("\\x00\\x01'))
    for what, damaged, line, shown in damages:
        with w.test.subTest(what):
            with open(database, "wb") as f:
                f.write(damaged)
            asked = len(server.requests)
            run = w.run(*site, "-P", "baz")
            w.check(run, code=1, log=("The installed database %s\\etc\\setup\\installed.db cannot be read at line %d %s"
                                      % (windows_path(w.root), line, shown),))
            with open(database, "rb") as f:
                w.test.assertEqual(f.read(), damaged)
            w.test.assertEqual(server.requests[asked:], [])
            for name in ("foo", "bar"):
                w.test.assertTrue(os.path.exists(w.path("usr/bin/%s.exe" % name)), name)
            w.test.assertFalse(os.path.exists(w.path("usr/bin/baz.exe")))


# --- Runs that cannot go on ---------------------------------------------------------------------

def runs_that_cannot_go_on(w):
    server = w.serve("m", [package("foo")])
    run = w.run("-P", "foo")
    w.check(run, code=1, closing="Installation incomplete", log=("--site",))
    run = w.run("-s", server.url(), "-K", w.key_url(), root="relative\\root")
    w.test.assertEqual(run.code, 1, run)
    w.test.assertIn("Unattended run cannot go on", run.out)
    w.test.assertEqual(server.requests, [])


def log_that_cannot_be_written(w):
    """A run that did its job but whose verbose log cannot be written says so and ends with status 1;
    the plain log, written before it, is there."""
    server = w.serve("m", [package("foo")])
    os.makedirs(w.path("var/log/setup.log.full"))
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "foo")
    w.test.assertEqual(run.code, 1, run)
    w.test.assertRegex(run.out, r"mbox fatal: Cannot open log file \S*setup\.log\.full for writing\n")
    w.test.assertEqual(w.database(), {"foo": "1.0-1"})
    with open(w.path("var/log/setup.log")) as f:
        w.test.assertIn("Ending zelvan install", f.read())


def malformed_proxy(w):
    server = w.serve("m", [package("foo")])
    run = w.run("-s", server.url(), "-K", w.key_url(), "-p", "127.0.0.1:99999", "-P", "foo")
    # Never around the proxy asked for: nothing is fetched at all.
    w.check(run, code=1, closing="Installation incomplete",
            log=("Refusing --proxy: expected HOST:PORT with a port from 1 to 65535", "the proxy is not usable"))
    w.test.assertEqual(server.requests, [])


def refused_at_the_root(w, root, problem):
    """A run refused when its root is chosen: nothing fetched, the logs in the starting directory
    and named by the closing message."""
    server = w.serve("m", [package("foo")])
    run = w.run("-s", server.url(), "-K", w.key_url(), "-P", "foo", root=root)
    w.check(run, code=1, closing="Installation incomplete.  Check %s\\setup.log.full" % windows_path(w.base),
            log=("Unattended run cannot go on: the install root %s cannot be used: %s" % (root, problem),))
    w.test.assertEqual(server.requests, [])


def unusable_roots(w):
    # Windows drops a trailing dot or blank, so a directory made with one could never be named again.
    cases = [("a missing drive", "Q:\\Zelvan", "the drive Q: does not exist"),
             ("a name ending in a dot", windows_path(w.base) + "\\dotted.",
              'the name "dotted." ends in a dot, which Windows cannot handle'),
             ("a name ending in a blank", windows_path(w.base) + "\\blank ",
              'the name "blank " ends in a blank, which Windows cannot handle'),
             ("a name too long for the system", windows_path(w.base) + "\\" + "n" * 300,
              '"%s\\%s" cannot be made: ' % (windows_path(w.base), "n" * 300))]
    for what, root, problem in cases:
        with w.test.subTest(what):
            refused_at_the_root(World(w.test, w.x, w.key), root, problem)
    with w.test.subTest("a read-only directory"):
        v = World(w.test, w.x, w.key)
        read_only = os.path.join(v.base, "read-only")
        os.makedirs(read_only)
        # The runs are root's, whom permission bits do not stop: the directory is made immutable.
        if subprocess.run(["chattr", "+i", read_only], capture_output=True).returncode != 0:
            w.test.skipTest("chattr +i is not available here")
        try:
            refused_at_the_root(v, windows_path(read_only), '"%s" cannot be written: ' % windows_path(read_only))
        finally:
            subprocess.run(["chattr", "-i", read_only], capture_output=True)
        w.test.assertEqual(os.listdir(read_only), [])


def files_where_directories_go(w):
    """A file standing where the program needs a directory is somebody's data: it is never
    deleted, and the run is refused naming it."""
    for what, relative in (("the root", ""), ("/var/log", "var/log"), ("/etc/setup", "etc/setup")):
        with w.test.subTest(what):
            v = World(w.test, w.x, w.key)
            path = os.path.join(v.root, *relative.split("/")) if relative else v.root
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("mine\n")
            refused_at_the_root(v, windows_path(v.root), '"%s" is a file, not a directory' % windows_path(path))
            with open(path) as f:
                w.test.assertEqual(f.read(), "mine\n")
    with w.test.subTest("the local package directory"):
        server = w.serve("m", [package("foo")])
        in_the_way = os.path.join(w.base, "cache-file")
        with open(in_the_way, "w") as f:
            f.write("mine\n")
        run = w.run("-s", server.url(), "-K", w.key_url(), "-l", windows_path(in_the_way) + "\\sub", "-P", "foo")
        w.check(run, code=1, closing="Installation incomplete",
                log=('"%s" is a file where a directory is needed; it is left as it is' % windows_path(in_the_way),))
        with open(in_the_way) as f:
            w.test.assertEqual(f.read(), "mine\n")


def settings_belong_to_the_root_used(w):
    server = w.serve("m", DISTRIBUTION)
    w.check(w.run("-s", server.url(), "-K", w.key_url(), "-P", "app"), installed=APP_AND_DEPENDENCIES)
    # The root the registry now remembers was last used from the local directory, through a proxy
    # that nobody serves.
    with open(w.path("etc/setup/setup.rc"), "a") as f:
        f.write("last-action\n\tInstall\nnet-method\n\tProxy\nnet-proxy-host\n\t127.0.0.1\nnet-proxy-port\n\t9\n")
    # A new root given with -R starts from defaults: from the internet, directly.
    other = World(w.test, w.x, w.key)
    asked = len(server.requests)
    run = other.run("-s", server.url(), "-K", w.key_url(), "-P", "app")
    other.check(run, installed=APP_AND_DEPENDENCIES,
                log=("No settings file at %s\\etc\\setup\\setup.rc" % windows_path(other.root),))
    other.plan(run, install="app zbase zlib")
    w.test.assertEqual(server.requests[asked:asked + 2], list(CATALOGUE))
    # The key that root remembered is not trusted for a third one, even with -u.
    third = World(w.test, w.x, w.key)
    run = third.run("-s", server.url(), "-u", "-P", "app")
    third.check(run, code=1, closing="Installation incomplete", log=("failed to verify",))
    # The root's own settings are read back on its next run.
    run = other.run("-s", server.url(), "-u", "-P", "app")
    other.check(run, installed=APP_AND_DEPENDENCIES,
                log=("Settings read from %s\\etc\\setup\\setup.rc" % windows_path(other.root),))


def root_held_by_another_run(w):
    w.mirror("local", [package("foo")], local_dir=w.cache, site=LOCAL_SITE)
    # A chooser-only run waits at the chooser, holding the root.
    holder = subprocess.Popen([wine_run(), Config.exe, "-M", "-B", "-n", "-O", "-L", "-R", windows_path(w.root),
                               "-l", windows_path(w.cache)], env=w.env(), stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True)
    with ended(holder):
        Lines(holder).wait_for(lambda line: "Wizard page 213" in line, 120)
        run = w.run("-L", "-P", "foo")
        w.test.assertEqual(run.code, 1, run)
        w.test.assertIn("Another run holds the install root", run.out)


SCENARIOS = [
    ("fresh install with dependencies over HTTP", install_over("http")),
    ("fresh install with dependencies over FTP", install_over("ftp")),
    ("fresh install with dependencies through squid", install_over("squid")),
    ("second run with nothing to do", second_run_with_nothing_to_do),
    ("local package directory", local_directory),
    ("local package directory without a catalogue", local_directory_without_catalogue),
    ("install for the 32-bit architecture", install_for_the_32_bit_architecture),
    ("the README's examples under Wine", readme_examples_under_wine),
    ("local package directory that is not there", missing_local_directory),
    ("requirement offered only for testing", requirement_offered_only_for_testing),
    ("upgrade with -g", upgrade_also),
    ("removal with -x and -c", removal_by_name_and_category),
    ("orphans removed with -o", orphans),
    ("whole categories with -C", whole_categories),
    ("requests that cannot be carried out", requests_that_cannot_be_carried_out),
    ("unsigned catalogue with --no-verify", no_verify),
    ("extra key as an s-expression with -S", extra_key_as_s_expression),
    ("mirrors signed with Ed25519 and with RSA", mirrors_signed_with_ed25519_and_rsa),
    ("catalogues refused: signature missing, bad, by an unknown key", catalogues_that_are_refused),
    ("catalogue older than the one used last time", older_catalogue_than_last_time),
    ("catalogue for a newer program version", catalogue_for_a_newer_program),
    ("wrong digest on the first mirror", wrong_digest_on_the_first_mirror),
    ("archive whose MD5 matches but whose SHA-512 does not", md5_matches_but_sha512_does_not),
    ("old catalogue with MD5 digests only", old_md5_only_catalogue),
    ("cached copy with the wrong bytes", cached_copy_with_the_wrong_bytes),
    ("corrupt copy in the local package directory", corrupt_copy_in_the_local_package_directory),
    ("truncated archive", truncated_archive),
    ("mirror that stalls", stalling_mirror),
    ("archive part left by a killed run", archive_part_left_by_a_killed_run),
    ("mirror that stalls, continued in the next pass", mirror_that_stalls_then_continues),
    ("site URL with a password", password_in_the_site_url),
    ("mirrors that never end a reply", hostile_mirrors),
    ("silent mirror", silent_mirror),
    ("hostile archive", hostile_archive),
    ("post-install script that fails", failing_post_install_script),
    ("post-install scripts in a root whose name holds a percent sign", scripts_in_a_root_with_a_percent_sign),
    ("post-install script that hangs past its bound", script_that_hangs),
    ("file in use", file_in_use),
    ("killed during install, then run again", killed_during_install_then_run_again),
    ("killed during an upgrade, then run again", killed_during_upgrade_then_run_again),
    ("damaged installed database", damaged_installed_database),
    ("runs that cannot go on", runs_that_cannot_go_on),
    ("root held by another run", root_held_by_another_run),
    ("log that cannot be written", log_that_cannot_be_written),
    ("malformed proxy", malformed_proxy),
    ("unusable roots", unusable_roots),
    ("files where directories go", files_where_directories_go),
    ("settings belong to the root used", settings_belong_to_the_root_used),
]


class Scenarios(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.key = SigningKey("ze-")
        cls.x = XServer().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.x.__exit__(None, None, None)
        cls.key.remove()


def scenario_test(body):
    def test(self):
        body(World(self, self.x, self.key))
    return test


def take_part():
    """--part K/N: this process runs every Nth scenario of the table from the Kth, in a Wine prefix
    of its own, so that N processes run the whole table side by side; by default it runs all."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--part", default="1/1")
    args, rest = parser.parse_known_args()
    part, parts = (int(n) for n in args.part.split("/"))
    if parts > 1:
        e2e_world.prefix_name = "wineprefix-e2e-%d" % part
    sys.argv = sys.argv[:1] + rest
    for title, body in SCENARIOS[part - 1::parts]:
        setattr(Scenarios, "test_" + re.sub(r"\W+", "_", title).strip("_").lower(), scenario_test(body))


if __name__ == "__main__":
    take_part()
    unittest.main(argv=harness.parse_config(), verbosity=2)
