#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

class QLineEdit;
class QSlider;
class Stepper;

// One whole-dBm value between two bounds, shown by a slider, a stepper and a text field: the
// threshold of the modes that draw one (and spectrum analysis's vertical scale). The slider, the
// stepper and every keystroke that reads as a value in range report `valueChosen`; the owner puts
// the value in effect and shows it with showValue. Text that reads as no value in range is marked
// while it is typed and changes nothing; when editing ends (Return, focus leaving the field) the
// field shows the value in effect again, so it never disagrees with it once the user is done.
// Setting a value in code emits nothing. Main thread.
class ThresholdControl : public QWidget {
    Q_OBJECT
public:
    // The children are named `name` + "Slider", "Stepper" and "TextField".
    ThresholdControl(const QString& name, std::int64_t minimum, std::int64_t maximum, QWidget* parent = nullptr);
    // The threshold of the modes, over the range the settings store keeps (-120 to 0 dBm).
    static ThresholdControl* threshold(QWidget* parent);

    // The typed-value rule: the whole text one decimal number (point as separator, optional sign
    // and exponent, nothing around it; a typographic minus sign counts as the minus sign) from
    // `minimum` to `maximum`, truncated toward zero; the range is checked before truncating, so
    // -120.5 is out of -120..0 and -0.9 gives 0. Anything else gives nothing.
    static std::optional<std::int64_t> valueFromText(
        const QString& text, std::int64_t minimum, std::int64_t maximum);
    std::optional<std::int64_t> valueFromText(const QString& text) const
    {
        return valueFromText(text, minimum_, maximum_);
    }

    // The value in effect, in all three controls; while the user types a value that reads as this
    // one, the field keeps the typed text until editing ends.
    void showValue(std::int64_t value);
    // Whether the field holds text that reads as no value in range.
    bool isTextMarked() const { return marked_; }

    // The accessible names of the three controls: `label` (the field), and `label` with what the
    // slider and the arrows do.
    void setLabel(const QString& label);
    // The look of text that reads as no value: `field` marked or back to its own colours, with
    // `why` as its tooltip while marked.
    static void markField(QLineEdit* field, bool marked, const QString& why = {});

    QSlider* slider() const { return slider_; }
    Stepper* stepper() const { return stepper_; }
    QLineEdit* field() const { return field_; }

signals:
    void valueChosen(std::int64_t value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const QString& text);
    void editingEnded();
    void setMarked(bool marked);

    std::int64_t minimum_;
    std::int64_t maximum_;
    std::int64_t shown_ = 0;
    bool marked_ = false;
    bool typing_ = false;
    QSlider* slider_ = nullptr;
    Stepper* stepper_ = nullptr;
    QLineEdit* field_ = nullptr;
};
