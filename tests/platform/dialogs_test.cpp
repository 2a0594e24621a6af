#include "platform/dialogs/FileSheet.h"
#include "platform/dialogs/WarningBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

template <class Dialog> Dialog* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The texts of the box's labels that hold `text`, each with whether it is shown as plain text.
std::vector<bool> plainLabelsHolding(QMessageBox* box, const QString& text)
{
    std::vector<bool> plain;
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().contains(text))
            plain.push_back(label->textFormat() == Qt::PlainText);
    }
    return plain;
}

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

} // namespace
