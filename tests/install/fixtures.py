"""Package archives, catalogues and roots for the install engine's tests; the archives are made
with tarfile by tools/mkmirror."""

import hashlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

# The mirror builder of tools/ writes the archives, so the tests and the tool agree on them.
from mkmirror_tool import mkmirror as _mkmirror  # noqa: E402

# One archive member: a file (data), a directory, a symbolic or a hard link (target); times fixed.
Member = _mkmirror.Member
tar_bytes = _mkmirror.tar_bytes
archive_bytes = _mkmirror.archive_bytes


def directory(name):
    return Member(name, kind="dir")


def script(name, *lines):
    return Member(name, ("\n".join(lines) + "\n").encode())


class Version:
    """One version of a package in the catalogue, with the bytes of its archive."""

    def __init__(self, version, data, requires=(), source=None, md5=None, extension=".tar.xz"):
        self.version, self.data, self.requires, self.source = version, data, list(requires), source
        self.md5 = md5
        self.extension = extension


class Mirror:
    """A catalogue and the local package directory holding its archives."""

    def __init__(self, cache):
        self.cache = cache
        self.packages = {}

    def add(self, name, version):
        self.packages.setdefault(name, []).append(version)
        return version

    def path_of(self, name, version, source=False):
        kind = "-src" if source else ""
        return "x86_64/release/%s/%s-%s%s%s" % (name, name, version.version, kind, version.extension)

    def write(self, catalogue):
        """The newest version added is the current one, the one before it the previous, the one
        before that the test version."""
        lines = ["setup-timestamp: 1700000000", "setup-version: 2.844", ""]
        for name, versions in sorted(self.packages.items()):
            lines += ["@ " + name, 'sdesc: "%s"' % name, "category: Base"]
            for section, v in zip(["", "[prev]", "[test]"], reversed(versions)):
                if section:
                    lines.append(section)
                if v.requires:
                    lines.append("requires: " + " ".join(v.requires))
                lines.append("version: " + v.version)
                lines.append("install: %s %d %s" % (self.path_of(name, v), len(v.data),
                                                      v.md5 or hashlib.md5(v.data).hexdigest()))
                self._store(self.path_of(name, v), v.data)
                if v.source is not None:
                    lines.append("source: %s %d %s" % (self.path_of(name, v, True), len(v.source),
                                                         hashlib.md5(v.source).hexdigest()))
                    self._store(self.path_of(name, v, True), v.source)
            lines.append("")
        with open(catalogue, "w") as f:
            f.write("\n".join(lines) + "\n")

    def _store(self, relative, data):
        path = os.path.join(self.cache, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
