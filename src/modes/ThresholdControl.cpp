#include "modes/ThresholdControl.h"

#include "modes/Stepper.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/MHzText.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

ThresholdControl::ThresholdControl(const QString& name, std::int64_t minimum, std::int64_t maximum, QWidget* parent)
    : QWidget(parent)
    , minimum_(minimum)
    , maximum_(maximum)
{
    ASSERT_MAIN_THREAD();
    setObjectName(name + QStringLiteral("Control"));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(name + QStringLiteral("Slider"));
    slider_->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    stepper_ = new Stepper(this);
    stepper_->setObjectName(name + QStringLiteral("Stepper"));
    stepper_->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    field_ = new QLineEdit(this);
    field_->setObjectName(name + QStringLiteral("TextField"));
    field_->setFixedWidth(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(slider_, 1);
    row->addWidget(stepper_);
    row->addWidget(field_);

    connect(slider_, &QSlider::valueChanged, this, [this](int value) { emit valueChosen(value); });
    connect(stepper_, &Stepper::clicked, this, [this](int value) { emit valueChosen(value); });
    connect(field_, &QLineEdit::textEdited, this, &ThresholdControl::textEdited);
}

ThresholdControl* ThresholdControl::threshold(QWidget* parent)
{
    return new ThresholdControl(QStringLiteral("threshold"), kThresholdMinimum, kThresholdMaximum, parent);
}

std::optional<std::int64_t> ThresholdControl::valueFromText(
    const QString& text, std::int64_t minimum, std::int64_t maximum)
{
    const std::optional<double> value = MHzText::numberFromText(text);
    if (!value || !(*value >= static_cast<double>(minimum) && *value <= static_cast<double>(maximum)))
        return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(*value));
}

void ThresholdControl::showValue(std::int64_t value)
{
    ASSERT_MAIN_THREAD();
    {
        const QSignalBlocker blocker(slider_);
        slider_->setValue(static_cast<int>(value));
    }
    stepper_->setValue(static_cast<int>(value));
    field_->setText(QString::number(value));
}

void ThresholdControl::textEdited(const QString& text)
{
    ASSERT_MAIN_THREAD();
    if (const std::optional<std::int64_t> value = valueFromText(text))
        emit valueChosen(*value);
}
