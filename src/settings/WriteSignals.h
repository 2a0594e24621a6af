#pragma once

// By default a write past the file-size limit (ulimit -f, a service's LimitFSIZE=) kills the
// program with SIGXFSZ, and a write to a pipe whose reader left kills it with SIGPIPE: at once,
// with nothing said, a log row cut in half. Ignored, such a write fails with EFBIG or EPIPE like
// any other failed write, and the writer takes it back and says why.
class WriteSignals {
public:
    // For the whole program, before anything is written.
    static void ignore();
    // In a child about to run another program, which expects them at their defaults. Safe between
    // fork and exec.
    static void restoreDefaults();
};
