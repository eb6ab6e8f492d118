"""The program frame seen from outside: help, command-line failures, log files, imports."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, run_setup, scratch_dir  # noqa: E402

SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "gdi32.dll", "kernel32.dll",
               "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "shell32.dll",
               "shlwapi.dll", "user32.dll", "uuid.dll", "version.dll", "wininet.dll", "ws2_32.dll",
               "bcrypt.dll", "userenv.dll", "secur32.dll", "winmm.dll", "rpcrt4.dll"}

STAMP = r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d "
WRAPPED = {"no-admin", "no-replaceonreboot", "no-shortcuts", "disable-buggy-antivirus"}


class Help(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with scratch_dir("help") as cwd:
            # A plain log from an earlier run is appended to, not replaced.
            with open(os.path.join(cwd, "setup.log"), "w") as old:
                old.write("earlier\n")
            cls.result = run_setup(["--help"], cwd)
            cls.files = sorted(os.listdir(cwd))
            with open(os.path.join(cwd, "setup.log")) as f:
                cls.plain = f.read()
            with open(os.path.join(cwd, "setup.log.full")) as f:
                cls.full = f.read()

    def test_exit_status_and_console_text(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        lines = self.result.stdout.split("\n")
        self.assertEqual(lines[0], "Starting zelvan install, version 2.844")
        start = lines.index("Command Line Options:")
        self.assertEqual(lines[start - 1], "")
        # In between, only the process security set-up reports.
        self.assertRegex(lines[1], r"^User has (NO )?backup/restore rights$")
        # A token whose owner cannot be changed (as under Wine) is noted for the verbose log only.
        self.assertNotIn("SetTokenInformation", self.result.stdout)
        self.assertNotIn("SetTokenInformation", self.plain)
        self.assertEqual(lines[-2:], ["Ending zelvan install", ""])

    def test_option_table_layout(self):
        lines = self.result.stdout.split("\n")
        table = lines[lines.index("Command Line Options:") + 1:-2]
        names = []
        for line in table:
            option = re.match(r"^ -(\S) --([a-z-]+) +(\S.*)$", line)
            if option:
                names.append(option.group(2))
                self.assertEqual(line.index(option.group(3)), 35, line)
            else:
                self.assertRegex(line, r"^ {35}\S", "continuation line")
                self.assertIn(names[-1], WRAPPED)
            self.assertLessEqual(len(line), 35 + 45, line)
        self.assertEqual(len(names), 28)
        self.assertEqual(names[:5], ["download", "local-install", "site", "only-site", "root"])
        self.assertEqual(names[-1], "disable-buggy-antivirus")
        self.assertEqual(len(table), 32)

    def test_log_files_in_the_current_directory(self):
        self.assertEqual(self.files, ["setup.log", "setup.log.full"])
        self.assertRegex(self.plain, r"^earlier\n" + STAMP + r"Starting zelvan install, version 2\.844\n"
                         + "(?:" + STAMP + r"[^\n]+\n)*" + STAMP + r"\nCommand Line Options:\n -D --download ")
        self.assertTrue(self.plain.endswith("execution.\nEnding zelvan install\n"))
        self.assertNotIn("\r", self.full)
        self.assertRegex(self.full, r"^" + STAMP + "Starting zelvan install")


class CommandLineFailures(unittest.TestCase):
    def test_unparsable_command_lines_name_the_option_on_standard_error(self):
        for args, why in ((["-h=1"], "-h (--help) takes no value"),
                          (["--help=1"], "-h (--help) takes no value"),
                          (["--quiet"], 'unknown option "--quiet"'),
                          (["-ax86"], "-a (--arch) needs a value after \"=\" or as the next argument, not \"-ax86\""),
                          (["--root="], "-R (--root) needs a value"),
                          (["-R", "-q"], "-R (--root) needs a value"),
                          (["-s", ""], "-s (--site) needs a value that is not empty"),
                          (["-q", "-l", ""], "-l (--local-package-dir) needs a value that is not empty")):
            with self.subTest(args=args), scratch_dir("badargs") as cwd:
                result = run_setup(args, cwd)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, "*** Invalid command line: %s\n" % why)
                self.assertEqual(os.listdir(cwd), [])


class Image(unittest.TestCase):
    def test_imports_only_system_dlls(self):
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", Config.exe], capture_output=True, text=True,
                              check=True).stdout
        imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}
        self.assertIn("kernel32.dll", imported)
        self.assertEqual(imported - SYSTEM_DLLS, set())

    def test_version_marker_and_manifest(self):
        with open(Config.exe, "rb") as f:
            image = f.read()
        self.assertIn(b"%%% setup-version 2.844\0", image)
        self.assertIn(b'name="Tessaly.Zelvan.Setup"', image)
        self.assertIn(b'level="asInvoker" uiAccess="false"', image)


if __name__ == "__main__":
    harness.main()
