/*
 * Checks the update-check window against a loopback HTTPS server whose answer each test sets and
 * which counts requests. Constructing the controller starts the check. The check helper then waits
 * for checkFinished and returns the controller so its labels, message and Update button can be
 * read. Tests cover version comparison, each kind of failure, a trickling server cut off by the
 * deadline, refusal of addresses that are not HTTPS, plain-text display, opening the update page
 * and cancelling mid-download.
 */
#include "LoopbackHttpsServer.h"
#include "shell/CheckUpdatesWindowController.h"
#include "support/FakeWorkspace.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Texts the window shows, compared exactly, spelling included.
const QString newerMessage = QStringLiteral("A new version of Tarnwell is avaliable. If you would like to "
                                            "download it then click the 'Update' button below.");
const QString equalMessage = QStringLiteral(
    "There are no updates available. The installed version of Tarnwell is the most current.");
const QString olderMessage = QStringLiteral("Sorry. Invalid version format.");
const QString errorMessage
    = QStringLiteral("There was an error connecting to the Internet and checking for the latest version.");

// The version goes in unescaped, so entities in it reach the XML parser as written.
QByteArray versionDocument(const QByteArray& version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<update><version>" + version
        + "</version></update>\n";
}

class CheckUpdates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must be listening, and its certificate trusted, before any check connects to
        // it.
        ASSERT_TRUE(server.ready());
        server.trustCertificate();
        info.bundleName = QStringLiteral("Tarnwell");
        info.versionURL = server.url();
        // The address Update opens; it is not the one the check fetches.
        info.updateURL = QStringLiteral("https://tarnwell.example.com/download/");
    }

    // Runs one check against the server's current answer and waits for its end.
    std::unique_ptr<CheckUpdatesWindowController> check(const QString& installed)
    {
        info.shortVersion = installed;
        auto controller = std::make_unique<CheckUpdatesWindowController>(info, workspace);
        // Made after construction; the check finishes only when wait runs the event loop, so the
        // signal is not missed.
        QSignalSpy finished(controller.get(), &CheckUpdatesWindowController::checkFinished);
        EXPECT_TRUE(controller->isChecking());
        EXPECT_FALSE(controller->updateButton()->isEnabled());
        // Waits up to ten seconds; a false here is recorded, but the controller is still returned.
        EXPECT_TRUE(finished.wait(10000));
        EXPECT_FALSE(controller->isChecking());
        return controller;
    }

    LoopbackHttpsServer server;
    BundleInfo info;
    FakeWorkspace workspace;
};

TEST_F(CheckUpdates, ComparesTheDownloadedVersionWithTheInstalledOne)
{
    struct Case {
        QByteArray latest;
        QString installed;
        bool updateEnabled;
        QString message;
    };
    // 1.10 beats 1.9, so parts compare as numbers, not text. 2.0.1 installed against 2.0 gives the
    // invalid-format message, and whitespace round the version is trimmed. A 25-digit part, past
    // 64-bit range, still compares. "2." plus 62 zeros is 64 characters, the longest that works.
    const Case cases[] = {
        { "1.10", QStringLiteral("1.9"), true, newerMessage },
        { "2.0", QStringLiteral("2.0"), false, equalMessage },
        { "2.0", QStringLiteral("2.0.1"), false, olderMessage },
        { "  3.1.4\n", QStringLiteral("3.1.3"), true, newerMessage },
        { "1.1234567890123456789012346", QStringLiteral("1.1234567890123456789012345"), true, newerMessage },
        { "2." + QByteArray(62, '0'), QStringLiteral("1.0"), true, newerMessage }, // the longest shown
    };
    for (const Case& c : cases) {
        server.answer = LoopbackHttpsServer::ok(versionDocument(c.latest));
        auto controller = check(c.installed);
        EXPECT_EQ(controller->currentVersionLabel()->text(), c.installed);
        // The label shows the downloaded version trimmed.
        EXPECT_EQ(controller->latestVersionLabel()->text(), QString::fromLatin1(c.latest).trimmed());
        EXPECT_EQ(controller->updateButton()->isEnabled(), c.updateEnabled) << c.latest.data();
        EXPECT_EQ(controller->messageTextView()->toPlainText(), c.message) << c.latest.data();
    }
    // One request per case.
    EXPECT_EQ(server.requests, 6);
}

TEST_F(CheckUpdates, EveryFailureStopsTheIndicatorAndShowsTheConnectionMessage)
{
    struct Case {
        const char* name;
        LoopbackHttpsServer::Answer answer;
    };
    QByteArray oversized = versionDocument("9.9");
    // maximumDocumentSize spaces before the version push the document past the size limit while it
    // stays well formed.
    oversized.insert(
        oversized.indexOf("<version>"), QByteArray(CheckUpdatesWindowController::maximumDocumentSize, ' '));
    // Each answer fails a different way; the two absurd versions, 65 and 1000 nines, run past the
    // 64-character longest accepted above.
    const Case cases[] = {
        { "404", LoopbackHttpsServer::status(404, "Not Found", versionDocument("9.9")) },
        { "500", LoopbackHttpsServer::status(500, "Internal Server Error", "<version>9.9</version>") },
        { "reset", { {}, true } },
        { "malformed", LoopbackHttpsServer::ok("<update><version>9.9</update>") },
        { "empty", LoopbackHttpsServer::ok("") },
        { "no version", LoopbackHttpsServer::ok("<html><body>Moved</body></html>") },
        { "oversized", LoopbackHttpsServer::ok(oversized) },
        { "absurd version", LoopbackHttpsServer::ok(versionDocument(QByteArray(65, '9'))) },
        { "absurd version", LoopbackHttpsServer::ok(versionDocument(QByteArray(1000, '9'))) },
    };
    for (const Case& c : cases) {
        server.answer = c.answer;
        auto controller = check(QStringLiteral("1.0"));
        // Every case fails the same way: the connection message, no Update and no latest version.
        EXPECT_EQ(controller->messageTextView()->toPlainText(), errorMessage) << c.name;
        EXPECT_FALSE(controller->updateButton()->isEnabled()) << c.name;
        EXPECT_EQ(controller->latestVersionLabel()->text(), QString()) << c.name;
    }
}

