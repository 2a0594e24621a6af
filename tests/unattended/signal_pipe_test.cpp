#include "support/DeviceTestSupport.h"
#include "unattended/SignalPipe.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The handler a signal has now.
void (*handlerOf(int signalNumber))(int)
{
    struct sigaction now {};
    ::sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

} // namespace

// A signal reaches the loop as `received`; once the pipe goes, the signal is handled as it was
// before, not by the system's default (which would end a program that had chosen to ignore it).
TEST(SignalPipe, DeliversTheSignalToTheLoopAndGivesTheHandlerBackAsItWas)
{
    ASSERT_NE(std::signal(SIGUSR1, SIG_IGN), SIG_ERR);
    {
        SignalPipe pipe({ SIGUSR1 });
        ASSERT_TRUE(pipe.isListening());
        QSignalSpy received(&pipe, &SignalPipe::received);
        ASSERT_EQ(std::raise(SIGUSR1), 0);
        ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }, 10000));
        EXPECT_EQ(received.at(0).at(0).toInt(), SIGUSR1);
    }
    EXPECT_EQ(handlerOf(SIGUSR1), SIG_IGN);
    std::signal(SIGUSR1, SIG_DFL);
}
