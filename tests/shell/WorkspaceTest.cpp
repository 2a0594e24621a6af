#include "shell/Workspace.h"

#include "ShellFixture.h"
#include "shell/MenuActions.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A stand-in for the desktop's opener, first on PATH while it lives: a script that writes its
// arguments to a file beside it, then `body`.
class StandInOpener {
public:
    explicit StandInOpener(const QByteArray& body, bool present = true)
        : oldPath_(qgetenv("PATH"))
    {
        const QString script = dir_.filePath(QStringLiteral("xdg-open"));
        if (present) {
            QFile file(script);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(
                "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments().toLocal8Bit() + "'\n" + body + "\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Alone on PATH when absent, so that no opener of the machine is found instead.
        qputenv("PATH", present ? dir_.path().toLocal8Bit() + ':' + oldPath_ : dir_.path().toLocal8Bit());
    }
    ~StandInOpener() { qputenv("PATH", oldPath_); }

    QString arguments() const { return dir_.filePath(QStringLiteral("arguments")); }
    QString argumentsGiven() const
    {
        QFile file(arguments());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

// The opener's exit status decides; a failure carries the opener's own last word when it gives one.
TEST(Workspace, TheOpenersExitStatusDecidesAndAFailureSaysWhy)
{
    const struct {
        const char* name;
        QByteArray body;
        bool present;
        std::optional<std::string> failure;
    } cases[] = {
        { "opens", "exit 0", true, std::nullopt },
        { "says why",
            "echo 'first line' >&2\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3",
            true,
            "xdg-open ended with status 3: xdg-open: no method available for opening "
            "'https://tarnwell.example.com/a%20b'" },
        { "silent", "exit 4", true, "xdg-open ended with status 4." },
        { "killed", "kill -9 $$", true, "xdg-open ended abnormally." },
        { "no opener", "", false, "xdg-open was not found." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(c.body, c.present);
        bool ended = false;
        std::optional<QString> failure;
        Workspace::system().openUrl(
            QUrl(QStringLiteral("https://tarnwell.example.com/a b")), [&](std::optional<QString> f) {
                ended = true;
                failure = std::move(f);
            });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
        EXPECT_EQ(failure ? std::optional(failure->toStdString()) : std::nullopt, c.failure);
        if (c.present) {
            EXPECT_EQ(opener.argumentsGiven().toStdString(), "https://tarnwell.example.com/a%20b\n");
        }
    }
}

// Whether an opener that openUrl started still runs (or has not yet been told to have ended).
bool openerRunning()
{
    return !QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly).isEmpty();
}

// The opener runs beside the window: openUrl returns before the outcome, which comes once. A
// failure within the opener's start time is told; an opener that runs longer has shown the address
// (it may keep the viewer in the foreground until the user closes it), and however it ends then
// is no failure.
TEST(Workspace, ReturnsAtOnceAndTellsOnlyAFailureWithinTheStartTime)
{
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        QByteArray body;
        std::chrono::milliseconds startTime;
        std::optional<std::string> failure;
    } cases[] = {
        { "opens slowly", "sleep 1", 10s, std::nullopt },
        { "fails slowly within its start time", "sleep 1\nexit 3", 10s, "xdg-open ended with status 3." },
        { "ends in an error after its start time", "sleep 1\necho 'viewer failed' >&2\nexit 3", 100ms, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(c.body);
        const std::unique_ptr<Workspace> workspace = Workspace::desktop(c.startTime);
        std::vector<std::optional<QString>> outcomes;
        workspace->openUrl(QUrl(QStringLiteral("https://tarnwell.example.com/")),
            [&](std::optional<QString> failure) { outcomes.push_back(std::move(failure)); });
        EXPECT_TRUE(outcomes.empty());
        ASSERT_TRUE(QTest::qWaitFor([] { return !openerRunning(); }, 10000));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0] ? std::optional(outcomes[0]->toStdString()) : std::nullopt, c.failure);
    }
}

class DesktopOpener : public Shell {
protected:
    explicit DesktopOpener(Workspace& desktop = Workspace::system())
        : desktop_(desktop)
    {
    }

    void SetUp() override
    {
        ParentViewController::Services s = services();
        s.workspace = &desktop_;
        parent = new ParentViewController(s);
        window = std::make_unique<WindowController>(*parent->menuActions());
        parent->attachTo(*window);
        parent->setDemoMode(true);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return parent->windowController() != nullptr; }, 5000));
    }

    Workspace& desktop_;
};

// The same with a start time that a test outlasts.
class QuickDesktopOpener : public DesktopOpener {
protected:
    QuickDesktopOpener()
        : DesktopOpener(quick())
    {
    }

    static Workspace& quick()
    {
        static const std::unique_ptr<Workspace> desktop = Workspace::desktop(std::chrono::milliseconds(100));
        return *desktop;
    }
};

// F1 Help and Open PDF Report with an opener that fails: the alert comes when it has ended, with
// its reason; the file is handed over by its path.
TEST_F(DesktopOpener, HelpAndOpenPdfReportTellTheOpenersFailure)
{
    QTemporaryDir folder;
    const QString report = QFileInfo(folder.filePath(QStringLiteral("my report.pdf"))).absoluteFilePath();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    StandInOpener opener("echo 'no viewer here' >&2\nexit 3");

    dialogs.nextChoice = report;
    window->menuActions()->openPDFReportAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() == 1; }, 10000));
    EXPECT_EQ(opener.argumentsGiven(), report + QLatin1Char('\n'));
    EXPECT_EQ(dialogs.alerts[0].window, window.get());
    EXPECT_EQ(dialogs.alerts[0].message.toStdString(), "Could Not Open PDF Report");
    EXPECT_EQ(dialogs.alerts[0].informativeText.toStdString(),
        "No application could show the PDF file. The file is:\n\n" + report.toStdString()
            + "\n\nxdg-open ended with status 3: no viewer here");

    window->menuActions()->helpAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() == 2; }, 10000));
    EXPECT_EQ(dialogs.alerts[1].message.toStdString(), "Could Not Open Help");
    EXPECT_EQ(dialogs.alerts[1].informativeText.toStdString(),
        "No web browser could show the help page. Its address is:\n\n"
        "https://tarnwell.example.com/documentation/documentation-tarnwell/\n\n"
        "xdg-open ended with status 3: no viewer here");
}

// A viewer kept in the foreground that showed the page for a while, then ended in an error, brings
// no alert that the page could not be opened.
TEST_F(QuickDesktopOpener, AViewerThatEndsInAnErrorAfterItsStartTimeBringsNoAlert)
{
    StandInOpener opener("sleep 1\necho 'the viewer failed' >&2\nexit 3");
    window->menuActions()->helpAction()->trigger();
    ASSERT_TRUE(openerRunning());
    ASSERT_TRUE(QTest::qWaitFor([] { return !openerRunning(); }, 10000));
    EXPECT_TRUE(dialogs.alerts.empty());
}

} // namespace