// A server that trickles its answer (here one byte every 50 ms) used to keep the check going for as
// long as it liked: only silence ended it. The whole check has a deadline now.
TEST_F(CheckUpdates, ASlowServerEndsTheCheckAtItsDeadline)
{
    server.answer = LoopbackHttpsServer::ok(versionDocument("9.9"));
    // The body alone is 79 bytes, close to four seconds at this pace, well past the 1.5 second
    // deadline passed below.
    server.answer.byteEveryMs = 50;
    info.shortVersion = QStringLiteral("1.0");
    CheckUpdatesWindowController controller(info, workspace, nullptr, std::chrono::milliseconds(1500));
    QSignalSpy finished(&controller, &CheckUpdatesWindowController::checkFinished);
    // Finishing well inside ten seconds shows that the deadline, not the server, ended the check.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(controller.isChecking());
    EXPECT_EQ(controller.messageTextView()->toPlainText(), errorMessage);
    EXPECT_EQ(controller.latestVersionLabel()->text(), QString());
    EXPECT_FALSE(controller.updateButton()->isEnabled());
    // The deadline used when none is passed.
    EXPECT_EQ(CheckUpdatesWindowController::defaultDeadline, std::chrono::seconds(30));
}

TEST_F(CheckUpdates, OnlyHttpsVersionAddressesAreFetched)
{
    server.answer = LoopbackHttpsServer::ok(versionDocument("9.9"));
    // The http address points at this server's own port, so fetching it would raise the request
    // count.
    for (const QString& address :
        { QStringLiteral("http://127.0.0.1:%1/version.xml").arg(server.serverPort()),
            QStringLiteral("not a url"), QStringLiteral("file:///etc/hostname"), QString() }) {
        info.versionURL = address;
        auto controller = check(QStringLiteral("1.0"));
        EXPECT_EQ(controller->messageTextView()->toPlainText(), errorMessage) << address.toStdString();
    }
    // An unset address fails the same way.
    info.versionURL.reset();
    auto controller = check(QStringLiteral("1.0"));
    EXPECT_EQ(controller->messageTextView()->toPlainText(), errorMessage);
    // None of the five addresses reached the server.
    EXPECT_EQ(server.requests, 0);
}

TEST_F(CheckUpdates, MessagesShowDownloadedTextAsPlainText)
{
    // Entities in the document decode to markup, which the label must show as text.
    server.answer = LoopbackHttpsServer::ok(versionDocument("&lt;b&gt;9&lt;/b&gt;"));
    auto controller = check(QStringLiteral("1.0"));
    EXPECT_EQ(controller->latestVersionLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(controller->latestVersionLabel()->text(), QStringLiteral("<b>9</b>"));
}

TEST_F(CheckUpdates, UpdateOpensTheUpdatePageAndClosesTheWindow)
{
    server.answer = LoopbackHttpsServer::ok(versionDocument("2.0"));
    auto controller = check(QStringLiteral("1.0"));
    controller->show();
    ASSERT_TRUE(controller->updateButton()->isEnabled());
    controller->updateButton()->click();
    ASSERT_EQ(workspace.opened.size(), 1u);
    EXPECT_EQ(workspace.opened[0], QUrl(QStringLiteral("https://tarnwell.example.com/download/")));
    // The window hides once the page is opened.
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(CheckUpdates, UpdateWithoutAUsableUpdateAddressKeepsTheWindowOpen)
{
    server.answer = LoopbackHttpsServer::ok(versionDocument("2.0"));
    // An unset address and a plain http one.
    for (const std::optional<QString>& address : { std::optional<QString>(),
             std::optional(QStringLiteral("http://tarnwell.example.com/download/")) }) {
        info.updateURL = address;
        auto controller = check(QStringLiteral("1.0"));
        controller->show();
        controller->updateApp();
        EXPECT_TRUE(controller->isVisible());
    }
    EXPECT_TRUE(workspace.opened.empty());
}

TEST_F(CheckUpdates, CancelDuringTheDownloadClosesTheWindowAtOnce)
{
    server.answer = LoopbackHttpsServer::ok(versionDocument("9.9"));
    info.shortVersion = QStringLiteral("1.0");
    CheckUpdatesWindowController controller(info, workspace);
    controller.show();
    QSignalSpy finished(&controller, &CheckUpdatesWindowController::checkFinished);
    // Cancel while the download is still running.
    controller.cancelButton()->click();
    EXPECT_FALSE(controller.isVisible());
    // No checkFinished follows within 300 ms, and the message stays empty.
    EXPECT_FALSE(finished.wait(300));
    EXPECT_TRUE(controller.messageTextView()->toPlainText().isEmpty());
}

} // namespace
