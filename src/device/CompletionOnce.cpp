/*
 * Posts a stored completion to the main thread at most once, on request or else at destruction.
 */
#include "device/CompletionOnce.h"

#include "platform/dispatch/PostToMain.h"

CompletionOnce::CompletionOnce(QObject* context, std::function<void()> completion)
    : context_(context)
    , completion_(std::move(completion))
{
}

CompletionOnce::~CompletionOnce()
{
    post();
}

void CompletionOnce::post()
{
    if (posted_.exchange(true) || !completion_)
        return;
    postToMain(context_, std::move(completion_));
}
