#include "shell/SegmentedControl.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// One segment to assistive technology: a radio button of the group, on while its mode is shown.
// The toolkit tells a checkable button as a check box, of which any number could be on.
class AccessibleSegment final : public QAccessibleWidget {
public:
    explicit AccessibleSegment(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        const QString given = QAccessibleWidget::text(t);
        return t == QAccessible::Name && given.isEmpty() ? button()->text() : given;
    }

    QStringList actionNames() const override
    {
        return QStringList { pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The control is a named group, so that its buttons are heard as one choice.
QAccessibleInterface* segmentsFactory(const QString&, QObject* object)
{
    if (auto* control = qobject_cast<SegmentedControl*>(object))
        return new QAccessibleWidget(control, QAccessible::Grouping);
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (button && qobject_cast<SegmentedControl*>(button->parent()))
        return new AccessibleSegment(button);
    return nullptr;
}

} // namespace

SegmentedControl::SegmentedControl(const QStringList& labels, QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    static const bool factoryInstalled = (QAccessible::installFactory(segmentsFactory), true);
    Q_UNUSED(factoryInstalled);
    setAccessibleName(tr("Mode"));
    group_->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(labels[i]);
        button->setAccessibleName(labels[i]);
        // A tool button takes no Tab focus of its own on every style.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedControl::segmentClicked);
}

int SegmentedControl::segmentCount() const
{
    return static_cast<int>(group_->buttons().size());
}

int SegmentedControl::selectedSegment() const
{
    return group_->checkedId();
}

void SegmentedControl::setSelectedSegment(int segment)
{
    if (QAbstractButton* button = group_->button(segment))
        button->setChecked(true);
}

QAbstractButton* SegmentedControl::segment(int index) const
{
    return group_->button(index);
}
