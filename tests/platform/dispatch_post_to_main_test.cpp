#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/HandOffBatch.h"
#include "platform/dispatch/SerialQueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

TEST(PostToMain, RunsOnTheMainThreadLaterAndInOrder)
{
    QObject context;
    std::vector<int> order;
    bool onMain = true;
    SerialQueue queue(QStringLiteral("q"));
    for (int i = 0; i < 3; ++i)
        queue.addOperation([&, i] {
            postToMain(&context, [&, i] {
                onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
                order.push_back(i);
            });
        });
    queue.waitUntilAllOperationsAreFinished();

    bool inline_ = true;
    postToMain(&context, [&] { inline_ = false; });
    EXPECT_TRUE(inline_); // queued, never run inside the call
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 3 && !inline_; }, 5000));
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
    EXPECT_TRUE(onMain);
}

TEST(PostToMain, DroppedWhenTheContextDiesFirst)
{
    bool ran = false;
    auto* context = new QObject;
    postToMain(context, [&] { ran = true; });
    delete context;
    postToMain(nullptr, [&] { ran = true; });
    QObject marker;
    bool markerRan = false;
    postToMain(&marker, [&] { markerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return markerRan; }, 5000));
    EXPECT_FALSE(ran);
}

// Posts made inside a batch go out together when the outermost batch ends, in order, after what was
// posted past the batch meanwhile; one whose context died by then is dropped, the others still run.
// Work handed to atEnd runs then too, in order, on the batch's thread.
TEST(HandOffBatch, HoldsThePostsOfAThreadUntilTheOutermostBatchEnds)
{
    QObject context;
    auto* dying = new QObject;
    std::vector<std::string> order;
    std::vector<std::string> handedOff; // on the queue's thread
    SerialQueue queue(QStringLiteral("q"));
    queue.addOperation([&] {
        {
            const HandOffBatch outer;
            {
                const HandOffBatch inner;
                postToMain(&context, [&] { order.push_back("a"); });
                postToMain(dying, [&] { order.push_back("dropped"); });
                HandOffBatch::atEnd([&] { handedOff.push_back("first"); });
            }
            QMetaObject::invokeMethod(&context, [&] { order.push_back("past the batch"); }, Qt::QueuedConnection);
            postToMain(&context, [&] { order.push_back("b"); });
            HandOffBatch::atEnd([&] { handedOff.push_back("second"); });
            handedOff.push_back("batch ends");
        }
        HandOffBatch::atEnd([&] { handedOff.push_back("no batch"); });
    });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(handedOff, (std::vector<std::string> { "batch ends", "first", "second", "no batch" }));
    delete dying;
    // Not held: a batch on another thread, or none.
    postToMain(&context, [&] { order.push_back("c"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 4; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string> { "past the batch", "a", "b", "c" }));
}
