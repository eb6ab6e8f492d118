"""Package archives, catalogues and roots for the install engine's tests, made with tarfile."""

import bz2
import gzip
import hashlib
import io
import lzma
import os
import tarfile


class Member:
    """One archive member: a file (data), a directory, a symbolic or a hard link (target)."""

    def __init__(self, name, data=b"", kind="file", target="", mode=0o644):
        self.name, self.data, self.kind, self.target, self.mode = name, data, kind, target, mode

    def tarinfo(self):
        info = tarfile.TarInfo(self.name)
        info.mtime = 1700000000
        info.mode = self.mode
        if self.kind == "dir":
            info.type = tarfile.DIRTYPE
            info.mode = 0o755
        elif self.kind == "symlink":
            info.type, info.linkname = tarfile.SYMTYPE, self.target
        elif self.kind == "hardlink":
            info.type, info.linkname = tarfile.LNKTYPE, self.target
        else:
            info.size = len(self.data)
        return info


def directory(name):
    return Member(name, kind="dir")


def script(name, *lines):
    return Member(name, ("\n".join(lines) + "\n").encode())


def tar_bytes(members):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for m in members:
            tar.addfile(m.tarinfo(), io.BytesIO(m.data) if m.kind == "file" else None)
    return out.getvalue()


COMPRESSORS = {
    "xz": lambda data: lzma.compress(data, format=lzma.FORMAT_XZ),
    "bz2": bz2.compress,
    "gz": lambda data: gzip.compress(data, mtime=0),
    "tar": lambda data: data,
}


def archive_bytes(members, compression="xz"):
    return COMPRESSORS[compression](tar_bytes(members))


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
