#pragma once

// The advisory lock (flock) a program holds on a file it writes, so that another run keeps off it.
// One lock call for every file the program makes or replaces, so that a test can stand in for a
// file system that keeps no locks, or for another run.
class FileLock {
public:
    // Takes the lock on `fd` without waiting (`operation`: LOCK_EX, or LOCK_SH for a look that only
    // asks whether a run holds the file); false only when another open file holds it. A file system
    // that keeps no locks (NFS without its lock service) leaves the file unlocked.
    static bool tryLock(int fd, int operation);
    // Whether a lock refused with `error` is held by another open file.
    static bool isHeldError(int error);
    // The call that locks a file (flock); a test stands in for a file system that keeps no locks,
    // or for another run. Empty restores the system's.
    static void setLockCall(int (*lock)(int fd, int operation));
};
