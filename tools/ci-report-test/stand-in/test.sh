# A GoogleTest test's output, by the name of the test: it passes, fails an assertion or is stopped
# by a sanitizer.
name=$1
printf 'Note: Google Test filter = %s\n[==========] Running 1 test from 1 test suite.\n[ RUN      ] %s\n' "$name" "$name"
case $name in
  Readout.ShowsTheFrequency)
    printf '/src/tests/Readout_test.cpp:12: Failure\nExpected equality of these values:\n  text()\n    Which is: "433.1"\n  "433.0"\n'
    printf '[  FAILED  ] %s (1 ms)\n' "$name"
    exit 1 ;;
  Buffer.StaysInside)
    printf '==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011\n'
    printf 'SUMMARY: AddressSanitizer: heap-buffer-overflow /src/Buffer.cpp:40 in Buffer::at\n'
    exit 1 ;;
esac
printf '[       OK ] %s (0 ms)\n[  PASSED  ] 1 test.\n' "$name"
