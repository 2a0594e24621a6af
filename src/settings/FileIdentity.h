#pragma once

#include <sys/stat.h>

// Which file a state describes, whatever names it has: its device and inode.
struct FileIdentity {
    static bool same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
};
