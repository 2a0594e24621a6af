/*
 * Keeps an integer clamped to a range and steps it from two arrow buttons. Clicks go through
 * step(), which clamps, refreshes which arrows are enabled and emits clicked. setValue and
 * setRange clamp and refresh without emitting. updateButtons runs after every value change and on
 * enable changes, so an arrow is disabled at its end of the range or while the stepper is
 * disabled.
 */
#include "modes/Stepper.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

Stepper::Stepper(QWidget* parent)
    : QWidget(parent)
    , up_(new QToolButton(this))
    , down_(new QToolButton(this))
{
    // The modes' panels set white text on a dark ground; the arrows keep the application's own
    // button colours, enabled and disabled, so that they show and show their state.
    const QPalette application = QApplication::palette();
    QPalette arrows = up_->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (const QPalette::ColorRole role :
            { QPalette::Button, QPalette::ButtonText, QPalette::Light, QPalette::Midlight, QPalette::Mid,
                QPalette::Dark, QPalette::Shadow, QPalette::Window, QPalette::WindowText })
            arrows.setColor(group, role, application.color(group, role));
    }
    for (QToolButton* button : { up_, down_ }) {
        button->setPalette(arrows);
        // While an arrow is held, it repeats clicked, and each repeat is one step and one emitted
        // clicked.
        button->setAutoRepeat(true);
        // The keyboard focus stays wherever it was when an arrow is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(18);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(tr("Increment"));
    down_->setAccessibleName(tr("Decrement"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, &Stepper::stepUp);
    connect(down_, &QToolButton::clicked, this, &Stepper::stepDown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateButtons();
}

void Stepper::setValue(int value)
{
    value_ = std::clamp(value, minimum_, maximum_);
    updateButtons();
}

void Stepper::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    // For example, setRange(10, 5) gives 10..10, and setValue then clamps the value to 10.
    maximum_ = std::max(minimum, maximum);
    setValue(value_);
}

void Stepper::setSingleStep(int step)
{
    singleStep_ = std::max(1, step);
}

void Stepper::stepUp()
{
    step(singleStep_);
}

void Stepper::stepDown()
{
    step(-static_cast<long long>(singleStep_));
}

void Stepper::step(long long delta)
{
    // In 64 bits, so that a step past either end of the int range cannot wrap.
    const long long stepped = std::clamp<long long>(value_ + delta, minimum_, maximum_);
    value_ = static_cast<int>(stepped);
    updateButtons();
    // This emits even when the clamp left the value unchanged, as stepUp does at the maximum when
    // called in code.
    emit clicked(value_);
}

void Stepper::updateButtons()
{
    // For example, with range 0..100 and value 100, only the down arrow is enabled.
    up_->setEnabled(isEnabled() && value_ < maximum_);
    down_->setEnabled(isEnabled() && value_ > minimum_);
}

void Stepper::changeEvent(QEvent* event)
{
    // Both arrows' state depends on isEnabled(), which just changed.
    if (event->type() == QEvent::EnabledChange)
        updateButtons();
    QWidget::changeEvent(event);
}

QSize Stepper::sizeHint() const
{
    // The width matches the buttons' fixed 18; the two expanding buttons share the height.
    return { 18, 26 };
}

void Stepper::setLabel(const QString& label)
{
    // These names replace the constructor's "Increment" and "Decrement".
    up_->setAccessibleName(label + tr(" up"));
    down_->setAccessibleName(label + tr(" down"));
}
