"""The mirror of the whole-run benchmark: 300 packages (about 200 MB of .tar.xz in about 20,000
files) with a dependency graph shaped like a real distribution's, a signed catalogue and the public
key, written once into OUT_DIR and reused.

    bench_whole_data.py OUT_DIR [--packages N] [--files N] [--megabytes N] [--seed N]

The shape: a handful of base packages that nearly everything requires (some of them requiring each
other), a few large packages (toolchains, data sets) holding about 40% of the bytes, and many small
ones, a quarter of which belong to chains (a library, its tools, their plugins...). The content
compresses as real packages do: text with a Zipf word distribution (headers, documentation,
scripts) beside binary-like data (fresh random bytes, recurring instruction-like blocks, tables of
small numbers, embedded strings). Everything follows from the seed: every package draws from a
generator seeded with (seed, package index), so the workers' order does not matter.

OUT_DIR gets mirror/ (x86_64/release/..., x86_64/setup.ini and setup.bz2 with their .sig),
mirror/mirror.gpg (the public key, which the program fetches with -K), packages.txt (every package
name, one a line), files.txt (the number of regular files in all archives) and, last, done.
"""

import argparse
import bz2
import hashlib
import io
import lzma
import math
import multiprocessing
import os
import random
import shutil
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from mkmirror_tool import mkmirror  # noqa: E402

MTIME = 1700000000
TIMESTAMP = 1700000000
BASE = ["base-files", "libgcc1", "libstdc++6", "zlib0", "libiconv2", "libintl8", "ncurses-base",
        "libzelvan0"]
# Which base packages require which (a short chain at the bottom of the graph).
BASE_REQUIRES = {"libstdc++6": ["libgcc1"], "libintl8": ["libiconv2"], "ncurses-base": ["base-files"],
                 "libzelvan0": ["base-files", "libgcc1"]}
LARGE = ["toolchain-cross", "tex-fonts", "office-suite", "game-data", "scientific-libs"]
STEMS = ["xml", "png", "jpeg", "ssl", "curl", "gtk", "qt", "perl", "ruby", "lua", "tcl", "gmp", "mpfr",
         "ffi", "yaml", "json", "sqlite", "pcre", "expat", "freetype", "fontconfig", "pixman", "cairo",
         "pango", "harfbuzz", "glib", "dbus", "readline", "editline", "bzip", "lzma", "zstd", "lz4",
         "archive", "magic", "uuid", "attr", "acl", "cap", "gdbm", "db", "krb", "sasl", "ldap", "ssh",
         "git", "svn", "hg", "make", "cmake", "ninja", "meson", "bison", "flex", "m4", "autoconf",
         "automake", "libtool", "pkgconf", "gettext", "texinfo", "groff", "man", "less", "vim", "nano",
         "emacs", "grep", "sed", "gawk", "diff", "patch", "find", "tar", "gzip", "cpio", "rsync", "wget"]
SUFFIXES = ["", "-utils", "-devel", "-doc", "-tools", "-plugins", "-bin", "-extra"]
CATEGORIES = ["System", "Libs", "Devel", "Utils", "Doc", "Net", "Text", "Graphics", "Editors", "Shells"]


def words(rng, count=6000):
    """A vocabulary and cumulative Zipf weights; newlines and punctuation are words too."""
    vocabulary = []
    for _ in range(count):
        length = max(1, min(14, int(rng.lognormvariate(1.6, 0.45))))
        vocabulary.append("".join(rng.choice("etaoinshrdlucmfwypvbgkjqxz_") for _ in range(length)))
    vocabulary += ["\n", "\n", ";\n", "{", "}", "(", ")", "=", "0", "1", "#define", "return", "int"]
    weights = [1.0 / (rank + 1) ** 1.05 for rank in range(len(vocabulary))]
    rng.shuffle(weights)
    cumulative, total = [], 0.0
    for w in weights:
        total += w
        cumulative.append(total)
    return vocabulary, cumulative


