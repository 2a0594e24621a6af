#include "platform/dispatch/PostToMain.h"

#include "platform/dispatch/PostToMainBatch.h"

void postToMain(QObject* context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    if (PostToMainBatch::hold(context, fn))
        return;
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}
