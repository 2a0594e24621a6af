#pragma once

#include <QCoreApplication>
#include <QThread>

// Checks of the thread a call runs on, for debug builds: a call made on another thread than its
// header names stops the program there with the call's name, instead of racing quietly. Release
// builds (NDEBUG) compile them out.
//
//   ASSERT_MAIN_THREAD();       the application object's thread
//   ASSERT_ON_QUEUE(queue);     the worker of a SerialQueue (or anything with isCurrentThread()
//                               and name())

// True on the application object's thread, and while there is no application object (then no
// thread is the main one yet).
inline bool isOnMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Prints which call ran on the wrong thread and which one it should have run on, then aborts.
[[noreturn]] void threadContractBroken(const char* call, const char* expected, const char* file, int line);

#ifdef NDEBUG
#define ASSERT_MAIN_THREAD() static_cast<void>(0)
#define ASSERT_ON_QUEUE(queue) static_cast<void>(sizeof((queue).isCurrentThread()))
#else
#define ASSERT_MAIN_THREAD()                                                                         \
    (isOnMainThread() ? static_cast<void>(0)                                                         \
                      : threadContractBroken(Q_FUNC_INFO, "the main thread", __FILE__, __LINE__))
#define ASSERT_ON_QUEUE(queue)                                                                       \
    ((queue).isCurrentThread()                                                                       \
            ? static_cast<void>(0)                                                                   \
            : threadContractBroken(Q_FUNC_INFO, qPrintable((queue).name()), __FILE__, __LINE__))
#endif
