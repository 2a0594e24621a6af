#include "shell/SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedControl::SegmentedControl(const QStringList& labels, QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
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
