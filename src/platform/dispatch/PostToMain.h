#pragma once

#include <QObject>
#include <functional>

// Runs `fn` later on the thread of `context` (the main thread for the application's objects),
// from any thread. The call is dropped when `context` is destroyed before it runs, so `fn` may
// use whatever `context` keeps alive. The caller must know `context` is alive when posting.
void postToMain(QObject* context, std::function<void()> fn);
