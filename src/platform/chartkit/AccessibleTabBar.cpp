/*
 * Gives every QTabBar its own accessible tree. The bar reports its tabs followed by its direct
 * scroll buttons as children, and creates one AccessibleTab per index the first time that index is
 * asked for. Each tab is registered with QAccessible and its id kept in m_tabs, so later lookups
 * return the same interface, and the bar's destructor deletes them. A tab holds only a QPointer to
 * its bar and its index, reads its title, tooltip, state and geometry from the bar on every query,
 * and turns invalid once the bar is gone or its index runs past the count.
 */
#include "platform/chartkit/AccessibleTabBar.h"

#include <QPointer>
#include <QTabBar>
#include <QToolButton>
#include <QWindow>

namespace chartkit {

namespace {

// A title as heard: a lone '&' marks the mnemonic and is not spoken, "&&" is one '&'.
QString withoutMnemonic(const QString& title)
{
    QString heard;
    for (qsizetype i = 0; i < title.size(); ++i) {
        // Each '&' is skipped and the character after it kept, so "Save && &Quit" becomes "Save &
        // Quit"; a lone '&' at the end stops the loop.
        if (title[i] == QLatin1Char('&') && ++i == title.size())
            break;
        heard += title[i];
    }
    return heard;
}

class AccessibleTab final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleTab(QTabBar* bar, int index)
        : m_bar(bar)
        , m_index(index)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // The QPointer turns null when the bar is destroyed, and an index beyond a shrunken bar's
    // count is invalid too.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    int index() const { return m_index; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* bar = parent();
        return bar ? bar->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // The bar's own interface, which also gives the tab its window.
        return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString given = m_bar->accessibleTabName(m_index);
            // A name set with setAccessibleTabName wins; otherwise the title is used, without its
            // mnemonic mark.
            return given.isEmpty() ? withoutMnemonic(m_bar->tabText(m_index)) : given;
        }
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        case QAccessible::Help:
            return m_bar->tabWhatsThis(m_index);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect is in the bar's coordinates, and accessibility wants screen coordinates, so the
        // corner is mapped and the size kept.
        return QRect(m_bar->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = m_bar->focusPolicy() != Qt::NoFocus;
        s.selectable = true;
        s.selected = m_index == m_bar->currentIndex();
        s.focused = s.selected && m_bar->hasFocus();
        s.disabled = !m_bar->isEnabled() || !m_bar->isTabEnabled(m_index);
        s.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
        // Offscreen when the tab is scrolled out of the bar's visible area.
        s.offscreen = !m_bar->rect().intersects(m_bar->tabRect(m_index));
        return s;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        // A disabled or vanished tab ignores the press; any other tab becomes current, as a click
        // would make it.
        if (name == pressAction() && isValid() && m_bar->isTabEnabled(m_index))
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

QAccessibleInterface* tabBarFactory(const QString&, QObject* object)
{
    if (auto* bar = qobject_cast<QTabBar*>(object))
        return new AccessibleTabBar(bar);
    return nullptr;
}

} // namespace

AccessibleTabBar::AccessibleTabBar(QTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

AccessibleTabBar::~AccessibleTabBar()
{
    // The tabs registered in child() live in QAccessible's registry, so they are deleted here by
    // id together with the bar's interface.
    for (const QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

QTabBar* AccessibleTabBar::tabBar() const
{
    return static_cast<QTabBar*>(widget());
}

QList<QWidget*> AccessibleTabBar::scrollButtons() const
{
    QList<QWidget*> buttons;
    for (QToolButton* button : tabBar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        buttons << button;
    return buttons;
}

int AccessibleTabBar::childCount() const
{
    return tabBar()->count() + static_cast<int>(scrollButtons().size());
}

QAccessibleInterface* AccessibleTabBar::child(int index) const
{
    if (index < 0)
        return nullptr;
    // With 3 tabs and 2 scroll buttons, indexes 0 to 2 are tabs, 3 and 4 are buttons, and 5 gives
    // null.
    if (index < tabBar()->count()) {
        // Reuses the tab registered earlier for this index, so a client gets the same object for
        // the same tab every time.
        if (const auto known = m_tabs.constFind(index); known != m_tabs.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* tab = new AccessibleTab(tabBar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    const QList<QWidget*> buttons = scrollButtons();
    const qsizetype button = index - tabBar()->count();
    return button < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[button]) : nullptr;
}

int AccessibleTabBar::indexOfChild(const QAccessibleInterface* child) const
{
    if (const auto* tab = dynamic_cast<const AccessibleTab*>(child))
        return child->parent() == this && tab->isValid() ? tab->index() : -1;
    // Otherwise the child's widget is looked up among the scroll buttons; a null child or any
    // other widget gives -1.
    const qsizetype button = child ? scrollButtons().indexOf(qobject_cast<QWidget*>(child->object())) : -1;
    return button < 0 ? -1 : tabBar()->count() + static_cast<int>(button);
}

QAccessibleInterface* AccessibleTabBar::focusChild() const
{
    // While the bar has focus, the current tab is the focus child; otherwise the base class
    // decides.
    if (tabBar()->hasFocus() && tabBar()->currentIndex() >= 0)
        return child(tabBar()->currentIndex());
    return QAccessibleWidget::focusChild();
}

QString AccessibleTabBar::text(QAccessible::Text t) const
{
    const QString given = QAccessibleWidget::text(t);
    // Only an empty Name falls back to the current tab; a bar with no current tab (index -1) keeps
    // the empty name.
    if (t != QAccessible::Name || !given.isEmpty() || tabBar()->currentIndex() < 0)
        return given;
    // The current tab's own name, so that the bar and the tab never say different things.
    return child(tabBar()->currentIndex())->text(QAccessible::Name);
}

void AccessibleTabBar::install()
{
    static const bool installed = (QAccessible::installFactory(tabBarFactory), true);
    Q_UNUSED(installed);
}

} // namespace chartkit
