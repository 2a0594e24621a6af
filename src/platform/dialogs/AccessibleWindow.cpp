#include "platform/dialogs/AccessibleWindow.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Asked for each class of the object from its own upwards: "QWidget" is reached only when no
// class of the toolkit with a role of its own (a dialog, a main window) answered before.
QAccessibleInterface* windowFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

} // namespace

void AccessibleWindow::install()
{
    static const bool installed = (QAccessible::installFactory(windowFactory), true);
    Q_UNUSED(installed);
}
