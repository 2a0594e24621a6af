#include "platform/dialogs/WarningBox.h"

#include <QLabel>
#include <QMessageBox>
#include <memory>

namespace {

QMessageBox* warningBox(QWidget* parent, const QString& message, const QString& informativeText)
{
    auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    if (!informativeText.isEmpty()) {
        box->setInformativeText(informativeText);
        // The box gives its informative text no format of its own.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    return box;
}

} // namespace

void WarningBox::openSheet(
    QWidget* window, const QString& message, const QString& informativeText, std::function<void()> dismissed)
{
    QMessageBox* box = warningBox(window, message, informativeText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) {
        if (dismissed)
            dismissed();
    });
    box->open();
}

void WarningBox::run(QWidget* parent, const QString& message, const QString& informativeText)
{
    std::unique_ptr<QMessageBox> box(warningBox(parent, message, informativeText));
    box->exec();
}
