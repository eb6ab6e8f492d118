"""tools/mkmirror: the catalogue and archives it writes, the local package directory layout, the
signatures (checked with gpg itself) and the key exports. Every gpg home is a short temporary
directory whose agent is stopped afterwards."""

import bz2
import gzip
import hashlib
import io
import json
import lzma
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from mkmirror_tool import PATH as TOOL, mkmirror  # noqa: E402


def run_tool(*args, check=True):
    result = subprocess.run([sys.executable, TOOL] + [str(a) for a in args], capture_output=True, text=True,
                            timeout=120, stdin=subprocess.DEVNULL)
    if check and result.returncode != 0:
        raise AssertionError("mkmirror %s: %d\n%s" % (" ".join(map(str, args)), result.returncode, result.stderr))
    return result


def scratch(test):
    # /tmp rather than $TMPDIR: gpg's agent socket lives in the home and its path must stay short.
    path = tempfile.mkdtemp(prefix="mkm", dir="/tmp")
    test.addCleanup(shutil.rmtree, path, True)
    return path


DESCRIPTION = {
    "timestamp": 1700000100,
    "packages": [
        {"name": "base-files", "sdesc": "Base files", "ldesc": "Files every root has", "category": "Base",
         "versions": {
             "curr": {"version": "1.0-1", "compression": "xz",
                      "files": {"etc/": None, "etc/profile": "PATH=/usr/bin\n",
                                "etc/postinstall/base-files.sh": "echo hi\n"},
                      "source": True},
             "prev": {"version": "0.9-1", "compression": "gz", "files": {"etc/profile": "old\n"}}}},
        {"name": "hello", "category": ["Utils", "Base"], "requires": ["base-files", "zlib (>= 1.2)"],
         "message": {"id": "hello", "text": "Read the manual"},
         "versions": {
             "curr": {"version": "2.0-1", "compression": "bz2",
                      "files": {"usr/bin/hello": {"content": "#!/bin/sh\n", "mode": "0700"},
                                "usr/bin/hi": {"symlink": "hello"},
                                "usr/share/hello/blob": {"base64": "AAEC/w=="}}},
             "test": {"version": "2.1-1", "requires": [], "files": {}}}},
    ],
}


def catalogue_archives(text):
    """(path, size, md5, sha512) of every install: and source: line and the SHA-512 line after it."""
    return [(m.group(2), int(m.group(3)), m.group(4), m.group(5))
            for m in re.finditer(r"^(install|source): (\S+) (\d+) ([0-9a-f]{32})\n\1-sha512: ([0-9a-f]{128})$",
                                 text, re.M)]


