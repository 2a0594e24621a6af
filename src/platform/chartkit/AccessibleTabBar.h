#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTabBar;

namespace chartkit {

// What assistive technology is told of a tab bar (the program's tab bars choose among charts, and
// this is installed with them, for every tab bar): a page tab list whose tabs are named by their
// titles, the current one selected, and focused only while the bar itself has the keyboard focus.
// The toolkit's own tabs say "focused" of the current tab of every bar, wherever the focus is, so
// that each shown chart claimed it. The bar's scroll buttons follow its tabs, as the toolkit has
// them.
class AccessibleTabBar : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* bar);
    ~AccessibleTabBar() override;

    QTabBar* tabBar() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    // The name is the bar's accessible name, else the current tab's title.
    QString text(QAccessible::Text t) const override;

    // Makes QAccessible use this class for every tab bar (once per process).
    static void install();

private:
    QList<QWidget*> scrollButtons() const;

    mutable QHash<int, QAccessible::Id> m_tabs;
};

} // namespace chartkit
