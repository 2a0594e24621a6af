#include "shell/DisplayGuard.h"

#include <QtGlobal>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

std::atomic<int> passedOn { 0 };

void countMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
    ++passedOn;
}

} // namespace

// Qt may log from threads of its own while the application is made (a display's event reader):
// every message held back then is passed on whole once the guard goes.
TEST(DisplayGuard, HoldsMessagesFromSeveralThreadsAndPassesEachOnWhenItGoes)
{
    constexpr int threads = 4;
    constexpr int messages = 5000;
    passedOn = 0;
    const QtMessageHandler before = qInstallMessageHandler(countMessage);
    {
        DisplayGuard guard(QStringLiteral("tarnwell"), QStringLiteral("offscreen"));
        std::vector<std::thread> logging;
        for (int t = 0; t < threads; ++t) {
            logging.emplace_back([] {
                for (int i = 0; i < messages; ++i)
                    qWarning("held %d", i);
            });
        }
        for (std::thread& thread : logging)
            thread.join();
        EXPECT_EQ(passedOn.load(), 0);
    }
    EXPECT_EQ(passedOn.load(), threads * messages);
    qInstallMessageHandler(before);
}
