#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/FileSheet.h"
#include "platform/dialogs/WarningBox.h"
#include "support/DeviceTestSupport.h"
#include "support/WidgetLookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace {

// The sheet on a window: window-modal, markup shown literally, one "OK", gone after OK with
// `dismissed` run exactly once.
TEST(WarningBox, SheetShowsPlainTextAndReportsItsDismissalOnce)
{
    QWidget window;
    window.show();
    const QString typed = QStringLiteral("<b>x</b>");
    int dismissed = 0;
    WarningBox::openSheet(&window, typed, QStringLiteral("file ") + typed, [&] { ++dismissed; });

    QPointer<QMessageBox> box = shownDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->text(), typed);
    EXPECT_EQ(box->informativeText(), QStringLiteral("file ") + typed);
    EXPECT_EQ(plainLabelsHolding(box, typed), (std::vector<bool> { true, true }));
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(dismissed, 0);

    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 5000));
    EXPECT_EQ(dismissed, 1);
}

TEST(WarningBox, SheetWithoutInformativeTextShowsOnlyTheMessage)
{
    WarningBox::openSheet(nullptr, QStringLiteral("Message"), QString());
    QMessageBox* box = shownDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Message"));
    EXPECT_TRUE(box->informativeText().isEmpty());
    box->button(QMessageBox::Ok)->click();
}

// Cancel reports no path; a chosen file reports its path; each once.
TEST(FileSheet, ReportsTheChosenPathOrNothingOnCancel)
{
    QWidget window;
    window.show();
    for (const bool accept : { false, true }) {
        std::vector<std::optional<QString>> reported;
        QFileDialog* panel = FileSheet::make(&window, QStringLiteral("Save"), QFileDialog::AcceptSave,
            QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
        EXPECT_EQ(panel->fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(panel->defaultSuffix(), QStringLiteral("csv"));
        QPointer<QFileDialog> alive = panel;
        FileSheet::open(panel, [&](std::optional<QString> path) { reported.push_back(path); });
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        if (accept) {
            panel->selectFile(QStringLiteral("/tmp/chosen.csv"));
            static_cast<QDialog*>(panel)->done(QDialog::Accepted);
        } else {
            panel->reject();
        }
        ASSERT_EQ(reported.size(), 1u);
        if (accept)
            EXPECT_EQ(reported[0], QStringLiteral("/tmp/chosen.csv"));
        else
            EXPECT_EQ(reported[0], std::nullopt);
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
    }
}

// A chooser starts in the user's documents folder (home without one), never in the working
// directory; after a choice, in the chosen file's folder, as long as that folder exists.
TEST(FileSheet, StartsInTheDocumentsFolderThenWhereTheLastFileWasChosen)
{
    QTemporaryDir workingDirectory;
    QTemporaryDir chosenFolder;
    ASSERT_TRUE(workingDirectory.isValid() && chosenFolder.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingDirectory.path()));
    auto startOfNextPanel = [] {
        QFileDialog* panel = FileSheet::make(
            nullptr, QStringLiteral("Open"), QFileDialog::AcceptOpen, QStringLiteral("CSV files (*.csv)"));
        const QString folder = QFileInfo(panel->directory().absolutePath()).canonicalFilePath();
        delete panel;
        return folder;
    };
    auto choose = [](const QString& path, bool accept) {
        QFileDialog* panel = FileSheet::make(nullptr, QStringLiteral("Save"), QFileDialog::AcceptSave,
            QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
        FileSheet::open(panel, [](std::optional<QString>) {});
        panel->selectFile(path);
        static_cast<QDialog*>(panel)->done(accept ? QDialog::Accepted : QDialog::Rejected);
    };
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString expected
        = QFileInfo(QFileInfo(documents).isDir() ? documents : QDir::homePath()).canonicalFilePath();
    const QString canonicalChosen = QFileInfo(chosenFolder.path()).canonicalFilePath();
    // The last folder is remembered for the whole process: a folder chosen by an earlier test in
    // this binary is taken away first, so the test starts as the program does.
    {
        QTemporaryDir earlier;
        choose(earlier.filePath(QStringLiteral("earlier.csv")), true);
    }

    EXPECT_EQ(startOfNextPanel(), expected);
    EXPECT_NE(startOfNextPanel(), QFileInfo(workingDirectory.path()).canonicalFilePath());
    choose(chosenFolder.filePath(QStringLiteral("cancelled.csv")), false);
    EXPECT_EQ(startOfNextPanel(), expected);
    choose(chosenFolder.filePath(QStringLiteral("kept.csv")), true);
    EXPECT_EQ(startOfNextPanel(), canonicalChosen);
    chosenFolder.remove();
    EXPECT_EQ(startOfNextPanel(), expected);
    ASSERT_TRUE(QDir::setCurrent(previous));
}

TEST(FileSheet, AnOpenSheetChoosesAnExistingFile)
{
    QFileDialog* panel = FileSheet::make(
        nullptr, QStringLiteral("Open"), QFileDialog::AcceptOpen, QStringLiteral("CSV files (*.csv)"));
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(panel->defaultSuffix().isEmpty());
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    delete panel;
}

TEST(Dialogs, TheModalAlertShowsItsTextsAsPlainTextAndReturnsOnOk)
{
    QWidget window;
    window.show();
    QString message;
    QString informative;
    std::vector<bool> plain;
    const QString typed = QStringLiteral("IDs:\r\n\n3 (<b>870.5</b> MHz)");
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        message = box->text();
        informative = box->informativeText();
        plain = plainLabelsHolding(box, QStringLiteral("<b>870.5</b>"));
        box->button(QMessageBox::Ok)->click();
    });
    Dialogs::system().runWarningAlert(&window, QStringLiteral("Invalid Monitored Frequencies"), typed);
    EXPECT_EQ(message, QStringLiteral("Invalid Monitored Frequencies"));
    EXPECT_EQ(informative, typed);
    EXPECT_EQ(plain, std::vector<bool> { true });
}

