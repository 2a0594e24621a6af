#!/usr/bin/env python3
"""What a red CI run shows: .ci/run with tools/run-tests building and testing a stand-in project
(tools/ci-report-test/stand-in) whose plain stage passes, whose --sanitize stage has a failed
assertion and a sanitizer report, and whose --tsan stage does not build."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

FAILED_TESTS = """\
=== 2 failed test(s) in build-asan: Readout.ShowsTheFrequency Buffer.StaysInside
--- Readout.ShowsTheFrequency
/src/tests/Readout_test.cpp:12: Failure
Expected equality of these values:
  text()
    Which is: "433.1"
  "433.0"
--- Buffer.StaysInside
==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011
SUMMARY: AddressSanitizer: heap-buffer-overflow /src/Buffer.cpp:40 in Buffer::at
tools/run-tests: FAILED in build-asan: failed tests: Readout.ShowsTheFrequency Buffer.StaysInside \n"""

FAILED_BUILD = """\
=== the build of build-tsan failed:
FAILED: CMakeFiles/compile STANDIN/build-tsan/CMakeFiles/compile \n\
/src/src/Buffer.cpp:40:12: error: 'size' was not declared in this scope
tools/run-tests: FAILED in build-tsan: the build
"""

CLOSING = ("=== What failed in: tools/run-tests --sanitize\n" + FAILED_TESTS
           + "=== What failed in: tools/run-tests --tsan\n" + FAILED_BUILD + """\
CI failed in 2 stage(s):
  tools/run-tests --sanitize
    failed tests in build-asan:
      Readout.ShowsTheFrequency
      Buffer.StaysInside
  tools/run-tests --tsan
    failed in build-tsan: the build
""")


class RedCiRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as work:
            project = Path(work, "stand-in")
            shutil.copytree(ROOT / "tools/ci-report-test/stand-in", project)
            env = dict(os.environ, TARNWELL_RUN_TESTS_PROJECT=str(project))
            run = subprocess.run(["bash", str(ROOT / ".ci/run")], env=env, capture_output=True, text=True)
            cls.status = run.returncode
            cls.out = (run.stdout + run.stderr).replace(str(project), "STANDIN")

    def test_each_stage_is_run_and_judged(self):
        self.assertEqual(self.status, 1, self.out)
        stages = re.findall(r"^=== CI stage (passed in|FAILED after) \d+ s: (.*)$", self.out, re.M)
        self.assertEqual(stages, [("passed in", "tools/run-tests "), ("FAILED after", "tools/run-tests --sanitize"),
                                  ("FAILED after", "tools/run-tests --tsan")], self.out)

    def test_a_red_stage_ends_with_its_failed_tests_and_their_failures(self):
        stage = self.out.split("=== CI stage: tools/run-tests --sanitize\n")[1].split("=== CI stage FAILED")[0]
        self.assertTrue(stage.endswith("Errors while running CTest\n" + FAILED_TESTS), stage)

    def test_a_red_build_ends_with_its_errors(self):
        stage = self.out.split("=== CI stage: tools/run-tests --tsan\n")[1].split("=== CI stage FAILED")[0]
        self.assertTrue(stage.endswith("ninja: build stopped: subcommand failed.\n" + FAILED_BUILD), stage)

    def test_the_run_ends_with_what_failed_in_each_red_stage(self):
        last_stage = self.out.rindex("=== CI stage FAILED after")
        self.assertEqual(self.out[self.out.index("\n", last_stage) + 1:], CLOSING)


if __name__ == "__main__":
    unittest.main()
