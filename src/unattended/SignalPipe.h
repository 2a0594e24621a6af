#pragma once

#include <QObject>
#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

class QSocketNotifier;

// Delivers the given signals to the event loop as `received`: the handler only writes the
// signal's number into a pipe, which the loop reads. A signal ignored when it is made stays
// ignored. One instance at a time; it restores the previous handlers when it goes.
class SignalPipe : public QObject {
    Q_OBJECT
public:
    explicit SignalPipe(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~SignalPipe() override;
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Whether the pipe and the handlers are in place.
    bool isListening() const { return m_notifier != nullptr; }
    // Why not, as a line for the console; empty while listening.
    QString failure() const;

    // "SIGINT", "SIGTERM", "SIGHUP", or the number.
    static QString name(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readPipe();

    int m_fds[2] = { -1, -1 };
    int m_error = 0; // errno of a pipe that could not be made
    QSocketNotifier* m_notifier = nullptr;
    // The signals taken over, each with the action it had before.
    std::vector<std::pair<int, struct sigaction>> m_signals;
};
