#include "shell/ShellDialogs.h"

#include <QAbstractButton>
#include <QApplication>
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
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        message = box->text();
        informative = box->informativeText();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == informative)
                informativeFormat = label->textFormat();
        }
        box->button(QMessageBox::Ok)->click();
    });
    const QString typed = QStringLiteral("IDs:\r\n\n3 (<b>870.5</b> MHz)");
    ShellDialogs::system().runWarningAlert(&window, QStringLiteral("Invalid Monitored Frequencies"), typed);
    EXPECT_EQ(message, QStringLiteral("Invalid Monitored Frequencies"));
    EXPECT_EQ(informative, typed);
    EXPECT_EQ(informativeFormat, Qt::PlainText);
}

} // namespace
