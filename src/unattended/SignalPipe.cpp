/*
 * Turns signals into Qt signals. The handler writes one byte per signal into a non-blocking pipe,
 * and a notifier on the read end calls readPipe on the event loop, which emits received for each
 * byte. The destructor puts back every action it replaced.
 */
#include "unattended/SignalPipe.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end, read by the handler; -1 while no instance listens.
volatile std::sig_atomic_t writeFd = -1;

extern "C" void handleSignal(int signalNumber)
{
    // write can change errno, and the interrupted code may be about to read it, so errno is
    // restored afterwards.
    const int saved = errno;
    // Only the low eight bits of the number travel through the pipe.
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a signal the loop has yet to read.
    [[maybe_unused]] const ssize_t written = ::write(writeFd, &byte, 1);
    errno = saved;
}

} // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent)
{
    // The pipe is non-blocking, so the handler never stalls on a full pipe, and readPipe's loop
    // ends once the pipe is empty.
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_error = errno;
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    // Set before any handler is installed, so the first signal already has somewhere to go.
    writeFd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalPipe::readPipe);
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers) {
        struct sigaction before {};
        // A signal whose current action cannot be read is left alone.
        if (::sigaction(signalNumber, nullptr, &before) != 0)
            continue;
        // Whoever started the program chose to ignore it (nohup, a background job): it stays so.
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN)
            continue;
        // Only actions actually replaced are recorded, so the destructor restores no more than was
        // taken.
        if (::sigaction(signalNumber, &action, nullptr) == 0)
            m_signals.emplace_back(signalNumber, before);
    }
}

SignalPipe::~SignalPipe()
{
    for (const auto& [signalNumber, before] : m_signals)
        ::sigaction(signalNumber, &before, nullptr);
    // Cleared after the old handlers are back and before the descriptors close, so no handler of
    // this instance writes into a closed descriptor.
    writeFd = -1;
    for (const int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

QString SignalPipe::failure() const
{
    if (isListening())
        return QString();
    return QStringLiteral("SIGINT, SIGTERM and SIGHUP will end the program at once, without closing the log (%1).")
        .arg(QString::fromLocal8Bit(std::strerror(m_error)));
}

QString SignalPipe::name(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void SignalPipe::readPipe()
{
    unsigned char byte = 0;
    while (::read(m_fds[0], &byte, 1) == 1)
        emit received(byte);
}
