"""Writes the benchmark's archive: a GNU tar of about 100 MB in a few thousand files and
directories, deterministic, made of text and binary-like data that compresses as real packages do
(neither all zeros nor all noise). As in an installed system, most files share a few large
directories (bin, lib, the manual pages, the headers) and the rest lie in small ones of a package
each, because a new name in a large directory is what costs most on Windows."""
import io
import random
import sys
import tarfile

TOTAL = 100 * 1024 * 1024
rng = random.Random(2844)
words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))) for _ in range(4000)]
# Word frequencies fall off as in natural text.
weights = [1.0 / (rank + 1) for rank in range(len(words))]
# Shared material that binary files repeat in pieces, as code and tables recur across a package.
library = rng.randbytes(1 << 14)


def text(size):
    out = []
    length = 0
    while length < size:
        line = " ".join(rng.choices(words, weights, k=rng.randint(3, 14))) + "\n"
        out.append(line)
        length += len(line)
    return "".join(out).encode()[:size]


def binary(size):
    out = bytearray()
    while len(out) < size:
        if rng.random() < 0.1:
            out += rng.randbytes(rng.randint(16, 256))
        else:
            start = rng.randrange(len(library) - 2048)
            out += library[start:start + rng.randint(64, 2048)]
    return bytes(out[:size])


# Where the files go, by share: the large shared directories, then the packages' own.
SHARED = [("usr/bin/", 0.30), ("usr/lib/", 0.15), ("usr/share/man/man1/", 0.10), ("usr/include/", 0.05)]


def place(index):
    pick = rng.random()
    for directory, share in SHARED:
        if pick < share:
            return directory
        pick -= share
    return "usr/share/pkg%03d/" % (index // 40)


with tarfile.open(sys.argv[1], "w", format=tarfile.GNU_FORMAT) as archive:
    written = 0
    index = 0
    made = set()
    while written < TOTAL:
        directory = place(index)
        parts = directory.strip("/").split("/")
        for depth in range(1, len(parts) + 1):
            parent = "/".join(parts[:depth]) + "/"
            if parent not in made:
                made.add(parent)
                info = tarfile.TarInfo(parent)
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                info.mtime = 1700000000
                archive.addfile(info)
        size = min(int(rng.lognormvariate(9.6, 1.2)), 2 << 20)
        data = text(size) if rng.random() < 0.6 else binary(size)
        info = tarfile.TarInfo(directory + "file%05d.%s" % (index, "txt" if data[:1].isalpha() else "bin"))
        info.size = len(data)
        info.mode = 0o644
        info.mtime = 1700000000
        archive.addfile(info, io.BytesIO(data))
        written += len(data)
        index += 1
