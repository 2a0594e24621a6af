#include "platform/serial/QtSerialPort.h"

#include "platform/serial/SerialPortDelegate.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <poll.h>

QtSerialPort::QtSerialPort(QString path)
    : path_(std::move(path))
{
    thread_.setObjectName(QStringLiteral("SerialPortIO"));
    context_ = new QObject;
    port_ = new QSerialPort(context_);
    port_->setPortName(path_);
    holdTimer_ = new QTimer(context_);
    holdTimer_->setSingleShot(true);
    QObject::connect(holdTimer_, &QTimer::timeout, context_, [this] { releaseLine(); });
    QObject::connect(port_, &QSerialPort::readyRead, context_, [this] { readNow(); });
    QObject::connect(port_, &QSerialPort::errorOccurred, context_,
        [this](QSerialPort::SerialPortError error) { handleError(error); });
    context_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.start();
}

QtSerialPort::~QtSerialPort()
{
    delegate_ = nullptr;
    // The port is closed on the I/O thread, and this waits for it: every event of the port was
    // handled before, and nothing after it touches this object (the deferred deletion at the
    // thread's end frees the port there). The wait is also the join ThreadSanitizer can see:
    // QThread::wait() on a thread that has already finished orders only through Qt's own futex.
    if (QThread::currentThread() == &thread_)
        closeNow();
    else
        QMetaObject::invokeMethod(context_, [this] { closeNow(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void QtSerialPort::onIoThread(std::function<void()> fn)
{
    if (QThread::currentThread() == &thread_)
        fn();
    else
        QMetaObject::invokeMethod(context_, std::move(fn), Qt::QueuedConnection);
}

void QtSerialPort::setDelegate(SerialPortDelegate* delegate)
{
    delegate_ = delegate;
}

void QtSerialPort::setSettings(const Settings& settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

void QtSerialPort::open()
{
    onIoThread([this] { openNow(); });
}

void QtSerialPort::close()
{
    onIoThread([this] { closeNow(); });
}

void QtSerialPort::openNow()
{
    Settings settings;
    {
        std::lock_guard lock(mutex_);
        settings = settings_;
    }
    if (port_->isOpen())
        return;
    // Only the line settings are touched: DTR and RTS are left alone, since pseudo-terminals
    // (and some adapters) refuse them. QSerialPort accepts any rate on Linux; DTR/DSR and DCD
    // flow control have no switch of their own there and stay off.
    port_->setBaudRate(settings.baudRate);
    port_->setDataBits(QSerialPort::Data8);
    port_->setStopBits(
        settings.numberOfStopBits == StopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_->setParity(settings.parity == Parity::Even ? QSerialPort::EvenParity
            : settings.parity == Parity::Odd         ? QSerialPort::OddParity
                                                     : QSerialPort::NoParity);
    port_->setFlowControl(
        settings.usesRTSCTSFlowControl ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        const QString error = port_->errorString();
        port_->clearError();
        if (SerialPortDelegate* delegate = delegate_)
            delegate->serialPortDidFailToOpen(*this, error);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        splitter_ = std::make_unique<PacketSplitter>(descriptors_);
    }
    // QSerialPort watches the line with a read notifier of its own; pacing holds it off between
    // reads. Without one found, bytes are read as they arrive.
    lineWatch_ = nullptr;
    for (QSocketNotifier* notifier : port_->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
        if (notifier->type() == QSocketNotifier::Read)
            lineWatch_ = notifier;
    open_ = true;
    if (SerialPortDelegate* delegate = delegate_)
        delegate->serialPortWasOpened(*this);
}

void QtSerialPort::closeNow()
{
    open_ = false;
    holdTimer_->stop();
    if (port_ && port_->isOpen())
        port_->close();
}

void QtSerialPort::startListeningForPackets(const PacketDescriptor& descriptor)
{
    onIoThread([this, descriptor] {
        std::lock_guard lock(mutex_);
        descriptors_.push_back(descriptor);
        // Bytes that arrived before this kind of packet was asked for are not kept.
        splitter_ = std::make_unique<PacketSplitter>(descriptors_);
    });
}

bool QtSerialPort::sendData(const QByteArray& data)
{
    if (!open_)
        return false;
    onIoThread([this, data] {
        if (port_->isOpen())
            port_->write(data);
    });
    return true;
}

void QtSerialPort::setPaused(bool paused)
{
    onIoThread([this, paused] { pauseNow(paused); });
}

void QtSerialPort::setReadInterval(std::chrono::milliseconds interval)
{
    onIoThread([this, interval] {
        readInterval_ = std::max(interval, std::chrono::milliseconds(0));
        if (readInterval_.count() == 0 && holdTimer_->isActive()) {
            holdTimer_->stop();
            releaseLine();
        }
    });
}

void QtSerialPort::holdLine()
{
    if (readInterval_.count() == 0 || paused_ || !lineWatch_ || !port_->isOpen())
        return;
    lineWatch_->setEnabled(false);
    holdTimer_->start(readInterval_);
}

void QtSerialPort::releaseLine()
{
    // While paused the line stays unwatched by QSerialPort's own doing; resuming watches it again.
    if (!paused_ && lineWatch_ && port_->isOpen())
        lineWatch_->setEnabled(true);
}

void QtSerialPort::pauseNow(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    if (paused) {
        holdTimer_->stop();
        // QSerialPort stops watching the line while its read buffer is full: a buffer of one byte,
        // left unread, and nothing more wakes this thread. The system drops what follows once its
        // own buffer is full.
        port_->setReadBufferSize(1);
        return;
    }
    port_->setReadBufferSize(0);
    if (port_->isOpen()) {
        port_->clear(QSerialPort::Input); // what came while paused is old
        port_->readAll(); // and QSerialPort watches the line again
    }
    std::lock_guard lock(mutex_);
    if (splitter_)
        splitter_->reset();
}

void QtSerialPort::readNow()
{
    if (paused_)
        return; // the byte stays in the buffer, which keeps the line unwatched
    const QByteArray bytes = port_->readAll();
    std::vector<PacketSplitter::Packet> packets;
    std::vector<PacketDescriptor> descriptors;
    {
        std::lock_guard lock(mutex_);
        if (!splitter_)
            return;
        packets = splitter_->feed(bytes);
        descriptors = splitter_->descriptors();
    }
    // After readAll, which has QSerialPort watch the line again.
    holdLine();
    SerialPortDelegate* delegate = delegate_;
    if (!delegate)
        return;
    for (const auto& packet : packets)
        delegate->serialPortDidReceivePacket(
            *this, packet.bytes, descriptors.at(static_cast<size_t>(packet.descriptorIndex)));
    if (!packets.empty())
        delegate->serialPortDidFinishReading(*this);
}

bool QtSerialPort::lineGone() const
{
    // A pseudo-terminal whose other side closed, and an unplugged adapter, poll as hung up; the
    // adapter's device node goes away as well.
    pollfd descriptor { static_cast<int>(port_->handle()), POLLIN, 0 };
    const bool hungUp
        = descriptor.fd >= 0 && ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLHUP | POLLERR));
    return hungUp || !QFileInfo::exists(path_);
}

void QtSerialPort::handleError(int code)
{
    const auto error = static_cast<QSerialPort::SerialPortError>(code);
    if (error == QSerialPort::NoError || !port_->isOpen())
        return; // open failures are reported by openNow
    const QString text = port_->errorString();
    port_->clearError();
    const bool readOrResource = error == QSerialPort::ReadError || error == QSerialPort::ResourceError;
    if (readOrResource && lineGone()) {
        // The device went away (unplugged adapter, closed pseudo-terminal).
        closeNow();
        if (SerialPortDelegate* delegate = delegate_)
            delegate->serialPortWasRemovedFromSystem(*this);
        return;
    }
    if (readOrResource) {
        // A read that found nothing (a resume flushed the input after the line was seen
        // readable) is named after the error number the thread was left with: "try again" makes
        // it a resource error, and QSerialPort stops watching the line; any other leftover
        // number ("Inappropriate ioctl for device") a read error. The line is still there, so it
        // is no error: reading watches it again.
        readNow();
        return;
    }
    if (SerialPortDelegate* delegate = delegate_)
        delegate->serialPortDidEncounterError(*this, text);
}
