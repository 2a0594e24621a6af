// Linked into the test binaries of the ThreadSanitizer build only (see ThreadSanitizer.cmake).
//
// Qt hands work to other threads through its own mutexes and event queues, built on raw futexes
// and atomics inside uninstrumented libraries, so ThreadSanitizer sees none of that ordering and
// reports every hand-off as a race. The linker routes the project's calls of Qt's hand-off entry
// points through the wrappers below, which state exactly what Qt guarantees and nothing more:
// a posted functor runs (or is destroyed) after it was posted, a blocking call returns after the
// functor ran, and a pool task runs after it was started. Everything the functors themselves
// share is still checked.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARNWELL_HAND_OFFS 1
#endif
#endif

#ifdef TARNWELL_HAND_OFFS

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <sanitizer/tsan_interface.h>

namespace {

// Stands for a posted slot object: the release at the post pairs with the acquire when Qt calls or
// destroys it, on whichever thread that happens.
class HandOff : public QtPrivate::QSlotObjectBase {
public:
    HandOff(QtPrivate::QSlotObjectBase* inner, void* returned)
        : QSlotObjectBase(&impl)
        , m_inner(inner)
        , m_returned(returned)
    {
    }

private:
    static void impl(int which, QSlotObjectBase* self, QObject* receiver, void** args, bool* result)
    {
        auto* handOff = static_cast<HandOff*>(self);
        switch (which) {
        case Destroy:
            // The last reference may be dropped by the poster after the call ran elsewhere.
            __tsan_acquire(handOff);
            handOff->m_inner->destroyIfLastRef();
            delete handOff;
            break;
        case Call:
            __tsan_acquire(handOff);
            handOff->m_inner->call(receiver, args);
            __tsan_release(handOff);
            if (handOff->m_returned)
                __tsan_release(handOff->m_returned);
            break;
        case Compare:
            *result = handOff->m_inner->compare(args);
            break;
        }
    }

    QtPrivate::QSlotObjectBase* m_inner;
    void* m_returned; // set for a call whose poster waits for it to return
};

// A pool task. The task's own address is the token, since reading anything it holds before the
// acquire would itself be the race; std::function keeps an object of this size on the heap and a
// move of the function does not move it.
struct AfterStart {
    std::function<void()> task;
    void operator()()
    {
        __tsan_acquire(this);
        task();
    }
};

std::function<void()> afterStart(std::function<void()> task)
{
    if (!task)
        return task; // the pool ignores it
    std::function<void()> wrapped = AfterStart { std::move(task) };
    __tsan_release(wrapped.target<AfterStart>());
    return wrapped;
}

} // namespace

extern "C" {

// The linker's --undefined names this, so the wrappers are always linked in.
int tarnwellThreadSanitizerHandOffs = 0;

// bool QMetaObject::invokeMethodImpl(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)
bool __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
bool __wrap__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, void* ret)
{
    char returned = 0;
    const bool blocking = type == Qt::BlockingQueuedConnection;
    auto* handOff = new HandOff(slot, blocking ? &returned : nullptr);
    __tsan_release(handOff);
    const bool ok = __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
        object, handOff, type, ret);
    if (blocking)
        __tsan_acquire(&returned);
    return ok;
}

// void QTimer::singleShotImpl(int, Qt::TimerType, const QObject*, QtPrivate::QSlotObjectBase*)
void __real__ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE(
    int, Qt::TimerType, const QObject*, QtPrivate::QSlotObjectBase*);
void __wrap__ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE(
    int msec, Qt::TimerType timerType, const QObject* receiver, QtPrivate::QSlotObjectBase* slot)
{
    auto* handOff = new HandOff(slot, nullptr);
    __tsan_release(handOff);
    __real__ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE(
        msec, timerType, receiver, handOff);
}

// void QThreadPool::start(std::function<void()>, int)
void __real__ZN11QThreadPool5startESt8functionIFvvEEi(QThreadPool*, std::function<void()>, int);
void __wrap__ZN11QThreadPool5startESt8functionIFvvEEi(QThreadPool* pool, std::function<void()> task, int priority)
{
    __real__ZN11QThreadPool5startESt8functionIFvvEEi(pool, afterStart(std::move(task)), priority);
}

// bool QThreadPool::tryStart(std::function<void()>)
bool __real__ZN11QThreadPool8tryStartESt8functionIFvvEE(QThreadPool*, std::function<void()>);
bool __wrap__ZN11QThreadPool8tryStartESt8functionIFvvEE(QThreadPool* pool, std::function<void()> task)
{
    return __real__ZN11QThreadPool8tryStartESt8functionIFvvEE(pool, afterStart(std::move(task)));
}

// void QThreadPool::startOnReservedThread(std::function<void()>)
void __real__ZN11QThreadPool21startOnReservedThreadESt8functionIFvvEE(QThreadPool*, std::function<void()>);
void __wrap__ZN11QThreadPool21startOnReservedThreadESt8functionIFvvEE(QThreadPool* pool, std::function<void()> task)
{
    __real__ZN11QThreadPool21startOnReservedThreadESt8functionIFvvEE(pool, afterStart(std::move(task)));
}

} // extern "C"

#endif
