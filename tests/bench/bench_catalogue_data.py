#!/usr/bin/env python3
"""Writes a catalogue of COUNT packages (default 15000, about 15 MB) to PATH, its stanzas shaped
like the realistic catalogue of the unit tests: descriptions, categories, requirements with
alternatives and version conditions, install and source lines, prev and test sections on some
packages, a notice on a few and a Debian-style stanza now and then."""
import hashlib
import random
import sys

path = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 15000
rng = random.Random(2844)
words = ("library utility shell text data network archive compression terminal font graphics "
         "document python perl editor server client tool runtime development headers debug").split()
categories = "Base Devel Libs Utils Net Text Doc Graphics Python Perl Shells Admin Database Editors".split()
names = [f"{rng.choice(words)}-{rng.choice(words)}{i}" for i in range(count)]


def digest(text):
    return hashlib.md5(text.encode()).hexdigest()


def sentence():
    return " ".join(rng.choice(words) for _ in range(rng.randint(8, 14))).capitalize() + "."


def section(out, name, version, trust):
    path = f"x86_64/release/{name}/{name}-{version}"
    if trust:
        out.append(f"[{trust}]\n")
    out.append(f"version: {version}\n")
    out.append(f"install: {path}.tar.xz {rng.randint(1000, 9000000)} {digest(path)}\n")
    out.append(f"source: {path}-src.tar.xz {rng.randint(1000, 9000000)} {digest(path + '-src')}\n")


def requirement(i):
    other = names[rng.randrange(count)]
    roll = rng.random()
    if roll < 0.15:
        return f"{other} (>= {rng.randint(1, 9)}.{rng.randint(0, 20)})"
    if roll < 0.25:
        return f"{other}|{names[rng.randrange(count)]}"
    return other


out = ["# Generated for the catalogue benchmark.\n", "release: zelvan\narch: x86_64\n",
       "setup-timestamp: 1764547200\nsetup-version: 2.844\n\n"]
for i, name in enumerate(names):
    major, minor = rng.randint(0, 12), rng.randint(0, 30)
    if i % 50 == 49:
        version = f"{major}.{minor}-{rng.randint(1, 5)}"
        out.append(f"Package: {name}\nVersion: {version}\nMaintainer: Jane Roe <jane@example.org>\n"
                   f"Installed-Size: {rng.randint(10, 90000)}\nPriority: optional\nSection: {rng.choice(categories)}\n"
                   f"Architecture: amd64\nSource: {name}-src ({version})\n"
                   f"Depends: {', '.join(requirement(i) for _ in range(rng.randint(1, 5))).replace('|', ' | ')}\n"
                   f"Filename: x86_64/release/{name}/{name}-{version}.tar.xz\nSize: {rng.randint(1000, 900000)}\n"
                   f"MD5sum: {digest(name)}\nDescription: {sentence()}\n {sentence()}\n .\n {sentence()}\n\n")
        continue
    out.append(f"@ {name}\n")
    out.append(f'sdesc: "{sentence()}"\n')
    out.append(f'ldesc: "{sentence()} {sentence()}\n{sentence()} {sentence()}\n{sentence()}"\n')
    out.append(f"category: {' '.join(rng.sample(categories, rng.randint(1, 3)))}\n")
    out.append(f"requires: {' '.join(requirement(i) for _ in range(rng.randint(1, 7)))}\n")
    if i % 200 == 0:
        out.append(f'message: {name}-note "Read the notes of {name} before using it"\n')
    section(out, name, f"{major}.{minor}.{rng.randint(0, 9)}-{rng.randint(1, 3)}", "")
    if i % 3 == 0:
        section(out, name, f"{major}.{max(minor - 1, 0)}.{rng.randint(0, 9)}-1", "prev")
    if i % 5 == 0:
        section(out, name, f"{major + 1}.0.0-0.{rng.randint(1, 4)}", "test")
    out.append("\n")
with open(path, "w") as f:
    f.write("".join(out))
