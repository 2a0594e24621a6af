#include "platform/dispatch/PostToMain.h"

void postToMain(QObject* context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}
