#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <functional>

// A one-page HTTPS server on 127.0.0.1 for the update check, with a fixed test certificate that the
// test process trusts. Each request gets `respond`'s answer (raw bytes), or the connection is cut.
class LoopbackHttpsServer : public QTcpServer {
public:
    struct Answer {
        QByteArray bytes; // the whole HTTP response
        bool reset = false; // cut the connection instead of answering
        int byteEveryMs = 0; // when set, the answer trickles out one byte at a time
    };

    LoopbackHttpsServer()
    {
        // Fixture files sit next to this header. __FILE__ may be relative to the build folder (a
        // compiler cache rewrites it), so the source folder the tests are given comes first.
        const QString source = qEnvironmentVariable("TARNWELL_SOURCE_DIR");
        const QString dir = (source.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath()
                                              : source + QStringLiteral("/tests/shell"))
            + QStringLiteral("/data/");
        QFile certFile(dir + QStringLiteral("loopback-cert.pem"));
        QFile keyFile(dir + QStringLiteral("loopback-key.pem"));
        if (certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) {
            certificate_ = QSslCertificate(&certFile, QSsl::Pem);
            key_ = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
        }
        listen(QHostAddress::LocalHost);
    }

    // A connection still open (a trickling answer) must not reach the members after they are gone.
    ~LoopbackHttpsServer() override
    {
        for (QSslSocket* socket : findChildren<QSslSocket*>()) {
            socket->disconnect();
            delete socket;
        }
    }

    bool ready() const { return isListening() && !certificate_.isNull() && !key_.isNull(); }

    // Makes every TLS connection of this process trust the test certificate.
    void trustCertificate() const
    {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificate(certificate_);
        QSslConfiguration::setDefaultConfiguration(conf);
    }

    QString url(const QString& path = QStringLiteral("/version.xml")) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    static Answer ok(const QByteArray& body, const QByteArray& contentType = "text/xml")
    {
        return { "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body };
    }

    static Answer status(int code, const QByteArray& reason, const QByteArray& body)
    {
        return { "HTTP/1.1 " + QByteArray::number(code) + " " + reason
            + "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body };
    }

    Answer answer;
    int requests = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate_);
        socket->setPrivateKey(key_);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            QByteArray& request = pending_[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            ++requests;
            if (answer.reset) {
                socket->abort();
            } else if (answer.byteEveryMs > 0) {
                auto* timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, socket, [socket, timer, bytes = answer.bytes, sent = 0]() mutable {
                    socket->write(bytes.mid(sent++, 1));
                    if (sent == bytes.size()) {
                        timer->stop();
                        socket->disconnectFromHost();
                    }
                });
                timer->start(answer.byteEveryMs);
            } else {
                socket->write(answer.bytes);
                socket->disconnectFromHost();
            }
        });
        connect(socket, &QSslSocket::disconnected, socket, [this, socket] {
            pending_.remove(socket);
            socket->deleteLater();
        });
        socket->startServerEncryption();
    }

private:
    QHash<QObject*, QByteArray> pending_;
    QSslCertificate certificate_;
    QSslKey key_;
};
