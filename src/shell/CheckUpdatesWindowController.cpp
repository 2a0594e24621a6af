/*
 * Shows the installed version and, from the constructor on, fetches the latest version from the
 * bundle's version URL. The reply is read in capped pieces into received_. A finished reply, a
 * passed deadline or an invalid URL each end the check: the progress bar hides, a message is shown
 * and checkFinished is emitted. Cancel and Update instead mark the session invalidated, which
 * silences any later result, and then close the window. Update also opens the update URL through
 * the workspace.
 */
#include "shell/CheckUpdatesWindowController.h"

#include "platform/dialogs/AccessibleWindow.h"
#include "platform/dialogs/KeyboardClose.h"
#include "shell/VersionComparison.h"
#include "shell/VersionDocument.h"
#include "shell/Workspace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CheckUpdatesWindowController::CheckUpdatesWindowController(
    const BundleInfo& info, Workspace& workspace, QWidget* parent, std::chrono::milliseconds deadline)
    : QWidget(parent, Qt::Window)
    , info_(info)
    , workspace_(workspace)
    , appName_(info.bundleName.value_or(QStringLiteral("Tarnwell")))
{
    setObjectName(QStringLiteral("CheckUpdatesWindowController"));
    setWindowTitle(tr("Check for Updates"));

    currentVersionLabel_ = new QLabel(this);
    latestVersionLabel_ = new QLabel(this);
    for (QLabel* label : { currentVersionLabel_, latestVersionLabel_ })
        label->setTextFormat(Qt::PlainText);
    progressIndicator_ = new QProgressBar(this);
    // A range of 0 to 0 makes the bar show activity with no amount.
    progressIndicator_->setRange(0, 0);
    progressIndicator_->setTextVisible(false);
    progressIndicator_->setAccessibleName(tr("Checking for updates"));
    progressIndicator_->setMaximumHeight(12);
    // Hidden means not checking; isChecking reads only this visibility.
    progressIndicator_->hide();

    messageTextView_ = new QPlainTextEdit(this);
    messageTextView_->setReadOnly(true);
    messageTextView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    messageTextView_->setMinimumSize(360, 72);
    messageTextView_->setAccessibleName(tr("Message"));

    updateButton_ = new QPushButton(tr("Update"), this);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    updateButton_->setDefault(true);
    updateButton_->setAutoDefault(true);
    connect(updateButton_, &QPushButton::clicked, this, &CheckUpdatesWindowController::updateApp);
    connect(cancelButton_, &QPushButton::clicked, this, &CheckUpdatesWindowController::cancel);
    AccessibleWindow::install();
    // The keyboard close goes through cancel, so a running download is abandoned rather than left
    // to report into a closed window.
    KeyboardClose::install(this, [this] { cancel(); });

    auto* form = new QFormLayout;
    form->addRow(tr("Installed version:"), currentVersionLabel_);
    form->addRow(tr("Latest version:"), latestVersionLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progressIndicator_, 1);
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(updateButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(messageTextView_, 1);
    layout->addLayout(buttons);

    defaultSession_ = new QNetworkAccessManager(this);
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    // The timer starts only when a request is actually sent.
    deadline_->setInterval(deadline);
    connect(deadline_, &QTimer::timeout, this, &CheckUpdatesWindowController::deadlinePassed);

    if (info_.shortVersion)
        currentVersionLabel_->setText(*info_.shortVersion);
    retrieveLatestVersion();
}

CheckUpdatesWindowController::~CheckUpdatesWindowController()
{
    invalidateSession();
}

bool CheckUpdatesWindowController::isChecking() const
{
    return !progressIndicator_->isHidden();
}

QString CheckUpdatesWindowController::connectionErrorMessage()
{
    return QStringLiteral(
        "There was an error connecting to the Internet and checking for the latest version.");
}

void CheckUpdatesWindowController::retrieveLatestVersion()
{
    progressIndicator_->show();
    // Update stays disabled unless a newer version is found.
    updateButton_->setEnabled(false);

    const QUrl url = BundleInfo::httpsUrl(info_.versionURL);
    if (!url.isValid()) {
        // Reported from the event loop, like every other outcome of the check.
        QMetaObject::invokeMethod(this, &CheckUpdatesWindowController::fail, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects from https to plain http are refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    dataTask_ = defaultSession_->get(request);
    deadline_->start();
    connect(dataTask_, &QNetworkReply::readyRead, this, &CheckUpdatesWindowController::readAvailable);
    connect(dataTask_, &QNetworkReply::finished, this, &CheckUpdatesWindowController::downloadFinished);
}

void CheckUpdatesWindowController::readAvailable()
{
    if (!dataTask_ || oversized_)
        return;
    // Reads no more than one byte past the cap. With a cap of 1000 and 990 bytes held, at most 11
    // more are read; 1001 bytes mark the reply as oversized without holding any more than that.
    received_ += dataTask_->read(maximumDocumentSize + 1 - received_.size());
    if (received_.size() > maximumDocumentSize) {
        oversized_ = true;
        // The finished signal that follows the abort reports the failure through oversized_.
        dataTask_->abort();
    }
}

void CheckUpdatesWindowController::downloadFinished()
{
    QNetworkReply* reply = dataTask_;
    if (!reply)
        return;
    // Cleared first, so readAvailable and deadlinePassed ignore this reply from now on.
    // deleteLater keeps it usable for the rest of this call.
    dataTask_ = nullptr;
    deadline_->stop();
    reply->deleteLater();
    // After Cancel or Update, the result is dropped without a message.
    if (sessionInvalidated_)
        return;
    if (!oversized_)
        readAvailable();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // With no HTTP status the value reads as 0. Redirect-class and error statuses fail, and so
    // does an empty body.
    if (oversized_ || reply->error() != QNetworkReply::NoError || status >= 300 || received_.isEmpty()) {
        fail();
        return;
    }
    const VersionDocument::Result result = VersionDocument::parse(received_);
    if (result.status != VersionDocument::Status::Found) {
        fail();
        return;
    }
    showLatestVersion(result.version);
}

void CheckUpdatesWindowController::deadlinePassed()
{
    // The deadline can still fire after the reply has finished; by then nothing is pending.
    if (!dataTask_)
        return;
    abandonDownload();
    fail();
}

void CheckUpdatesWindowController::abandonDownload()
{
    deadline_->stop();
    if (QNetworkReply* reply = dataTask_) {
        dataTask_ = nullptr;
        // Disconnected before the abort, so its finished signal never reaches downloadFinished.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void CheckUpdatesWindowController::fail()
{
    stopProgressIndicator();
    messageTextView_->setPlainText(connectionErrorMessage());
    emit checkFinished();
}

void CheckUpdatesWindowController::showLatestVersion(const QString& latestVersion)
{
    stopProgressIndicator();
    latestVersionLabel_->setText(latestVersion);
    // The installed version is read from the label, which stays empty when the bundle has no short
    // version.
    const QString installed = currentVersionLabel_->text();
    const int order = VersionComparison::compare(latestVersion, installed);
    // Update is enabled only when the latest version sorts above the installed one; any negative
    // result is shown as an invalid format.
    if (order > 0) {
        updateButton_->setEnabled(true);
        messageTextView_->setPlainText(QStringLiteral("A new version of ") + appName_
            + QStringLiteral(
                " is avaliable. If you would like to download it then click the 'Update' button below."));
    } else if (order == 0) {
        messageTextView_->setPlainText(
            QStringLiteral("There are no updates available. The installed version of ") + appName_
            + QStringLiteral(" is the most current."));
    } else {
        messageTextView_->setPlainText(QStringLiteral("Sorry. Invalid version format."));
    }
    emit checkFinished();
}

void CheckUpdatesWindowController::stopProgressIndicator()
{
    progressIndicator_->hide();
}

void CheckUpdatesWindowController::invalidateSession()
{
    // The flag stays set for the life of the window, and downloadFinished returns early once it is
    // set.
    sessionInvalidated_ = true;
    abandonDownload();
}

void CheckUpdatesWindowController::updateApp()
{
    // The session ends before the browser opens, so no late result changes the window.
    invalidateSession();
    const QUrl url = BundleInfo::httpsUrl(info_.updateURL);
    // With an invalid update URL nothing opens and the window stays open.
    if (!url.isValid())
        return;
    workspace_.openUrl(url);
    close();
}

void CheckUpdatesWindowController::cancel()
{
    invalidateSession();
    close();
}
