/*
 * Checks that user-typed text containing markup reaches warning dialogs literally, shown once as a
 * blocking alert with the invalid-frequency text and once as a sheet. The blocking alert is
 * inspected and dismissed from a zero-delay timer that fires inside its event loop. The sheet
 * returns at once, so the test polls for it.
 */
#include "platform/dialogs/Dialogs.h"
#include "settings/MonitoredFrequency.h"
#include "monitoring/MonitoringAlerts.h"
#include "support/WidgetLookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Outside text in alerts (here an ID typed as "<b>x</b>") appears literally, not as markup.
TEST(AlertText, MarkupInOutsideTextIsShownLiterally)
{
    const QString typed = QStringLiteral("<b>x</b>");
    const QString text = MonitoringAlerts::invalidFrequencies(
        { MonitoredFrequency(true, typed, QStringLiteral("915"), QString()) }).informativeText;

    // One flag per label holding the typed text; it stays empty if the timer finds no box.
    std::vector<bool> shell;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = shownDialog<QMessageBox>();
        ASSERT_NE(box, nullptr);
        shell = plainLabelsHolding(box, typed);
        box->button(QMessageBox::Ok)->click();
    });
    Dialogs::system().runWarningAlert(nullptr, typed, text);
    EXPECT_EQ(shell, (std::vector<bool> { true, true })); // the message and the informative text

    Dialogs::system().showWarningSheet(nullptr, typed, QStringLiteral("file ") + typed, {});
    QMessageBox* sheet = nullptr;
    QElapsedTimer timer;
    timer.start();
    // Polls for up to five seconds, running 20 ms of events at a time.
    while (!(sheet = shownDialog<QMessageBox>()) && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(plainLabelsHolding(sheet, typed), (std::vector<bool> { true, true }));
    sheet->button(QMessageBox::Ok)->click();
}

} // namespace
