#include "platform/dispatch/PostToMain.h"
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
