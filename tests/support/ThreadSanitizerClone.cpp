// Linked into the test binaries of the ThreadSanitizer build only (see ThreadSanitizer.cmake).
//
// ThreadSanitizer 14 treats every clone() as a fork and updates its own state in the child; a
// child that shares the parent's memory (CLONE_VM, as QProcess starts its children) corrupts the
// parent's state and the runtime aborts. Such a child gets memory of its own, as with fork(),
// which QProcess also handles where the kernel lacks what its vfork-style start needs.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)

#include <cstdarg>
#include <sched.h>
#include <sys/types.h>

extern "C" {

int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, pid_t* parentTid, void* tls,
    pid_t* childTid);

// The linker's --undefined names this, so the definition below replaces the runtime's.
int tarnwellThreadSanitizerClone = 0;

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    auto* parentTid = va_arg(rest, pid_t*);
    auto* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if (flags & CLONE_VM)
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}

} // extern "C"

#endif
#endif
