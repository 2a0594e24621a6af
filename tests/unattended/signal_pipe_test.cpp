#include "support/DeviceTestSupport.h"
#include "unattended/SignalPipe.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The handler a signal has now.
void (*handlerOf(int signalNumber))(int)
{
    struct sigaction now {};
    ::sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

} // namespace

extern "C" void handledElsewhere(int) { }

// A signal reaches the loop as `received`; once the pipe goes, the signal is handled as it was
// before, not by the system's default.
TEST(SignalPipe, DeliversTheSignalToTheLoopAndGivesTheHandlerBackAsItWas)
{
    ASSERT_NE(std::signal(SIGUSR1, handledElsewhere), SIG_ERR);
    {
        SignalPipe pipe({ SIGUSR1 });
        ASSERT_TRUE(pipe.isListening());
        QSignalSpy received(&pipe, &SignalPipe::received);
        ASSERT_EQ(std::raise(SIGUSR1), 0);
        ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }, 10000));
        EXPECT_EQ(received.at(0).at(0).toInt(), SIGUSR1);
    }
    EXPECT_EQ(handlerOf(SIGUSR1), handledElsewhere);
    std::signal(SIGUSR1, SIG_DFL);
}

// A signal ignored when the pipe is made (nohup's SIGHUP, a background job's SIGINT) is left
// ignored: only the other one reaches the loop, through the same pipe and after it.
TEST(SignalPipe, ASignalIgnoredBeforeStaysIgnored)
{
    ASSERT_NE(std::signal(SIGUSR1, SIG_IGN), SIG_ERR);
    ASSERT_NE(std::signal(SIGUSR2, SIG_DFL), SIG_ERR);
    {
        SignalPipe pipe({ SIGUSR1, SIGUSR2 });
        ASSERT_TRUE(pipe.isListening());
        EXPECT_EQ(handlerOf(SIGUSR1), SIG_IGN);
        QSignalSpy received(&pipe, &SignalPipe::received);
        ASSERT_EQ(std::raise(SIGUSR1), 0);
        ASSERT_EQ(std::raise(SIGUSR2), 0);
        ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }, 10000));
        QCoreApplication::processEvents();
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.at(0).at(0).toInt(), SIGUSR2);
    }
    EXPECT_EQ(handlerOf(SIGUSR1), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGUSR2), SIG_DFL);
    std::signal(SIGUSR1, SIG_DFL);
}

// Without a file descriptor to spare there is no pipe: the handlers stay as they were and the
// failure says what a signal will then do.
TEST(SignalPipe, APipeThatCannotBeMadeLeavesTheHandlersAndSaysWhy)
{
    // One made first says nothing. It also settles the undefined-behaviour checker's type checks,
    // which would otherwise want a pipe of their own under the limit below.
    {
        SignalPipe pipe({ SIGUSR1 });
        EXPECT_TRUE(pipe.isListening());
        EXPECT_TRUE(pipe.failure().isEmpty());
    }
    ASSERT_NE(std::signal(SIGUSR1, SIG_IGN), SIG_ERR);
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    // A new descriptor takes the lowest free number: below it every one is taken.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit none = before;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    bool listening = true;
    QString failure;
    void (*handler)(int) = nullptr;
    {
        SignalPipe pipe({ SIGUSR1 });
        listening = pipe.isListening();
        failure = pipe.failure();
        handler = handlerOf(SIGUSR1);
    }
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_FALSE(listening);
    EXPECT_EQ(handler, SIG_IGN);
    EXPECT_EQ(failure.toStdString(),
        "SIGINT, SIGTERM and SIGHUP will end the program at once, without closing the log ("
            + std::string(std::strerror(EMFILE)) + ").");
    std::signal(SIGUSR1, SIG_DFL);
}
