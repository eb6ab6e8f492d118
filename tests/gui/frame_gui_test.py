"""Windows the frame shows before the wizard exists, driven under Xvfb."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))

import harness  # noqa: E402
from harness import Config, run_setup, scratch_dir  # noqa: E402


class InvalidArchitecture(unittest.TestCase):
    def test_warning_box_then_exit_status_one(self):
        with harness.XServer() as x, scratch_dir("arch") as cwd:
            process = run_setup(["--arch", "arm"], cwd, display=x.display, wait=False)
            try:
                box = x.wait_for_window("Invalid option")
                x.screenshot(os.path.join(Config.artifacts, "invalid-arch-box.png"))
                x.key(box, "Return")
                out, err = process.communicate(timeout=60)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.communicate()
            self.assertEqual(process.returncode, 1)
            self.assertEqual(err, '*** Invalid option for --arch:  "arm"\n')
            self.assertEqual(out, "")
            self.assertEqual(os.listdir(cwd), [])

    def test_unattended_run_shows_no_box(self):
        with harness.XServer() as x, scratch_dir("arch") as cwd:
            result = run_setup(["--quiet-mode", "--arch", "arm"], cwd, display=x.display, timeout=60)
            self.assertEqual(result.returncode, 1)
            # A box would wait for ever and the run would pass its timeout.
            self.assertEqual(result.stderr, '*** Invalid option for --arch:  "arm"\n')


if __name__ == "__main__":
    harness.main()