class CatalogueAndArchives(unittest.TestCase):
    def setUp(self):
        self.dir = scratch(self)
        self.description = os.path.join(self.dir, "packages.json")
        with open(self.description, "w") as f:
            json.dump(DESCRIPTION, f)

    def build(self, out, *extra):
        return run_tool("build", self.description, "--out", out, *extra)

    def read(self, *parts, mode="rb"):
        with open(os.path.join(*parts), mode) as f:
            return f.read()

    def test_catalogue_text(self):
        out = os.path.join(self.dir, "m")
        self.build(out)
        text = self.read(out, "x86_64", "setup.ini", mode="r")
        digest = {path: (size, md5, sha512) for path, size, md5, sha512 in catalogue_archives(text)}

        def line(kind, path):
            size, md5, sha512 = digest[path]
            return "%s: %s %d %s\n%s-sha512: %s" % (kind, path, size, md5, kind, sha512)

        release = "x86_64/release/"
        expected = "\n".join([
            "setup-timestamp: 1700000100",
            "setup-version: 2.844",
            "arch: x86_64",
            "",
            "@ base-files",
            'sdesc: "Base files"',
            'ldesc: "Files every root has"',
            "category: Base",
            "version: 1.0-1",
            line("install", release + "base-files/base-files-1.0-1.tar.xz"),
            line("source", release + "base-files/base-files-1.0-1-src.tar.xz"),
            "[prev]",
            "version: 0.9-1",
            line("install", release + "base-files/base-files-0.9-1.tar.gz"),
            "",
            "@ hello",
            'sdesc: "hello"',
            "category: Utils Base",
            'message: hello "Read the manual"',
            "requires: base-files zlib (>= 1.2)",
            "version: 2.0-1",
            line("install", release + "hello/hello-2.0-1.tar.bz2"),
            "[test]",
            "version: 2.1-1",
            line("install", release + "hello/hello-2.1-1.tar.xz"),
            "", ""])
        self.assertEqual(text, expected)
        self.assertEqual(len(digest), 5)
        for path, (size, md5, sha512) in digest.items():
            data = self.read(out, *path.split("/"))
            self.assertEqual((len(data), hashlib.md5(data).hexdigest(), hashlib.sha512(data).hexdigest()),
                             (size, md5, sha512), path)
        self.assertEqual(bz2.decompress(self.read(out, "x86_64", "setup.bz2")), text.encode())
        self.assertEqual(sorted(os.listdir(os.path.join(out, "x86_64"))), ["release", "setup.bz2", "setup.ini"])

    def test_md5_only_catalogue_is_the_older_form(self):
        out, old = os.path.join(self.dir, "m"), os.path.join(self.dir, "old")
        self.build(out)
        self.build(old, "--md5-only")
        text = self.read(out, "x86_64", "setup.ini", mode="r")
        self.assertEqual(self.read(old, "x86_64", "setup.ini", mode="r"),
                         "".join(line + "\n" for line in text.splitlines() if "-sha512: " not in line))
        self.assertNotIn("sha", self.read(old, "x86_64", "setup.ini", mode="r"))

    def test_archive_contents_and_compression(self):
        out = os.path.join(self.dir, "m")
        self.build(out)
        release = os.path.join(out, "x86_64", "release")
        cases = [
            ("base-files/base-files-1.0-1.tar.xz", lzma.decompress,
             [("etc", tarfile.DIRTYPE, 0o755, b""), ("etc/profile", tarfile.REGTYPE, 0o644, b"PATH=/usr/bin\n"),
              ("etc/postinstall/base-files.sh", tarfile.REGTYPE, 0o755, b"echo hi\n")]),
            ("base-files/base-files-1.0-1-src.tar.xz", lzma.decompress,
             [("base-files-1.0-1/README", tarfile.REGTYPE, 0o644, b"base-files 1.0-1\n")]),
            ("base-files/base-files-0.9-1.tar.gz", gzip.decompress,
             [("etc/profile", tarfile.REGTYPE, 0o644, b"old\n")]),
            ("hello/hello-2.0-1.tar.bz2", bz2.decompress,
             [("usr/bin/hello", tarfile.REGTYPE, 0o700, b"#!/bin/sh\n"), ("usr/bin/hi", tarfile.SYMTYPE, 0o777, b""),
              ("usr/share/hello/blob", tarfile.REGTYPE, 0o644, b"\x00\x01\x02\xff")]),
            ("hello/hello-2.1-1.tar.xz", lzma.decompress, []),
        ]
        for path, decompress, members in cases:
            with self.subTest(path=path):
                data = decompress(self.read(release, *path.split("/")))
                with tarfile.open(fileobj=io.BytesIO(data)) as tar:
                    got = [(m.name, m.type, m.mode,
                            tar.extractfile(m).read() if m.isfile() else b"") for m in tar.getmembers()]
                    self.assertTrue(all(m.mtime == 1700000000 and m.uid == 0 for m in tar.getmembers()))
                self.assertEqual(got, members)
        with tarfile.open(os.path.join(release, "hello", "hello-2.0-1.tar.bz2")) as tar:
            self.assertEqual(tar.getmember("usr/bin/hi").linkname, "hello")
        # gzip: no file name, time 0, so the same description always gives the same bytes.
        self.assertEqual(self.read(release, "base-files", "base-files-0.9-1.tar.gz")[3:8], b"\x00\x00\x00\x00\x00")

    def test_reproducible(self):
        trees = []
        for name in ("a", "b"):
            out = os.path.join(self.dir, name)
            self.build(out)
            files = {}
            for top, _, names in os.walk(out):
                for n in names:
                    p = os.path.join(top, n)
                    files[os.path.relpath(p, out)] = self.read(p)
            trees.append(files)
        self.assertEqual(trees[0], trees[1])

    def test_headers_and_overrides(self):
        # Wrong sizes and digests are what the download and install tests need to serve.
        description = {"packages": [{"name": "bad", "versions": {"curr": {
            "version": "1", "path": "x86_64/release/bad/odd-name.tar.gz", "compression": "gz",
            "install_size": 7, "install_md5": "0" * 32, "install_sha512": "1" * 128,
            "source": {"size": 3, "md5": "f" * 32, "sha256": "2" * 64, "compression": "bz2"}}}}]}
        mirror = mkmirror.Mirror(description, timestamp=0x7fffffff, setup_version="2.900", arch="x86")
        text = mirror.catalogue().decode()
        self.assertTrue(text.startswith("setup-timestamp: 2147483647\nsetup-version: 2.900\narch: x86\n\n"))
        self.assertIn("install: x86_64/release/bad/odd-name.tar.gz 7 " + "0" * 32 + "\ninstall-sha512: " + "1" * 128
                      + "\n", text)
        # A SHA-256 given is written before the SHA-512 of the bytes.
        source = [a for a in mirror.archives() if a.path.endswith("-src.tar.bz2")][0]
        self.assertIn("source: x86/release/bad/bad-1-src.tar.bz2 3 " + "f" * 32 + "\nsource-sha256: " + "2" * 64 +
                      "\nsource-sha512: " + hashlib.sha512(source.data).hexdigest() + "\n", text)

    def test_no_directory_given_is_a_usage_error(self):
        result = run_tool("build", self.description, check=False)
        self.assertEqual(result.returncode, 2)
        self.assertIn("--out", result.stderr)


