#pragma once

#include "settings/BundleInfo.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <chrono>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class Workspace;

// The update check window. As soon as it is made it downloads the version document named by the
// bundle's "Version URL" (https only, at most 64 KiB, never from a cache), compares the version it
// holds with the installed one and says what it found; Update opens the "Update URL" page. The whole
// check has a deadline: a server that answers too slowly (even one byte at a time) ends it with
// the connection error.
class CheckUpdatesWindowController : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 maximumDocumentSize = 64 * 1024;
    static constexpr std::chrono::milliseconds defaultDeadline { 30000 };

    CheckUpdatesWindowController(const BundleInfo& info, Workspace& workspace, QWidget* parent = nullptr,
        std::chrono::milliseconds deadline = defaultDeadline);
    ~CheckUpdatesWindowController() override;

    QLabel* currentVersionLabel() const { return currentVersionLabel_; }
    QLabel* latestVersionLabel() const { return latestVersionLabel_; }
    QProgressBar* progressIndicator() const { return progressIndicator_; }
    QPushButton* updateButton() const { return updateButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPlainTextEdit* messageTextView() const { return messageTextView_; }

    // Whether the check still runs (the progress indicator turns).
    bool isChecking() const;

    void updateApp();
    void cancel();

    static QString connectionErrorMessage();

signals:
    // The check has ended, with a result or with the error message.
    void checkFinished();

private:
    void retrieveLatestVersion();
    void readAvailable();
    void downloadFinished();
    void deadlinePassed();
    // Stops the download without a word: its reply reaches nothing here any more.
    void abandonDownload();
    void fail();
    void showLatestVersion(const QString& latestVersion);
    void stopProgressIndicator();
    void invalidateSession();

    BundleInfo info_;
    Workspace& workspace_;
    QString appName_;

    QLabel* currentVersionLabel_ = nullptr;
    QLabel* latestVersionLabel_ = nullptr;
    QProgressBar* progressIndicator_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPlainTextEdit* messageTextView_ = nullptr;

    QNetworkAccessManager* defaultSession_ = nullptr;
    QPointer<QNetworkReply> dataTask_;
    QTimer* deadline_ = nullptr;
    QByteArray received_;
    bool oversized_ = false;
    bool sessionInvalidated_ = false;
};