def text_bytes(rng, vocabulary, cumulative, size):
    chosen = rng.choices(vocabulary, cum_weights=cumulative, k=size // 5 + 16)
    return " ".join(chosen).encode()[:size]


def binary_bytes(rng, blocks, size):
    """Blocks of 256 bytes: fresh random ones, recurring ones with a few bytes changed (code),
    tables of small numbers, and embedded strings."""
    out = bytearray()
    while len(out) < size:
        kind = rng.random()
        if kind < 0.30:
            out += rng.randbytes(256)
        elif kind < 0.70:
            block = bytearray(blocks[rng.randrange(len(blocks))])
            for _ in range(6):
                block[rng.randrange(256)] = rng.randrange(256)
            out += block
        elif kind < 0.90:
            out += bytes(rng.randrange(16) for _ in range(64)) * 4
        else:
            out += (b"%s_%d\0" % (rng.choice(STEMS).encode(), rng.randrange(10000))) * 16
    return bytes(out[:size])


def package_layout(seed, count, files_total, megabytes):
    """Names, requirements, file counts and byte budgets of every package."""
    rng = random.Random(seed)
    names = list(BASE) + list(LARGE)
    seen = set(names)
    while len(names) < count:
        name = rng.choice(["lib", "", ""]) + rng.choice(STEMS) + rng.choice(SUFFIXES)
        if name in seen:
            name += str(len(names))
        seen.add(name)
        names.append(name)
    small = names[len(BASE) + len(LARGE):]
    budget = megabytes * 1_000_000 * 2.6  # uncompressed bytes; the content compresses to about 38%
    layout = []
    for name in BASE:
        layout.append([name, BASE_REQUIRES.get(name, []), rng.randint(60, 200), budget * 0.05 / len(BASE)])
    for name in LARGE:
        layout.append([name, rng.sample(BASE, 3), rng.randint(400, 900), budget * 0.40 / len(LARGE)])
    weights = [rng.lognormvariate(0, 1.2) for _ in small]
    file_weights = [rng.lognormvariate(0, 0.9) for _ in small]
    left = files_total - sum(entry[2] for entry in layout)
    previous = None
    for i, name in enumerate(small):
        requires = rng.sample(BASE, rng.randint(1, 4))
        if previous and rng.random() < 0.25:
            requires.append(previous)  # a chain: each link requires the one before
        elif i > 10 and rng.random() < 0.3:
            requires.append(rng.choice(small[:i]))
        previous = name
        files = max(1, round(left * file_weights[i] / sum(file_weights)))
        layout.append([name, sorted(set(requires)), files, budget * 0.55 * weights[i] / sum(weights)])
    return layout


def make_package(job):
    seed, index, name, requires, file_count, budget, out = job
    rng = random.Random(seed * 100003 + index)
    vocabulary, cumulative = words(random.Random(seed))
    block_rng = random.Random(seed * 7 + index)
    blocks = [block_rng.randbytes(256) for _ in range(48)]
    large = budget > 10_000_000
    weights = [rng.lognormvariate(0, 1.5 if large else 1.0) for _ in range(file_count)]
    total_weight = sum(weights)
    places = [("usr/share/doc/%s/" % name, ".txt", True), ("usr/include/%s/" % name, ".h", True),
              ("usr/bin/", ".exe", False), ("usr/lib/", ".dll", False),
              ("usr/share/%s/data/" % name, ".dat", False), ("usr/share/man/man1/", ".1", True),
              ("usr/lib/%s/" % name, ".py", True)]
    buffer = io.BytesIO()
    regular = 0
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.GNU_FORMAT) as tar:
        made_dirs = set()

        def directory(path):
            parts = path.strip("/").split("/")
            for depth in range(1, len(parts) + 1):
                d = "/".join(parts[:depth]) + "/"
                if d not in made_dirs:
                    made_dirs.add(d)
                    info = tarfile.TarInfo(d)
                    info.type, info.mode, info.mtime = tarfile.DIRTYPE, 0o755, MTIME
                    tar.addfile(info)

        for k in range(file_count):
            where, suffix, text = places[rng.randrange(len(places))]
            if where.endswith("/data/") and file_count > 50:
                where += "set%d/" % (k % 7)
            size = max(16, int(budget * weights[k] / total_weight))
            data = (text_bytes(rng, vocabulary, cumulative, size) if text
                    else binary_bytes(rng, blocks, size))
            directory(where)
            info = tarfile.TarInfo("%s%s-%d%s" % (where, name, k, suffix))
            info.size, info.mtime = len(data), MTIME
            info.mode = 0o755 if suffix in (".exe", ".dll") else 0o644
            tar.addfile(info, io.BytesIO(data))
            regular += 1
    # Large packages are packed at xz's default level, the one package builders mostly keep: its
    # 8 MiB dictionary is what decoding them holds, part of the install's peak memory (level 9's
    # 64 MiB dictionary would be held up to the archive's unpacked size, 40 MB here).
    compressed = lzma.compress(buffer.getvalue(), preset=6 if large else 2)
    path = "x86_64/release/%s/%s-1.0-1.tar.xz" % (name, name)
    target = os.path.join(out, "mirror", *path.split("/"))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(compressed)
    return index, path, len(compressed), hashlib.md5(compressed).hexdigest(), regular


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--packages", type=int, default=300)
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--megabytes", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    out = args.out
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    layout = package_layout(args.seed, args.packages, args.files, args.megabytes)
    jobs = [(args.seed, i, name, requires, files, budget, out)
            for i, (name, requires, files, budget) in enumerate(layout)]
    # Largest first, so that the two workers finish together.
    jobs.sort(key=lambda job: -job[5])
    with multiprocessing.Pool(args.jobs) as pool:
        made = {result[0]: result for result in pool.imap_unordered(make_package, jobs)}
    lines = ["setup-timestamp: %d" % TIMESTAMP, "setup-version: " + mkmirror.SETUP_VERSION, "arch: x86_64", ""]
    rng = random.Random(args.seed + 2)
    for i, (name, requires, _, _) in enumerate(layout):
        _, path, size, md5, _ = made[i]
        # Not "Base": the program keeps that category installed, so a removal of everything
        # would leave it.
        category = "System" if name in BASE else rng.choice(CATEGORIES[1:])
        lines += ["@ " + name, 'sdesc: "%s"' % name, 'ldesc: "The %s package of the benchmark"' % name,
                  "category: " + category]
        if requires:
            lines.append("requires: " + " ".join(requires))
        lines += ["version: 1.0-1", "install: %s %d %s" % (path, size, md5), ""]
    catalogue = ("\n".join(lines) + "\n").encode()
    arch = os.path.join(out, "mirror", "x86_64")
    with open(os.path.join(arch, "setup.ini"), "wb") as f:
        f.write(catalogue)
    with open(os.path.join(arch, "setup.bz2"), "wb") as f:
        f.write(bz2.compress(catalogue))
    # The key lives only as long as the signing: its home is short-lived and short-named, since
    # gpg's agent puts its socket there.
    home_parent = tempfile.mkdtemp(prefix="zwk")
    home = os.path.join(home_parent, "h")
    try:
        mkmirror.keygen(home, "dsa", 1024)
        with mkmirror.agent_scope(home):
            for name in ("setup.ini", "setup.bz2"):
                mkmirror.sign(home, os.path.join(arch, name), digest_algo="SHA256")
        with open(os.path.join(out, "mirror", "mirror.gpg"), "wb") as f:
            f.write(mkmirror.export_key(home))
    finally:
        shutil.rmtree(home_parent, ignore_errors=True)
    with open(os.path.join(out, "packages.txt"), "w") as f:
        f.write("".join(name + "\n" for name, _, _, _ in layout))
    with open(os.path.join(out, "files.txt"), "w") as f:
        f.write("%d\n" % sum(result[4] for result in made.values()))
    total = sum(result[2] for result in made.values())
    print("%d packages, %d files, %.1f MB of archives, largest %.1f MB" % (
        len(layout), sum(r[4] for r in made.values()), total / 1e6, max(r[2] for r in made.values()) / 1e6))
    open(os.path.join(out, "done"), "w").close()


if __name__ == "__main__":
    main()