// The choosers are the program's file sheets, which start in the documents folder or the last
// folder used, never in the working directory, and offer only files of their kind.
TEST(Dialogs, FileChoosersAreTheProgramsFileSheets)
{
    QWidget window;
    window.show();
    const Dialogs::FileChoice profiles { QStringLiteral("Open"), QStringLiteral("profile"), QStringLiteral("Profiles") };
    for (const bool save : { false, true }) {
        auto done = [](std::optional<QString>) {};
        if (save)
            Dialogs::system().chooseFileToSave(&window, profiles, done);
        else
            Dialogs::system().chooseFileToOpen(&window, profiles, done);
        auto* panel = window.findChild<QFileDialog*>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->windowTitle(), QStringLiteral("Open"));
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        EXPECT_EQ(panel->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(panel->directory().absolutePath(), QDir(FileSheet::startFolder()).absolutePath());
        EXPECT_EQ(panel->nameFilters(), QStringList { QStringLiteral("Profiles (*.profile)") });
        delete panel;
    }
}

// The answer the user gives a save chooser for the name typed (or picked in its list): the name
// written ends in the chooser's suffix, and the question whether to replace a file names that file.
class SaveChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.show();
    }

    // Opens a ".pdf" save chooser in `dir`; `answer` runs with it shown.
    void open(const std::function<void(QFileDialog*)>& answer)
    {
        const Dialogs::FileChoice pdf { QStringLiteral("Save Report"), QStringLiteral("pdf"), QStringLiteral("PDF files") };
        Dialogs::system().chooseFileToSave(&window, pdf, [this](std::optional<QString> path) {
            answers.push_back(path);
        });
        QFileDialog* panel = window.findChild<QFileDialog*>();
        ASSERT_NE(panel, nullptr);
        panel->setDirectory(dir.path());
        answer(panel);
    }

    static void type(QFileDialog* panel, const QString& name)
    {
        auto* edit = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
    }

    void touch(const QString& name)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Presses Save and answers the question that follows, if any, with `button`; returns the
    // question's text (empty when none was asked).
    QString save(QFileDialog* panel, QMessageBox::StandardButton button = QMessageBox::Yes)
    {
        QString question;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(button)->click();
            }
        });
        QMetaObject::invokeMethod(panel, "accept");
        QApplication::processEvents();
        return question;
    }

    bool closed() const
    {
        return waitUntil([&] { return window.findChild<QFileDialog*>() == nullptr; }, 5000);
    }

    QTemporaryDir dir;
    QWidget window;
    std::vector<std::optional<QString>> answers;
};

