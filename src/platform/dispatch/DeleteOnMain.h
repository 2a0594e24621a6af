#pragma once

#include "platform/dispatch/PostToMain.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <utility>

// Makes a T on the main thread, shared with other threads, that is deleted on the main thread
// whichever thread lets go of it last: for objects that own widgets or are otherwise tied to the
// main thread. A deletion left pending when the application object is gone does not happen.
template <typename T, typename... Args> std::shared_ptr<T> makeSharedDeletedOnMain(Args&&... args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* object) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            delete object;
        else
            postToMain(app, [object] { delete object; });
    });
}
