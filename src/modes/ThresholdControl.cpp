#include "modes/ThresholdControl.h"

#include "modes/Stepper.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/MHzText.h"
#include "settings/UserDefaultsManager.h"

#include <QFocusEvent>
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
    connect(field_, &QLineEdit::editingFinished, this, &ThresholdControl::editingEnded);
    // Qt reports a focus loss as the end of editing only after a change; the field must agree with
    // the value whenever the user leaves it.
    field_->installEventFilter(this);
}

ThresholdControl* ThresholdControl::threshold(QWidget* parent)
{
    auto* control = new ThresholdControl(QStringLiteral("threshold"), UserDefaultsManager::minimumThreshold,
        UserDefaultsManager::maximumThreshold, parent);
    control->setLabel(tr("Threshold (dBm)"));
    return control;
}

std::optional<std::int64_t> ThresholdControl::valueFromText(
    const QString& text, std::int64_t minimum, std::int64_t maximum)
{
    // A minus sign pasted from a document is meant as one.
    QString typed = text;
    typed.replace(QChar(0x2212), QLatin1Char('-'));
    const std::optional<double> value = MHzText::numberFromText(typed);
    if (!value || !(*value >= static_cast<double>(minimum) && *value <= static_cast<double>(maximum)))
        return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(*value));
}

void ThresholdControl::showValue(std::int64_t value)
{
    ASSERT_MAIN_THREAD();
    shown_ = value;
    {
        const QSignalBlocker blocker(slider_);
        slider_->setValue(static_cast<int>(value));
    }
    stepper_->setValue(static_cast<int>(value));
    // The keystroke that chose the value keeps its text ("-50." on the way to "-50.9").
    if (typing_)
        return;
    field_->setText(QString::number(value));
    setMarked(false);
}

void ThresholdControl::textEdited(const QString& text)
{
    ASSERT_MAIN_THREAD();
    const std::optional<std::int64_t> value = valueFromText(text);
    setMarked(!value);
    if (!value)
        return;
    typing_ = true;
    emit valueChosen(*value);
    typing_ = false;
}

void ThresholdControl::editingEnded()
{
    ASSERT_MAIN_THREAD();
    if (field_->text() != QString::number(shown_))
        field_->setText(QString::number(shown_));
    setMarked(false);
}

bool ThresholdControl::eventFilter(QObject* watched, QEvent* event)
{
    // A context menu taking the focus does not end the editing: its Paste goes into the field.
    if (watched == field_ && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        editingEnded();
    return QWidget::eventFilter(watched, event);
}

void ThresholdControl::setMarked(bool marked)
{
    if (marked == marked_)
        return;
    marked_ = marked;
    markField(field_, marked);
}

void ThresholdControl::markField(QLineEdit* field, bool marked, const QString& why)
{
    // A light red ground and dark red text: readable, and plainly not the value in effect. An
    // unmarked field inherits its colours again.
    QPalette colors;
    if (marked) {
        colors.setColor(QPalette::Base, QColor(255, 205, 205));
        colors.setColor(QPalette::Text, QColor(150, 0, 0));
    }
    field->setPalette(colors);
    field->setToolTip(marked ? why : QString());
}

void ThresholdControl::setLabel(const QString& label)
{
    setAccessibleName(label);
    field_->setAccessibleName(label);
    slider_->setAccessibleName(label + tr(" slider"));
    stepper_->setLabel(label);
}
