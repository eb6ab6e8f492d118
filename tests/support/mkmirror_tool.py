"""tools/mkmirror as a module for the tests: the tool is a script without a .py name."""

import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import tempfile

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "mkmirror")


def _load():
    loader = importlib.machinery.SourceFileLoader("mkmirror", PATH)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("mkmirror", loader))
    loader.exec_module(module)
    return module


mkmirror = _load()


class SigningKey:
    """A key (DSA of 1024 bits unless another kind is asked for) made for one test class in a short
    temporary gpg home, with its public half as a binary export (what the program's -K option reads)."""

    def __init__(self, prefix, algorithm="dsa"):
        self.directory = tempfile.mkdtemp(prefix=prefix)
        self.home = os.path.join(self.directory, "h")
        mkmirror.keygen(self.home, algorithm, 1024 if algorithm == "dsa" else None)
        self.public_file = os.path.join(self.directory, "mirror.gpg")
        with open(self.public_file, "wb") as f:
            f.write(mkmirror.export_key(self.home))

    def remove(self):
        subprocess.run(["gpgconf", "--homedir", self.home, "--kill", "gpg-agent"], capture_output=True)
        shutil.rmtree(self.directory, ignore_errors=True)