class BadDescriptions(unittest.TestCase):
    def test_table(self):
        def pkg(**over):
            p = {"name": "p", "versions": {"curr": {"version": "1"}}}
            p.update(over)
            return [p]

        def ver(**over):
            v = {"version": "1"}
            v.update(over)
            return pkg(versions={"curr": v})

        cases = [
            ({"packages": "x"}, "list of packages"),
            ([{"versions": {"curr": {"version": "1"}}}], "no name"),
            (pkg(name="two words"), "package name"),
            (pkg(name="install:"), "token of its own"),
            (pkg(name="0123456789abcdef0123456789abcdef"), "token of its own"),
            (pkg(sdesc='say "hi"'), "double quotes"),
            (pkg(versions={"prev": {"version": "1"}}), '"curr"'),
            (pkg(versions={"curr": {"version": "1"}, "exp": {"version": "2"}}), "curr, prev and test"),
            (pkg(colour="red"), "unknown keys colour"),
            (pkg(requires=["a b"]), "requires"),
            (pkg(category=[1]), "category"),
            (ver(version="1 2"), "version"),
            (ver(compression="zip"), "compression"),
            (ver(files=["etc/profile"]), "files must be an object"),
            (ver(files={"etc/": "text"}), "directory has no content"),
            (ver(files={"etc/profile": None}), "only for directories"),
            (ver(files={"a": {"content": "x", "symlink": "y"}}), "only one of"),
            (ver(files={"a": {"base64": "!!"}}), "base64"),
            (ver(files={"a": {"content": "x", "mode": "rwx"}}), "mode"),
            (ver(path="../up.tar.xz"), "below the mirror root"),
            (ver(install_md5="ABC"), "install_md5"),
            (ver(install_sha512="a" * 64), "install_sha512 must be 128"),
            (ver(source={"sha256": "A" * 64}), "sha256 must be 64"),
            (ver(source="yes"), "source must be"),
            (pkg() + pkg(), "described twice"),
            (pkg() + [{"name": "q", "versions": {"curr": {"version": "1", "path": "x86_64/release/p/p-1.tar.xz"}}}],
             "used twice"),
        ]
        for description, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(mkmirror.DescriptionError) as caught:
                    mkmirror.Mirror(description, timestamp=1)
                self.assertIn(message, str(caught.exception))

    def test_command_line(self):
        d = scratch(self)
        for text, message in (("[1, 2", "Expecting"), (json.dumps([{"name": "a b"}]), "package name")):
            path = os.path.join(d, "bad.json")
            with open(path, "w") as f:
                f.write(text)
            result = run_tool("build", path, "--out", os.path.join(d, "m"), check=False)
            self.assertEqual(result.returncode, 2)
            self.assertIn("mkmirror: " + path, result.stderr)
            self.assertIn(message, result.stderr)
            self.assertFalse(os.path.exists(os.path.join(d, "m")))


