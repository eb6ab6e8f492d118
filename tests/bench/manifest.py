"""Prints what a root holds, one line per regular file, sorted: "PATH SIZE SHA256". Paths are
relative to the root, with the mount table's aliases applied ("usr/bin/" is "bin/", "usr/lib/" is
"lib/"), so that an install root and a tree that tar extracted compare line for line.

    manifest.py ROOT [--installed]

--installed leaves out what the program writes of its own beside the packages' files: its records
and logs (etc/setup/, var/log/), utmp, and the start batch file and icons at the top of the root.
"""
import argparse
import hashlib
import os
import stat

ALIASES = (("usr/bin/", "bin/"), ("usr/lib/", "lib/"))
OWN = ("etc/setup/", "var/log/", "var/run/utmp")


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--installed", action="store_true")
    args = parser.parse_args()
    lines = []
    for directory, _, names in os.walk(args.root):
        for name in names:
            path = os.path.join(directory, name)
            status = os.lstat(path)
            if not stat.S_ISREG(status.st_mode):
                continue
            relative = os.path.relpath(path, args.root).replace(os.sep, "/")
            if args.installed and ("/" not in relative or relative.startswith(OWN)):
                continue
            for alias, target in ALIASES:
                if relative.startswith(alias):
                    relative = target + relative[len(alias):]
            lines.append("%s %d %s" % (relative, status.st_size, digest(path)))
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    main()
