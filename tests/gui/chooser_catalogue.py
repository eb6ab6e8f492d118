#!/usr/bin/env python3
"""A generated catalogue for the chooser at a realistic size (15,000 packages by default), the local
package directory an install from it leaves, and an installation to go with it.

  chooser_catalogue.py LOCAL_DIR [--count N] [--archives] [--root ROOT]

writes LOCAL_DIR/x86_64/setup.ini; with --archives every archive it names, below LOCAL_DIR, as a
sparse file of the catalogue's size (the local scan checks sizes only); with --root an installed
database under ROOT/etc/setup/. The same count gives the same catalogue. Imported, generate()
gives the packages themselves, for tests that work out what the chooser should show."""

import argparse
import hashlib
import os
import random

WORDS = ("lib python perl ruby font gtk qt x11 mingw texlive gnome kde data tools utils doc devel "
         "server client shell curl ssl xml json image audio video net crypto compress").split()
CATEGORIES = ("Base Devel Libs Utils Net Text Doc Graphics Python Perl Shells Admin Database Editors "
              "Games Math Science Web X11 Audio Video System Archive Interpreters Mail Publishing "
              "Security Gnome KDE").split()
# Special packages: what the chooser must show right however large the catalogue is.
SPECIAL = [
    # name, categories, curr size
    ("aaa-empty-meta", ["Base"], 0),
    ("big-dvd-image", ["Games"], 5 * 2 ** 30 + 12345),
    ("big-texlive-full", ["Publishing"], 3 * 2 ** 30),
    ("featured-one", [".Featured", "Utils"], 40000),
    ("featured-two", [".Featured", "Net"], 50000),
    ("featured-three", [".Featured", "Text"], 60000),
    ("zzz-last-package", ["Utils"], 123456),
]
LAST_PACKAGE = "zzz-last-package"
ORPHANS = ["orphan-alpha", "orphan-beta"]


def generate(count=15000, seed=2844):
    """The packages in name order: dicts with name, sdesc, categories, versions (trust -> (version,
    size)), source (size or None) and installed (version or None)."""
    rng = random.Random(seed)
    names = set()
    while len(names) < count - len(SPECIAL):
        names.add("%s-%s%d" % (rng.choice(WORDS), rng.choice(WORDS), rng.randrange(100000)))
    packages = []
    for i, name in enumerate(sorted(names)):
        roll = rng.random()
        if roll < 0.02:
            categories = ["_obsolete"]
        elif roll < 0.03:
            categories = ["ZZZRemovedPackages", rng.choice(CATEGORIES)]
        else:
            categories = rng.sample(CATEGORIES, rng.randint(1, 3))
        major, minor, patch = rng.randint(0, 12), rng.randint(0, 30), rng.randint(1, 9)
        versions = {"curr": ("%d.%d.%d-1" % (major, minor, patch), rng.randint(1000, 8000000))}
        if i % 3 == 0:
            versions["prev"] = ("%d.%d.%d-1" % (major, minor, patch - 1), rng.randint(1000, 8000000))
        if i % 5 == 0:
            versions["test"] = ("%d.0.0-0.1" % (major + 1), rng.randint(1000, 8000000))
        installed = None
        if i % 10 == 0:
            installed = versions.get("prev", versions["curr"])[0]
        elif i % 25 == 1:
            installed = versions["curr"][0]
        packages.append({"name": name, "sdesc": "%s %s for %s" % (rng.choice(WORDS).capitalize(),
                                                                   rng.choice(WORDS), name),
                         "categories": categories, "versions": versions,
                         "source": rng.randint(1000, 9000000) if i % 4 == 0 else None, "installed": installed})
    for name, categories, size in SPECIAL:
        packages.append({"name": name, "sdesc": "The %s package" % name, "categories": categories,
                         "versions": {"curr": ("1.0-1", size)}, "source": None, "installed": None})
    packages.sort(key=lambda p: p["name"])
    return packages


def archive(name, version, source=False):
    return "x86_64/release/%s-%s%s.tar.xz" % (name, version, "-src" if source else "")


def catalogue_text(packages):
    out = ["# Generated for the chooser's tests and benchmarks.\n", "release: zelvan\narch: x86_64\n",
           "setup-timestamp: 1764547200\nsetup-version: 2.844\n\n"]
    for p in packages:
        out.append("@ %s\nsdesc: \"%s\"\ncategory: %s\n" % (p["name"], p["sdesc"], " ".join(p["categories"])))
        for trust in ("curr", "prev", "test"):
            if trust not in p["versions"]:
                continue
            version, size = p["versions"][trust]
            if trust != "curr":
                out.append("[%s]\n" % trust)
            path = archive(p["name"], version)
            out.append("version: %s\ninstall: %s %d %s\n" % (version, path, size, hashlib.md5(path.encode()).hexdigest()))
            if p["source"] is not None:
                path = archive(p["name"], version, True)
                out.append("source: %s %d %s\n" % (path, p["source"], hashlib.md5(path.encode()).hexdigest()))
        out.append("\n")
    return "".join(out)


def write(local_dir, packages, archives=False, root=None):
    os.makedirs(os.path.join(local_dir, "x86_64", "release"), exist_ok=True)
    with open(os.path.join(local_dir, "x86_64", "setup.ini"), "w") as f:
        f.write(catalogue_text(packages))
    if archives:
        for p in packages:
            for version, size in p["versions"].values():
                files = [(archive(p["name"], version), size)]
                if p["source"] is not None:
                    files.append((archive(p["name"], version, True), p["source"]))
                for path, length in files:
                    with open(os.path.join(local_dir, path), "wb") as f:
                        f.truncate(length)
    if root:
        os.makedirs(os.path.join(root, "etc", "setup"), exist_ok=True)
        lines = ["INSTALLED.DB 2\n"]
        installed = [(p["name"], p["installed"]) for p in packages if p["installed"]]
        installed += [(name, "0.1-1") for name in ORPHANS]
        for name, version in sorted(installed):
            lines.append("%s %s-%s.tar.bz2 0\n" % (name, name, version))
        with open(os.path.join(root, "etc", "setup", "installed.db"), "w") as f:
            f.write("".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("local_dir")
    parser.add_argument("--count", type=int, default=15000)
    parser.add_argument("--archives", action="store_true")
    parser.add_argument("--root")
    args = parser.parse_args()
    write(args.local_dir, generate(args.count), args.archives, args.root)


if __name__ == "__main__":
    main()
