#include "shell/MnemonicMenu.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QStyleOptionMenuItem>

MnemonicMenu::MnemonicMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
}

void MnemonicMenu::setMarkedText(const QString& title, const QString& marked)
{
    m_marked.insert(title, marked);
}

QString MnemonicMenu::markedText(const QAction* item) const
{
    return m_marked.value(item->text(), item->text());
}

void MnemonicMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // The text is the title, then a tab and the shortcut.
    const QString title = action->text();
    if (m_marked.contains(title) && option->text.startsWith(title))
        option->text = m_marked.value(title) + option->text.mid(title.size());
}

void MnemonicMenu::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::AltModifier && modifiers != Qt::ShiftModifier) {
        QMenu::keyPressEvent(event);
        return;
    }
    QList<QAction*> matching;
    for (QAction* item : actions()) {
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled())
            continue;
        const QKeySequence letter = QKeySequence::mnemonic(markedText(item));
        if (!letter.isEmpty() && letter[0].key() == event->key())
            matching << item;
    }
    if (matching.isEmpty()) {
        QMenu::keyPressEvent(event);
        return;
    }
    if (matching.size() > 1) {
        // Two items with one letter: the letter steps from one to the next, as in any menu.
        const qsizetype at = matching.indexOf(activeAction());
        setActiveAction(matching.at((at + 1) % matching.size()));
        return;
    }
    // One item: chosen as Return would choose it, which also closes the menus above.
    setActiveAction(matching.front());
    QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QMenu::keyPressEvent(&choose);
}
