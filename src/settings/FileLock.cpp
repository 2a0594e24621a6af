#include "settings/FileLock.h"

#include <atomic>
#include <cerrno>
#include <sys/file.h>

namespace {

std::atomic<int (*)(int, int)> lockCall { ::flock };

} // namespace

bool FileLock::tryLock(int fd, int operation)
{
    int status = 0;
    do
        status = lockCall.load()(fd, operation | LOCK_NB);
    while (status != 0 && errno == EINTR);
    return status == 0 || !isHeldError(errno);
}

bool FileLock::isHeldError(int error)
{
    // Anything else (no lock service, locks not supported) says nothing of other runs.
    return error == EWOULDBLOCK;
}

void FileLock::setLockCall(int (*lock)(int fd, int operation))
{
    lockCall = lock ? lock : ::flock;
}