TEST_F(SaveChooser, TheNameWrittenEndsInTheSuffix)
{
    const std::pair<const char*, const char*> cases[] = {
        { "report", "report.pdf" },
        { "report.pdf", "report.pdf" },
        { "report.PDF", "report.PDF" },
        { "x.txt", "x.txt.pdf" },
        { "archive.tar", "archive.tar.pdf" },
    };
    for (const auto& [typed, written] : cases) {
        answers.clear();
        const QString name = QString::fromLatin1(typed);
        open([&](QFileDialog* panel) {
            type(panel, name);
            EXPECT_EQ(save(panel), QString()) << name.toStdString();
        });
        ASSERT_TRUE(closed()) << typed;
        EXPECT_EQ(answers, (std::vector<std::optional<QString>> { dir.filePath(QString::fromLatin1(written)) }))
            << typed;
    }
}

// "x.txt" replaces "x.txt.pdf" only after the question names it; No keeps the chooser open.
TEST_F(SaveChooser, TheReplaceQuestionNamesTheFileWritten)
{
    touch(QStringLiteral("x.txt"));
    touch(QStringLiteral("x.txt.pdf"));
    open([&](QFileDialog* panel) {
        type(panel, QStringLiteral("x.txt"));
        EXPECT_TRUE(save(panel, QMessageBox::No).startsWith(QStringLiteral("x.txt.pdf already exists.")));
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(save(panel).startsWith(QStringLiteral("x.txt.pdf already exists.")));
    });
    ASSERT_TRUE(closed());
    EXPECT_EQ(answers, (std::vector<std::optional<QString>> { dir.filePath(QStringLiteral("x.txt.pdf")) }));
}

// A file picked in the list is no exception: picking "x.txt" writes "x.txt.pdf".
TEST_F(SaveChooser, AFilePickedInTheListGetsTheSuffixToo)
{
    touch(QStringLiteral("x.txt"));
    open([&](QFileDialog* panel) {
        panel->setNameFilter(QStringLiteral("All (*)"));
        panel->selectFile(dir.filePath(QStringLiteral("x.txt")));
        EXPECT_EQ(save(panel), QString());
    });
    ASSERT_TRUE(closed());
    EXPECT_EQ(answers, (std::vector<std::optional<QString>> { dir.filePath(QStringLiteral("x.txt.pdf")) }));
}

// Set, the switch makes every alert two lines on standard error and carries on as if OK were
// pressed; no box is shown (nobody could press it).
TEST(Dialogs, TheStandardErrorSwitchCoversEveryAlert)
{
    qputenv(Dialogs::alertsOnStandardErrorVariable, "1");
    QWidget window;
    window.show();
    int dismissed = 0;
    testing::internal::CaptureStderr();
    Dialogs::system().runWarningAlert(&window, QStringLiteral("INTERNAL ERROR"), QStringLiteral("alert text"));
    Dialogs::system().showWarningSheet(
        &window, QStringLiteral("No Frequencies to Monitor"), QString(), [&] { ++dismissed; });
    Dialogs::system().showInformationSheet(
        &window, QStringLiteral("Information"), QStringLiteral("sheet text"), [&] { ++dismissed; });
    EXPECT_EQ(dismissed, 0) << "a sheet's caller returns before its dismissal runs";
    EXPECT_TRUE(waitUntil([&] { return dismissed == 2; }, 5000));
    const std::string printed = testing::internal::GetCapturedStderr();
    qunsetenv(Dialogs::alertsOnStandardErrorVariable);
    EXPECT_EQ(printed, "INTERNAL ERROR\nalert text\nNo Frequencies to Monitor\n\nInformation\nsheet text\n");
    EXPECT_EQ(shownDialog<QMessageBox>(), nullptr);
}

// The switch is on for any value but empty and "0": "0" turns it off, as a user writes a switch off.
TEST(Dialogs, TheStandardErrorSwitchIsOffWhenUnsetEmptyOrZero)
{
    const std::vector<std::pair<std::optional<QByteArray>, bool>> cases {
        { std::nullopt, false },
        { "", false },
        { "0", false },
        { "1", true },
        { "yes", true },
    };
    QWidget window;
    window.show();
    for (const auto& [value, printed] : cases) {
        SCOPED_TRACE(value ? value->toStdString() : "unset");
        if (value)
            qputenv(Dialogs::alertsOnStandardErrorVariable, *value);
        else
            qunsetenv(Dialogs::alertsOnStandardErrorVariable);
        testing::internal::CaptureStderr();
        Dialogs::system().showWarningSheet(&window, QStringLiteral("Missing Path"), QStringLiteral("Set one."));
        const std::string text = testing::internal::GetCapturedStderr();
        QPointer<QMessageBox> box = shownDialog<QMessageBox>();
        if (printed)
            EXPECT_EQ(text, "Missing Path\nSet one.\n");
        else
            EXPECT_EQ(text.find("Missing Path"), std::string::npos) << text; // the platform may warn there
        EXPECT_EQ(box != nullptr, !printed);
        if (box) {
            box->button(QMessageBox::Ok)->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull() || !box->isVisible(); }, 5000));
        }
    }
    qunsetenv(Dialogs::alertsOnStandardErrorVariable);
}

