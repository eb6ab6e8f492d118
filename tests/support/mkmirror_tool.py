"""tools/mkmirror as a module for the tests: the tool is a script without a .py name."""

import importlib.machinery
import importlib.util
import os

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "mkmirror")


def _load():
    loader = importlib.machinery.SourceFileLoader("mkmirror", PATH)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("mkmirror", loader))
    loader.exec_module(module)
    return module


mkmirror = _load()
