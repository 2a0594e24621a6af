#pragma once

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal whose master side stands for the device.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        char name[128] = {};
        if (::ptsname_r(master_, name, sizeof name) != 0)
            return;
        path_ = QString::fromLocal8Bit(name);
        // Held open, so that the master never reads as hung up between the port's opens.
        slave_ = ::open(name, O_RDWR | O_NOCTTY);
        termios raw {};
        if (slave_ >= 0 && ::tcgetattr(slave_, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(slave_, TCSANOW, &raw);
        }
    }
    ~PseudoTerminal()
    {
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return slave_ >= 0; }
    const QString& path() const { return path_; }
    bool send(const QByteArray& bytes) const
    {
        return ::write(master_, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }
    // What was written to the device since the last call, without waiting for more.
    QByteArray received() const
    {
        QByteArray bytes;
        pollfd ready { master_, POLLIN, 0 };
        char buffer[4096];
        while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<qsizetype>(n));
        }
        return bytes;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};