# The program's own escaping cases, and the mirror names the tests use.
ESCAPES = [
    ("http://127.0.0.1:8080/zelvan/", 1, "http%3a%2f%2f127.0.0.1%3a8080%2fzelvan%2f"),
    ("http://mirror.example/zel;v=1/", 1, "http%3a%2f%2fmirror.example%2fzel%3bv%3d1%2f"),
    ("ftp://user@127.0.0.1/~pub/a b?x&y%z/", 1, "ftp%3a%2f%2fuser%40127.0.0.1%2f%7epub%2fa%20b%3fx%26y%25z%2f"),
    ("a b%c/d", 0, "a%20b%25c/d"),
    ("a b%c/d", -1, "a%20b%c/d"),
    (b"\x01~\x7f\xe9", -1, "%01%7e%7f%e9"),
    ("http://h/\u00e9/", 1, "http%3a%2f%2fh%2f%c3%a9%2f"),
]


class LocalDirectory(unittest.TestCase):
    def test_escape_table(self):
        for text, mode, escaped in ESCAPES:
            with self.subTest(text=text, mode=mode):
                self.assertEqual(mkmirror.url_escape(text, mode), escaped)
        self.assertEqual(run_tool("escape", "http://h:1/~a;b/").stdout, "http%3a%2f%2fh%3a1%2f%7ea%3bb%2f\n")

    def test_layout_per_site(self):
        d = scratch(self)
        description = os.path.join(d, "packages.json")
        with open(description, "w") as f:
            json.dump(DESCRIPTION, f)
        run_tool("build", description, "--out", os.path.join(d, "m"))
        catalogue = os.path.join(d, "m", "x86_64", "setup.ini")
        sites = [(url, escaped) for url, mode, escaped in ESCAPES if mode == 1 and isinstance(url, str)]
        for n, (site, escaped) in enumerate(sites):
            with self.subTest(site=site):
                local = os.path.join(d, "local%d" % n)
                run_tool("build", description, "--local-dir", local, "--site", site)
                self.assertEqual(os.listdir(local), [escaped])
                copy = os.path.join(local, escaped)
                with open(os.path.join(copy, "x86_64", "setup.ini"), "rb") as f, open(catalogue, "rb") as g:
                    self.assertEqual(f.read(), g.read())
                self.assertEqual(sorted(os.listdir(os.path.join(copy, "x86_64"))), ["release", "setup.ini"])
                with open(catalogue) as f:
                    for path, size, _, _ in catalogue_archives(f.read()):
                        self.assertEqual(os.path.getsize(os.path.join(copy, *path.split("/"))), size)

    def test_site_must_end_with_slash(self):
        d = scratch(self)
        result = run_tool("build", "x.json", "--local-dir", d, "--site", "http://h/zelvan", check=False)
        self.assertEqual((result.returncode, "end with /" in result.stderr), (2, True))