// A title bar shows the title beside the window's icon and buttons, in a font that is often
// bolder and larger than the window's own: the alert leaves room for all of it.
TEST(Dialogs, AlertsAreWideEnoughForTheirTitles)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const QFontMetrics metrics(titleFont);
    const int iconAndButtons = 4 * metrics.height() * 3 / 2;
    QWidget window;
    window.show();
    const QString titles[] = {
        QStringLiteral("No Frequencies to Monitor"),
        QStringLiteral("INTERNAL ERROR"),
        QStringLiteral("ERROR"),
        QStringLiteral("Invalid Monitored Frequencies"),
        QStringLiteral("RBW is too large for span"),
    };
    for (const QString& title : titles) {
        Dialogs::system().showWarningSheet(&window, title, QStringLiteral("OK."));
        QPointer<QMessageBox> box = shownDialog<QMessageBox>();
        ASSERT_NE(box, nullptr);
        const int room = box->frameGeometry().width() - iconAndButtons;
        EXPECT_EQ(metrics.elidedText(box->windowTitle(), Qt::ElideMiddle, room), title)
            << title.toStdString() << " in " << box->width() << " px";
        box->button(QMessageBox::Ok)->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 5000));
    }
}

} // namespace

// Sheets and alerts answer the keyboard: Return presses their default button, OK, and Escape
// closes them as OK does; a sheet reports its dismissal once either way, and a modal alert returns.
TEST(WarningBox, ReturnAndEscapeCloseSheetsAndAlerts)
{
    QWidget window;
    window.show();
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape }) {
        SCOPED_TRACE(key);
        int dismissed = 0;
        WarningBox::openSheet(&window, QStringLiteral("Missing Path"), QStringLiteral("Please set a path for the log file."),
            [&] { ++dismissed; });
        QPointer<QMessageBox> sheet = shownDialog<QMessageBox>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(static_cast<QAbstractButton*>(sheet->defaultButton()), sheet->button(QMessageBox::Ok));
        QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet.data(), key);
        EXPECT_EQ(dismissed, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 5000));

        // The key is pressed once the alert runs; should it not close the alert, the guard does,
        // so that the test ends either way.
        bool closedByKey = true;
        QTimer::singleShot(0, [&] {
            if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::keyClick(alert->focusWidget() ? alert->focusWidget() : alert, key);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                closedByKey = false;
                alert->done(0);
            }
        });
        guard.start(5000);
        WarningBox::run(&window, QStringLiteral("Invalid Monitored Bands"), QStringLiteral("3 (100 - 200 MHz)"));
        EXPECT_TRUE(closedByKey);
    }
}

// A file sheet too: Escape cancels it, and Return in its name field chooses the file named there.
TEST(FileSheet, EscapeCancelsAndReturnChoosesTheFileNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("trace.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget window;
    window.show();
    for (const bool choose : { false, true }) {
        SCOPED_TRACE(choose);
        std::vector<std::optional<QString>> reported;
        QFileDialog* panel = FileSheet::make(
            &window, QStringLiteral("Open"), QFileDialog::AcceptOpen, QStringLiteral("CSV files (*.csv)"));
        panel->setDirectory(dir.path());
        QPointer<QFileDialog> alive = panel;
        FileSheet::open(panel, [&](std::optional<QString> path) { reported.push_back(path); });
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        if (choose)
            name->setText(QStringLiteral("trace.csv"));
        QTest::keyClick(name, choose ? Qt::Key_Return : Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.empty(); }, 5000));
        EXPECT_EQ(reported, (std::vector<std::optional<QString>> { choose ? std::optional(file.fileName()) : std::nullopt }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
    }
}
