"""The holder stand-in (tests/install/standins) keeping a file busy while a run of the installer
meets it: open without sharing (--lock) or loaded as a module (--load)."""

import subprocess

from harness import Lines, ended, wine_run, windows_path


class Holder:
    """holder.exe on path, in the Wine prefix env names; ready once the file is held."""

    def __init__(self, program, how, path, env):
        self.process = subprocess.Popen([wine_run(), program, how, windows_path(path)],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        stdin=subprocess.DEVNULL, text=True, env=env)
        Lines(self.process).wait_for(lambda line: line == "ready", 60)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        with ended(self.process):
            pass
