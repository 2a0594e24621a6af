#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

// The controls of a window that assistive technology cannot name. Every node of the window's
// accessibility tree that takes input or focus, shows progress or is a chart, needs a name; hidden
// ones too (a tab not shown, a chart not yet revealed), since they are named before they appear.
// A table's cells that take focus need one of their own (a check box or an empty text shows none);
// other items of a table or list are named by their data and their headers, and a combo box's
// pop-up list by its combo box. Widgets that take focus without a place in the tree (an open cell
// editor) are asked too. Each unnamed one is given as its class, object name and role, a cell as
// its row and column.
inline QString controlText(const QObject* object, QAccessible::Role role)
{
    return QStringLiteral("%1 '%2' (role %3)")
        .arg(QString::fromLatin1(object ? object->metaObject()->className() : "item"),
            object ? object->objectName() : QString())
        .arg(static_cast<int>(role), 0, 16);
}

inline QString controlText(QAccessibleInterface* node)
{
    if (QAccessibleTableCellInterface* cell = node->tableCellInterface())
        return QStringLiteral("cell at row %1, column %2").arg(cell->rowIndex()).arg(cell->columnIndex());
    return controlText(node->object(), node->role());
}

inline void collectUnnamedControls(QAccessibleInterface* node, QStringList& unnamed, int depth = 0)
{
    if (!node || !node->isValid() || depth > 60)
        return;
    static const QList<QAccessible::Role> interactive { QAccessible::PushButton, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::EditableText, QAccessible::ComboBox, QAccessible::Slider,
        QAccessible::SpinBox, QAccessible::ButtonMenu, QAccessible::ButtonDropDown, QAccessible::Table,
        QAccessible::List, QAccessible::Tree, QAccessible::PageTab, QAccessible::Chart, QAccessible::Link,
        QAccessible::HotkeyField, QAccessible::Dial, QAccessible::ProgressBar };
    static const QList<QAccessible::Role> items { QAccessible::ListItem, QAccessible::TreeItem,
        QAccessible::Row, QAccessible::Column, QAccessible::ColumnHeader, QAccessible::RowHeader };
    const QAccessible::Role role = node->role();
    const bool takesInput = interactive.contains(role) || (node->state().focusable && !items.contains(role));
    if (takesInput && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << controlText(node);
    if (role == QAccessible::ComboBox)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamedControls(node->child(i), unnamed, depth + 1);
}

inline QStringList unnamedControls(QWidget* window)
{
    QStringList unnamed;
    collectUnnamedControls(QAccessible::queryAccessibleInterface(window), unnamed);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        if (node && node->role() == QAccessible::EditableText && node->text(QAccessible::Name).trimmed().isEmpty()
            && !unnamed.contains(controlText(widget, node->role())))
            unnamed << controlText(widget, node->role());
    }
    return unnamed;
}
