#pragma once

#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"

#include <QCoreApplication>
#include <memory>
#include <utility>

// Owns `object`, shared with other threads, and deletes it on the main thread whichever thread
// lets go of it last: for objects that are widgets, own widgets or are otherwise tied to the main
// thread. A deletion left pending when the application object is gone does not happen.
template <typename T> std::shared_ptr<T> adoptDeletedOnMain(T* object)
{
    return std::shared_ptr<T>(object, [](T* owned) {
        if (isOnMainThread())
            delete owned;
        else
            postToMain(QCoreApplication::instance(), [owned] { delete owned; });
    });
}

// Makes a T (on the main thread) owned as adoptDeletedOnMain owns it.
template <typename T, typename... Args> std::shared_ptr<T> makeSharedDeletedOnMain(Args&&... args)
{
    return adoptDeletedOnMain(new T(std::forward<Args>(args)...));
}
