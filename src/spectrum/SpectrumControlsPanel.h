#pragma once

#include "device/RFEProperties.h"

#include <QScrollArea>
#include <array>
#include <cstdint>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QVBoxLayout;
class ThresholdControl;

// The control column of spectrum analysis: range fields, presets and the analyzer's valid range,
// resolution bandwidth, threshold, vertical scale, scan progress and the cursor's read-out. It
// shows what it is told and reports the user's actions as signals; setting a value in code emits
// nothing. Every control has an objectName (the fields "startFreqTextField", ...). Main thread.
// A window too short for the whole column scrolls it, and follows the focus within it; the scan
// progress and the read-out stay below it, in sight.
class SpectrumControlsPanel : public QScrollArea {
    Q_OBJECT
public:
    static constexpr std::int64_t kVerticalScaleMinimum = -80;
    static constexpr std::int64_t kVerticalScaleMaximum = 0;
    // The resolution bandwidths of the radio buttons, in their order; 0 is "Default".
    static constexpr std::array<std::uint64_t, 7> kRbwChoicesHz { 0, 1'000'000, 500'000, 250'000, 100'000,
        50'000, 25'000 };

    struct Preset {
        int index;
        std::uint64_t startHz;
        std::uint64_t stopHz;
        const char* title;
    };
    // The preset pop-up's items after its "Presets" title.
    static const std::array<Preset, 7> kPresets;

    explicit SpectrumControlsPanel(QWidget* parent = nullptr);

    QString startText() const;
    QString stopText() const;
    void setStartText(const QString& text);
    void setStopText(const QString& text);
    // "Valid frequency range [...] MHz" and "Valid frequency span [...] MHz".
    void showLimits(const RFEProperties& limits);

    int presetIndex() const;
    // Shows the item at `index` without reporting it.
    void selectPreset(int index);
    void setPresetEnabled(int index, bool enabled);

    // Checks the button of `hz`, or "Default" when no button has it; returns the checked choice.
    std::uint64_t checkRbw(std::uint64_t hz);
    // The resolution bandwidth of one of the radio buttons; nothing for any other button.
    std::optional<std::uint64_t> rbwOf(const QAbstractButton* button) const;

    void showThreshold(std::int64_t value);
    void showVerticalScale(std::int64_t value);
    // The manual scale's controls work only while the axis does not follow the data.
    void showAutoscaling(bool autoscaling);

    // The range, preset and bandwidth controls, which a running scan locks.
    void setScanControlsEnabled(bool enabled);

    // The progress and the read-out, under the scrolled controls.
    QWidget* footer() const { return footer_; }
    QProgressBar* progressIndicator() const { return progressIndicator_; }
    QLineEdit* readOut() const { return readOut_; }
    // The four editable fields in the order Tab reaches them (with the other controls between).
    std::array<QLineEdit*, 4> keyViewLoop() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A user edit of the start or stop field (the amplitude fields report their chosen values).
    void rangeEdited();
    void presetActivated(int index);
    void rbwClicked(QAbstractButton* button);
    void thresholdChosen(std::int64_t value);
    void verticalScaleChosen(std::int64_t value);
    void autoscaleClicked();

private:
    void buildRange();
    void buildRbw();
    void buildAmplitudeRows();
    void buildProgress();

    QVBoxLayout* column_ = nullptr;
    QLineEdit* startField_ = nullptr;
    QLineEdit* stopField_ = nullptr;
    // Shown under the range fields while either holds a decimal comma.
    QLabel* decimalPointHint_ = nullptr;
    QFormLayout* rangeForm_ = nullptr; // holds the hint's row
    QComboBox* presets_ = nullptr;
    QLabel* rangeLabel_ = nullptr;
    QLabel* spanLabel_ = nullptr;
    QButtonGroup* rbwGroup_ = nullptr;
    std::array<QRadioButton*, 7> rbwButtons_ {};
    ThresholdControl* threshold_ = nullptr;
    ThresholdControl* scale_ = nullptr;
    QCheckBox* autoScale_ = nullptr;
    QWidget* footer_ = nullptr; // the progress and the read-out, below the scrolled controls
    QProgressBar* progressIndicator_ = nullptr;
    QLineEdit* readOut_ = nullptr;
};
