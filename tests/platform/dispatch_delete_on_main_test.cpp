#include "platform/dispatch/DeleteOnMain.h"
#include "platform/dispatch/SerialQueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Records the thread its destructor runs on.
struct Tracked {
    explicit Tracked(QThread** deletedOn)
        : deletedOn(deletedOn)
    {
    }
    ~Tracked() { *deletedOn = QThread::currentThread(); }
    QThread** deletedOn;
};

} // namespace

// Whichever thread lets go last, the object goes on the main thread: at once there, later from
// elsewhere.
TEST(DeleteOnMain, TheLastOwnerOnAnyThreadLeavesTheDeletionToTheMainThread)
{
    QThread* const mainThread = QCoreApplication::instance()->thread();

    QThread* deletedOn = nullptr;
    makeSharedDeletedOnMain<Tracked>(&deletedOn).reset();
    EXPECT_EQ(deletedOn, mainThread);

    deletedOn = nullptr;
    std::shared_ptr<Tracked> owned = makeSharedDeletedOnMain<Tracked>(&deletedOn);
    SerialQueue queue(QStringLiteral("q"));
    queue.addOperation([owned = std::move(owned)]() mutable { owned.reset(); });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(deletedOn, nullptr) << "not on the queue's thread";
    EXPECT_TRUE(QTest::qWaitFor([&] { return deletedOn != nullptr; }, 5000));
    EXPECT_EQ(deletedOn, mainThread);
}
