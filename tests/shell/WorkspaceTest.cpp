#include "shell/Workspace.h"

#include "ShellFixture.h"
#include "shell/MenuActions.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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

class DesktopOpener : public Shell {
protected:
    void SetUp() override
    {
        ParentViewController::Services s = services();
        s.workspace = &Workspace::system();
        parent = new ParentViewController(s);
        window = std::make_unique<WindowController>(*parent->menuActions());
        parent->attachTo(*window);
        parent->setDemoMode(true);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return parent->windowController() != nullptr; }, 5000));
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

} // namespace
