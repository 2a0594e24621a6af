#pragma once

#include "platform/serial/PacketSplitter.h"
#include "platform/serial/SerialPort.h"

#include <QPointer>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QSerialPort;
class QSocketNotifier;
class QTimer;

// SerialPort over QSerialPort, which lives on an I/O thread of its own. Destruction closes the
// port and ends the thread, so that the same port can be opened again at once.
class QtSerialPort : public SerialPort {
public:
    explicit QtSerialPort(QString path);
    ~QtSerialPort() override;

    QString path() const override { return path_; }
    QString description() const override { return path_; }
    void setDelegate(SerialPortDelegate* delegate) override;
    void setSettings(const Settings& settings) override;
    void open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void startListeningForPackets(const PacketDescriptor& descriptor) override;
    bool sendData(const QByteArray& data) override;
    void setPaused(bool paused) override;
    void setReadInterval(std::chrono::milliseconds interval) override;

private:
    // Runs `fn` on the I/O thread: at once when already there, queued otherwise.
    void onIoThread(std::function<void()> fn);
    void openNow();
    void closeNow();
    void readNow();
    void pauseNow(bool paused);
    void holdLine();
    void releaseLine();
    void handleError(int error);
    // The device is gone, not only unwilling for a moment.
    bool lineGone() const;

    const QString path_;
    QThread thread_;
    QObject* context_ = nullptr; // lives on the I/O thread
    QSerialPort* port_ = nullptr; // child of context_
    std::atomic<SerialPortDelegate*> delegate_ { nullptr };
    std::atomic<bool> open_ { false };

    std::mutex mutex_;
    Settings settings_;
    std::vector<PacketDescriptor> descriptors_;
    std::unique_ptr<PacketSplitter> splitter_; // I/O thread only
    bool paused_ = false; // I/O thread only
    // Pacing of reads (I/O thread only): QSerialPort's own watch on the line, held off between
    // reads while an interval is set, and the timer that ends the hold.
    QPointer<QSocketNotifier> lineWatch_;
    QTimer* holdTimer_ = nullptr; // child of context_
    std::chrono::milliseconds readInterval_ { 0 };
};
