#include "platform/dialogs/WarningBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <memory>

namespace {

// The width a box needs to show `title` whole in its title bar.
int widthForTitle(const QString& title)
{
    // Window managers draw titles bold, often larger than the text of the window; beside the
    // title sit an icon and up to three buttons, each about a title bar's height (two lines)
    // wide, and the bar's own margins: room for five such squares.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    const int titleBarButton = 2 * QFontMetrics(font).height();
    return QFontMetrics(font).horizontalAdvance(title) + 5 * titleBarButton;
}

} // namespace

QMessageBox* WarningBox::make(
    QWidget* parent, const QString& message, const QString& informativeText, Kind kind)
{
    const auto icon = kind == Kind::warning ? QMessageBox::Warning : QMessageBox::Information;
    auto* box = new QMessageBox(icon, message, message, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    // Return and Escape both answer OK, whichever control has the focus.
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    if (!informativeText.isEmpty()) {
        box->setInformativeText(informativeText);
        // The box gives its informative text no format of its own.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    // The box sizes itself to its texts each time it is shown and ignores a minimum width of its
    // own; a spacer across its layout is one it keeps.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(widthForTitle(message), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

void WarningBox::openSheet(QWidget* window, const QString& message, const QString& informativeText,
    std::function<void()> dismissed, Kind kind)
{
    QMessageBox* box = make(window, message, informativeText, kind);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) {
        if (dismissed)
            dismissed();
    });
    box->open();
}

void WarningBox::run(QWidget* parent, const QString& message, const QString& informativeText)
{
    std::unique_ptr<QMessageBox> box(make(parent, message, informativeText));
    box->exec();
}
