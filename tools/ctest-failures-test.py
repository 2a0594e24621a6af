#!/usr/bin/env python3
"""tools/ctest-failures on a build folder made up here: what a red run's end shows."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).with_name("ctest-failures")


def block(number, name, output, passed):
    return (f"{number}/3 Testing: {name}\n{number}/3 Test: {name}\n"
            f"Command: \"/b/test\" \"--gtest_filter={name}\"\nDirectory: /b\n"
            f"\"{name}\" start time: Dec 15 17:24 UTC\nOutput:\n"
            f"----------------------------------------------------------\n{output}<end of output>\n"
            f"Test time =   0.10 sec\n----------------------------------------------------------\n"
            f"Test {'Passed' if passed else 'Failed'}.\n\"{name}\" end time: Dec 15 17:24 UTC\n"
            f"\"{name}\" time elapsed: 00:00:00\n----------------------------------------------------------\n\n")


def gtest(name, body):
    return (f"Note: Google Test filter = {name}\n[==========] Running 1 test from 1 test suite.\n"
            f"[----------] Global test environment set-up.\n[ RUN      ] {name}\n{body}"
            f"[  FAILED  ] {name} (1 ms)\n\n[==========] 1 test from 1 test suite ran. (2 ms total)\n"
            f"[  PASSED  ] 0 tests.\n[  FAILED  ] 1 test, listed below:\n[  FAILED  ] {name}\n\n 1 FAILED TEST\n")


FAILURE = ('/src/a_test.cpp:12: Failure\nExpected equality of these values:\n  text()\n'
           '    Which is: "433.1"\n  "433.0"\n')


def report(failed, blocks):
    with tempfile.TemporaryDirectory() as build:
        logs = Path(build, "Testing/Temporary")
        logs.mkdir(parents=True)
        if failed is not None:
            logs.joinpath("LastTestsFailed.log").write_text("".join(f"{n}:{name}\n" for n, name in failed))
        logs.joinpath("LastTest.log").write_text("Start testing\n" + "".join(blocks))
        out = subprocess.run([sys.executable, str(SCRIPT), build], capture_output=True, text=True, check=True).stdout
        return out.replace(build, "BUILD")


class CtestFailures(unittest.TestCase):
    def test_a_short_output_is_shown_whole_without_the_test_frame(self):
        out = report([(2, "A.Fails")], [
            block(1, "A.Passes", "[ RUN      ] A.Passes\nall well\n", True),
            block(2, "A.Fails", gtest("A.Fails", FAILURE), False),
        ])
        self.assertEqual(out, "=== 1 failed test(s) in BUILD: A.Fails\n--- A.Fails\n" + FAILURE)

    def test_a_long_output_keeps_its_failure_and_its_last_lines(self):
        noise = "".join(f"qt.warning {i}\n" for i in range(100))
        tail = "".join(f"closing {i}\n" for i in range(12))
        out = report([(1, "B.Long")], [block(1, "B.Long", noise + FAILURE + noise + tail, False)]).splitlines()
        self.assertEqual(out[:3], ["=== 1 failed test(s) in BUILD: B.Long", "--- B.Long", "[... 100 lines ...]"])
        self.assertEqual(out[3:8], FAILURE.splitlines())
        self.assertIn("qt.warning 0", out)  # the lines right after the failure
        self.assertEqual(out[-10:], [f"closing {i}" for i in range(2, 12)])
        self.assertNotIn("qt.warning 50", out)

    def test_a_repeated_test_shows_its_last_try_and_tests_past_the_limit_are_named(self):
        names = [f"C.Fails{i}" for i in range(7)]
        out = report([(i, n) for i, n in enumerate(names)],
                     [block(0, "C.Fails0", "first try\n", False), block(0, "C.Fails0", "second try\n", False)]
                     + [block(i, n, f"output {i}\n", False) for i, n in enumerate(names) if i > 0])
        self.assertIn("--- C.Fails0\nsecond try\n", out)
        self.assertNotIn("first try", out)
        self.assertTrue(out.endswith("--- output of 2 more not shown: C.Fails5 C.Fails6\n"), out)

    def test_no_failure_recorded(self):
        self.assertEqual(report(None, []), "tools/ctest-failures: no failed test recorded in BUILD\n")


if __name__ == "__main__":
    unittest.main()