def gpg(home, *args):
    """gpg itself, as the reference; the agent it may start is stopped again."""
    with mkmirror.agent_scope(home):
        return subprocess.run(["gpg", "--homedir", home, "--batch"] + list(args), capture_output=True,
                              env=dict(os.environ, GNUPGHOME=home), timeout=60, stdin=subprocess.DEVNULL)


class Signing(unittest.TestCase):
    """One key of each kind for the class (the default Ed25519, RSA of 2048 bits, DSA of 1024); a
    2048-bit DSA key only where its sizes are checked."""

    KINDS = {"ed25519": ([], 22, "255"), "rsa": (["--type", "rsa", "--bits", "2048"], 1, "2048"),
             "dsa": (["--type", "dsa"], 17, "1024")}

    @classmethod
    def setUpClass(cls):
        cls.base = tempfile.mkdtemp(prefix="mkm", dir="/tmp")
        cls.homes, cls.fingerprints = {}, {}
        for kind, (options, _, _) in cls.KINDS.items():
            cls.homes[kind] = os.path.join(cls.base, kind[0])
            cls.fingerprints[kind] = run_tool("keygen", "--home", cls.homes[kind], *options).stdout.strip()
        cls.home, cls.fingerprint = cls.homes["dsa"], cls.fingerprints["dsa"]

    @classmethod
    def tearDownClass(cls):
        for home in cls.homes.values():
            subprocess.run(["gpgconf", "--homedir", home, "--kill", "gpg-agent"], capture_output=True, timeout=30)
        shutil.rmtree(cls.base, True)

    def tearDown(self):
        # The tool stops the agents it started: none may be listening after a command.
        for home in self.homes.values():
            self.assertFalse(mkmirror._agent_running(home), "gpg-agent left running")

    def signature_packet(self, path):
        with open(path, "rb") as f:
            packets = list(mkmirror.packets(f.read()))
        self.assertEqual([tag for tag, _ in packets], [2])
        body = packets[0][1]
        return {"version": body[0], "type": body[1], "pk": body[2], "hash": body[3]}

    def test_keygen_prints_the_fingerprint(self):
        for kind, (_, algorithm, bits) in self.KINDS.items():
            with self.subTest(kind):
                fingerprint = self.fingerprints[kind]
                self.assertRegex(fingerprint, r"^[0-9A-F]{40}$")
                out = gpg(self.homes[kind], "--with-colons", "--list-secret-keys").stdout.decode()
                self.assertIn("sec:u:%s:%d:%s" % (bits, algorithm, fingerprint[-16:]), out)

    def test_keygen_refuses_sizes_it_does_not_make(self):
        home = os.path.join(scratch(self), "g")
        for options in (["--bits", "2048"], ["--type", "rsa", "--bits", "1024"], ["--type", "dsa", "--bits", "4096"],
                        ["--type", "elgamal"]):
            with self.subTest(options):
                result = run_tool("keygen", "--home", home, *options, check=False)
                self.assertEqual(result.returncode, 2, result.stderr)
        self.assertFalse(os.path.exists(home))

    def test_signed_mirror_verifies(self):
        d = scratch(self)
        description = os.path.join(d, "packages.json")
        with open(description, "w") as f:
            json.dump(DESCRIPTION, f)
        for kind, (_, algorithm, _) in self.KINDS.items():
            home, fingerprint = self.homes[kind], self.fingerprints[kind]
            for digest, number in ((None, None), ("SHA256", 8), ("SHA512", 10)):
                with self.subTest(kind=kind, digest=digest):
                    out = os.path.join(d, "%s%s" % (kind, number))
                    args = ["build", description, "--out", out, "--home", home, "--key", fingerprint]
                    run_tool(*(args + (["--digest-algo", digest] if digest else [])))
                    arch = os.path.join(out, "x86_64")
                    for name in ("setup.ini", "setup.bz2"):
                        path = os.path.join(arch, name)
                        result = gpg(home, "--verify", path + ".sig", path)
                        self.assertEqual(result.returncode, 0, result.stderr)
                        packet = self.signature_packet(path + ".sig")
                        self.assertEqual((packet["version"], packet["type"], packet["pk"]), (4, 0, algorithm))
                        if number:
                            self.assertEqual(packet["hash"], number)
                    # The signature of setup.bz2 covers the compressed bytes, not the text.
                    self.assertNotEqual(gpg(home, "--verify", os.path.join(arch, "setup.bz2.sig"),
                                            os.path.join(arch, "setup.ini")).returncode, 0)
                    with open(os.path.join(arch, "setup.ini"), "ab") as f:
                        f.write(b"\n")
                    self.assertNotEqual(gpg(home, "--verify", os.path.join(arch, "setup.ini.sig"),
                                            os.path.join(arch, "setup.ini")).returncode, 0)

    def test_sign_command(self):
        d = scratch(self)
        path = os.path.join(d, "setup.ini")
        with open(path, "w") as f:
            f.write("setup-timestamp: 1\n")
        for kind, digest, number in (("dsa", "SHA224", 11), ("rsa", "SHA512", 10), ("ed25519", "SHA256", 8)):
            with self.subTest(kind):
                run_tool("sign", "--home", self.homes[kind], "--digest-algo", digest, path)
                self.assertEqual(gpg(self.homes[kind], "--verify", path + ".sig", path).returncode, 0)
                self.assertEqual(self.signature_packet(path + ".sig")["hash"], number)
        result = run_tool("sign", "--home", self.home, "--key", "0" * 40, path, check=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("gpg", result.stderr)

    def test_binary_export_imports(self):
        d = scratch(self)
        for kind in self.KINDS:
            with self.subTest(kind):
                out = os.path.join(d, kind + ".gpg")
                run_tool("export", "--home", self.homes[kind], "--key", self.fingerprints[kind], "--out", out)
                with open(out, "rb") as f:
                    data = f.read()
                tags = [tag for tag, _ in mkmirror.packets(data)]
                self.assertEqual(tags[0], 6)
                self.assertIn(13, tags)  # the user id, with its self-signature after it
                other = os.path.join(d, "h" + kind[0])
                os.mkdir(other, 0o700)
                try:
                    self.assertEqual(gpg(other, "--import", out).returncode, 0)
                    self.assertIn(self.fingerprints[kind], gpg(other, "--with-colons", "--list-keys").stdout.decode())
                finally:
                    subprocess.run(["gpgconf", "--homedir", other, "--kill", "gpg-agent"], capture_output=True,
                                   timeout=30)

    def listed_key_data(self, home, fingerprint):
        """gpg's own listing of a key's numbers, the reference for what the export says."""
        return [line.split(":")[3] for line in gpg(home, "--with-colons", "--with-key-data", "--list-keys",
                                                   fingerprint).stdout.decode().splitlines()
                if line.startswith("pkd:")]

    def check_sexpr(self, home, fingerprint, octets):
        text = run_tool("export", "--home", home, "--key", fingerprint, "--sexpr").stdout
        match = re.fullmatch(r"\(public-key \(dsa \(p #([0-9A-F]+)#\) \(q #([0-9A-F]+)#\) "
                             r"\(g #([0-9A-F]+)#\) \(y #([0-9A-F]+)#\)\)\)\n", text)
        self.assertIsNotNone(match, text)
        values = [bytes.fromhex(v) for v in match.groups()]
        self.assertEqual([len(v) for v in values[:2]], octets)
        self.assertEqual([v.lstrip(b"\0").hex().upper() for v in values], self.listed_key_data(home, fingerprint))
        for v in values:
            # One leading zero octet exactly when the number's top bit is set, so it reads unsigned.
            self.assertTrue(v[1] >= 0x80 if v[0] == 0 else v[0] < 0x80, v.hex())
        return text

    def test_sexpr_export(self):
        self.check_sexpr(self.home, self.fingerprint, [129, 21])

    def test_sexpr_export_2048(self):
        home = os.path.join(scratch(self), "g")
        self.addCleanup(subprocess.run, ["gpgconf", "--homedir", home, "--kill", "gpg-agent"], capture_output=True,
                        timeout=30)
        fingerprint = run_tool("keygen", "--home", home, "--type", "dsa", "--bits", 2048).stdout.strip()
        self.check_sexpr(home, fingerprint, [257, 33])
        self.assertFalse(mkmirror._agent_running(home))

    def test_sexpr_export_of_rsa_and_ed25519(self):
        text = run_tool("export", "--home", self.homes["rsa"], "--key", self.fingerprints["rsa"], "--sexpr").stdout
        match = re.fullmatch(r"\(public-key \(rsa \(n #([0-9A-F]+)#\) \(e #([0-9A-F]+)#\)\)\)\n", text)
        self.assertIsNotNone(match, text)
        n, e = (bytes.fromhex(v) for v in match.groups())
        self.assertEqual(len(n), 257)  # a zero octet before the 2048 bits
        self.assertEqual([n.lstrip(b"\0").hex().upper(), e.hex().upper()],
                         self.listed_key_data(self.homes["rsa"], self.fingerprints["rsa"]))
        text = run_tool("export", "--home", self.homes["ed25519"], "--key", self.fingerprints["ed25519"],
                        "--sexpr").stdout
        match = re.fullmatch(r"\(public-key \(ecc \(curve Ed25519\) \(flags eddsa\) \(q #(40[0-9A-F]{64})#\)\)\)\n",
                             text)
        self.assertIsNotNone(match, text)
        self.assertIn(match.group(1), self.listed_key_data(self.homes["ed25519"], self.fingerprints["ed25519"]))

    def test_sexpr_of_packets(self):
        # Old- and new-format headers; keys that are not version 4 DSA, RSA or Ed25519 are left out.
        def mpi(value):
            return (value.bit_length()).to_bytes(2, "big") + value.to_bytes((value.bit_length() + 7) // 8, "big")

        key = bytes([4, 0, 0, 0, 1, 17]) + mpi(0x80FF) + mpi(0x7F) + mpi(3) + mpi(0x1234)
        rsa = bytes([4, 0, 0, 0, 1, 1]) + mpi(5) + mpi(3)
        point = 0x40 << 256 | 0xAB
        ed25519 = bytes([4, 0, 0, 0, 1, 22, len(mkmirror.ED25519_OID)]) + mkmirror.ED25519_OID + mpi(point)
        other_curve = bytes([4, 0, 0, 0, 1, 22, 3, 0x2B, 0x65, 0x71]) + mpi(point)
        ecdsa = bytes([4, 0, 0, 0, 1, 19]) + mpi(5)
        v3 = bytes([3]) + key[1:]
        data = (bytes([0x99, 0, len(key)]) + key + bytes([0xC6, len(rsa)]) + rsa + bytes([0x98, len(v3)]) + v3
                + bytes([0xC6, len(ed25519)]) + ed25519 + bytes([0xC6, len(other_curve)]) + other_curve
                + bytes([0xC6, len(ecdsa)]) + ecdsa + bytes([0xC6, 0xFF]) + len(key).to_bytes(4, "big") + key)
        expected = "(public-key (dsa (p #0080FF#) (q #7F#) (g #03#) (y #1234#)))"
        self.assertEqual(mkmirror.key_sexprs(data), [
            expected, "(public-key (rsa (n #05#) (e #03#)))",
            "(public-key (ecc (curve Ed25519) (flags eddsa) (q #40%s#)))" % ("00" * 31 + "AB"), expected])
        with self.assertRaises(ValueError):
            mkmirror.key_sexprs(bytes([0x99, 0, 50]) + key)


if __name__ == "__main__":
    unittest.main()
