#pragma once

#include <cerrno>

// The calls of a file system with neither a rename that never replaces nor hard links (exFAT
// through FUSE), as the log's start sees them.
inline int renameRefused(const char*, const char*)
{
    errno = EINVAL;
    return -1;
}

inline int linkRefused(const char*, const char*)
{
    errno = EPERM;
    return -1;
}
