/*
 * Checks two ways the shell's dialogs are presented: a warning alert must show both of its texts
 * as plain text, and the open and save file choosers must open as window-modal sheets in the file
 * sheets' start folder with one name filter. Each test shows a real window to parent the dialog,
 * then inspects the dialog Qt creates.
 */
#include "shell/ShellDialogs.h"

#include "platform/dialogs/FileSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ShellDialogs, TheWarningAlertShowsItsTextsAsPlainText)
{
    QWidget window;
    window.show();
    QString message;
    QString informative;
    Qt::TextFormat informativeFormat = Qt::AutoText;
    // The alert blocks inside its own modal loop, so this zero-delay timer fires only once that
    // loop runs; it reads the box and then dismisses it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        message = box->text();
        informative = box->informativeText();
        // If no label matches the informative text, the format stays AutoText and the last
        // expectation fails.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == informative)
                informativeFormat = label->textFormat();
        }
        // Clicking Ok ends the modal loop, so runWarningAlert returns and the expectations can
        // run.
        box->button(QMessageBox::Ok)->click();
    });
    // Line breaks and tag-like markup would change under rich-text rendering, so the text must
    // come back unchanged.
    const QString typed = QStringLiteral("IDs:\r\n\n3 (<b>870.5</b> MHz)");
    ShellDialogs::system().runWarningAlert(&window, QStringLiteral("Invalid Monitored Frequencies"), typed);
    EXPECT_EQ(message, QStringLiteral("Invalid Monitored Frequencies"));
    EXPECT_EQ(informative, typed);
    EXPECT_EQ(informativeFormat, Qt::PlainText);
}

// The profile and PDF choosers are the program's file sheets, which start in the documents folder
// or the last folder used, never in the working directory.
TEST(ShellDialogs, FileChoosersStartWhereTheProgramsFileSheetsStart)
{
    QWidget window;
    window.show();
    for (const bool save : { false, true }) {
        auto done = [](std::optional<QString>) {};
        if (save)
            ShellDialogs::system().chooseFileToSave(&window, QStringLiteral("profile"), done);
        else
            ShellDialogs::system().chooseFileToOpen(&window, QStringLiteral("profile"), done);
        // The chooser is found as a child of the window, so the call must return with the dialog
        // still open rather than blocking.
        auto* panel = window.findChild<QFileDialog*>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        EXPECT_EQ(panel->directory().absolutePath(), QDir(FileSheet::startFolder()).absolutePath());
        EXPECT_EQ(panel->nameFilters(), QStringList { QStringLiteral("PROFILE (*.profile)") });
        // Deleting the panel lets the next pass find the save chooser instead of the open chooser.
        delete panel;
    }
}

} // namespace
