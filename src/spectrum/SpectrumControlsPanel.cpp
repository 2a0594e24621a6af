/*
 * Builds the scrolling control column of spectrum analysis: range fields with presets and the
 * analyzer's valid limits, resolution bandwidth buttons, threshold and vertical scale controls,
 * and a footer with scan progress and the cursor readout. The panel holds values only in its
 * widgets; user actions go out through rangeEdited, presetActivated, rbwClicked, thresholdChosen,
 * verticalScaleChosen and autoscaleClicked, and the owner pushes values back with the set, show
 * and check methods. The footer is a direct child of the panel, not of the scrolled column, and
 * sits in a bottom viewport margin that resizeEvent fills. An accessibility factory lists that
 * footer beside the viewport.
 */
#include "spectrum/SpectrumControlsPanel.h"

#include "modes/ThresholdControl.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/MHzText.h"
#include "spectrum/TraceCursor.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

// The numbers 1 to 7 match each preset's item index in the combo box, whose item 0 is the
// "Presets" placeholder; ranges are in Hz, so the first spans 94 MHz.
const std::array<SpectrumControlsPanel::Preset, 7> SpectrumControlsPanel::kPresets { {
    { 1, 2'401'000'000, 2'495'000'000, "Wi-Fi 2.4 GHz" },
    { 2, 5'150'000'000, 5'270'000'000, "Wi-Fi 5 GHz" },
    { 3, 470'000'000, 600'000'000, "UHF TV" },
    { 4, 88'000'000, 107'000'000, "FM Broadcast" },
    { 5, 430'000'000, 440'000'000, "ISM 433 MHz" },
    { 6, 860'000'000, 870'000'000, "ISM 868 MHz" },
    { 7, 910'000'000, 920'000'000, "ISM 915 MHz" },
} };

namespace {

// Object names and titles of the bandwidth buttons, in the order of kRbwChoicesHz.
constexpr std::array<std::pair<const char*, const char*>, 7> kRbwButtons { {
    { "defaultRadioButton", "Default" },
    { "_1000KHzRadioButton", "1000 KHz" },
    { "_500KHzRadioButton", "500 KHz" },
    { "_250KHzRadioButton", "250 KHz" },
    { "_100KHzRadioButton", "100 KHz" },
    { "_50KHzRadioButton", "50 KHz" },
    { "_25KHzRadioButton", "25 KHz" },
} };

// The text of `widget` in `color` while it is enabled; disabled, it keeps the column's dimmed text.
void setTextColor(QWidget* widget, const QColor& color)
{
    // Both text roles are set because different widget types draw their text with different ones.
    QPalette p = widget->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::WindowText, color);
        p.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(p);
}

QColor halfway(const QColor& a, const QColor& b)
{
    // Each channel is averaged with integer division and alpha is dropped; white (255,255,255)
    // over a ground of (30,30,32) gives (142,142,143).
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// The toolkit's scroll area tells assistive technology of its viewport and shown scroll bars alone;
// the panel's footer, drawn in the margin below the viewport, is listed next to the viewport, where
// it keeps its place whether the scroll bar shows or not.
class AccessiblePanel final : public QAccessibleWidget {
public:
    explicit AccessiblePanel(SpectrumControlsPanel* panel)
        : QAccessibleWidget(panel, QAccessible::Client)
    {
    }

    // The list is rebuilt on each call, so the count follows the scroll bar showing or hiding.
    int childCount() const override { return static_cast<int>(children().size()); }

    // Indices follow children(): viewport, footer, then any visible bar's holder; an index outside
    // the list gives nullptr.
    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList listed = children();
        return index >= 0 && index < listed.size() ? QAccessible::queryAccessibleInterface(listed.at(index))
                                                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A null interface, a non-widget object or a widget absent from the current list all give
        // -1.
        QObject* object = child ? child->object() : nullptr;
        return object && object->isWidgetType()
            ? static_cast<int>(children().indexOf(static_cast<QWidget*>(object)))
            : -1;
    }

private:
    QWidgetList children() const
    {
        const auto* panel = static_cast<const SpectrumControlsPanel*>(widget());
        QWidgetList listed { panel->viewport() };
        if (panel->footer())
            listed << panel->footer();
        // The horizontal bar is always off in this panel, so only the vertical bar's holder can
        // join the list; the holder is listed rather than the bar itself.
        for (const QScrollBar* bar : { panel->horizontalScrollBar(), panel->verticalScrollBar() }) {
            if (bar->isVisible())
                listed << bar->parentWidget();
        }
        return listed;
    }
};

QAccessibleInterface* panelFactory(const QString& className, QObject* object)
{
    // Any other class gets nullptr, which leaves it to Qt's other factories.
    auto* panel = className == QLatin1String("SpectrumControlsPanel")
        ? qobject_cast<SpectrumControlsPanel*>(object)
        : nullptr;
    return panel ? new AccessiblePanel(panel) : nullptr;
}

} // namespace

SpectrumControlsPanel::SpectrumControlsPanel(QWidget* parent)
    : QScrollArea(parent)
{
    ASSERT_MAIN_THREAD();
    // A function-local static runs its initialiser once, so the factory is installed on the first
    // panel built and never again; the comma expression only gives the static a value.
    static const bool accessibleFactoryInstalled = (QAccessible::installFactory(panelFactory), true);
    Q_UNUSED(accessibleFactoryInstalled);
    setObjectName(QStringLiteral("controlsView"));
    setFixedWidth(270);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // Tab goes through the controls, and the column scrolls to each; the area is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Spectrum Analysis Controls"));
    verticalScrollBar()->setAccessibleName(tr("Scroll the controls"));
    // The mode's dark ground shows through.
    viewport()->setAutoFillBackground(false);
    // The mode draws white text on a dark ground in every state; a disabled control's text is
    // dimmed halfway to the ground instead.
    QPalette colors = palette();
    // Computed once from the palette at construction, so the dimmed colour does not follow a later
    // palette change.
    const QColor dimmed = halfway(colors.color(QPalette::Active, QPalette::WindowText),
        colors.color(QPalette::Active, QPalette::Window));
    colors.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    colors.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    setPalette(colors);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("controlsColumn"));
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(10, 10, 10, 10);
    // Groups stack in build order, and the final stretch keeps them packed at the top when the
    // column is taller than they need.
    buildRange();
    buildRbw();
    buildAmplitudeRows();
    column_->addStretch(1);
    setWidget(content);
    // The filter lets eventFilter see the column's LayoutRequest events.
    content->installEventFilter(this);
    buildProgress();
    // Tab scrolls to the control it reaches; so do a click, a key and the program's own focus moves.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus leaving the application (now is null) or landing outside the column, such as on
        // the charts, scrolls nothing.
        if (!now || !widget()->isAncestorOf(now))
            return;
        // The whole control, where ensureWidgetVisible would show a field's text cursor only.
        const QRect place(now->mapTo(widget(), QPoint(0, 0)), now->size());
        // Half the size plus one as margins around the centre covers the whole control: a 200×24
        // field at y 300 has centre 312 and margin 13, so rows 299 to 325 are brought into view.
        ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1, place.height() / 2 + 1);
    });

    for (QLineEdit* field : { startField_, stopField_ }) {
        // textEdited fires for user edits only, so setStartText and setStopText do not report a
        // range edit; textChanged below fires for both, so the comma mark also follows text the
        // program sets.
        connect(field, &QLineEdit::textEdited, this, &SpectrumControlsPanel::rangeEdited);
        connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            // A comma reads as no number in any locale; say so where the user looks, in words
            // beside the fields as well as on the field itself.
            const bool comma = text.contains(QLatin1Char(','));
            ThresholdControl::markField(field, comma, decimalPointHint_->text());
            field->setAccessibleDescription(comma ? decimalPointHint_->text() : QString());
            // The hint row stays visible while either field holds a comma and hides only when
            // neither does.
            const bool shown = startField_->text().contains(QLatin1Char(','))
                || stopField_->text().contains(QLatin1Char(','));
            rangeForm_->setRowVisible(decimalPointHint_, shown);
        });
    }
}

void SpectrumControlsPanel::buildRange()
{
    auto* box = new QGroupBox(tr("Frequency (MHz)"), this);
    auto* form = rangeForm_ = new QFormLayout(box);
    startField_ = new QLineEdit(box);
    startField_->setObjectName(QStringLiteral("startFreqTextField"));
    stopField_ = new QLineEdit(box);
    stopField_->setObjectName(QStringLiteral("stopFreqTextField"));
    form->addRow(tr("Start"), startField_);
    form->addRow(tr("Stop"), stopField_);
    decimalPointHint_ = new QLabel(tr("Use a point as the decimal separator"), box);
    decimalPointHint_->setObjectName(QStringLiteral("decimalPointHint"));
    decimalPointHint_->setWordWrap(true);
    form->addRow(decimalPointHint_);
    // The hint row starts hidden until a comma appears.
    form->setRowVisible(decimalPointHint_, false);
    startField_->setAccessibleName(tr("Start (MHz)"));
    stopField_->setAccessibleName(tr("Stop (MHz)"));
    presets_ = new QComboBox(box);
    presets_->setObjectName(QStringLiteral("presetPopUpButton"));
    // Item 0 is a placeholder, so kPresets[i] lands at index i + 1.
    presets_->addItem(tr("Presets"));
    for (const Preset& preset : kPresets)
        presets_->addItem(tr(preset.title));
    form->addRow(tr("Preset"), presets_);
    presets_->setAccessibleName(tr("Preset"));
    // activated fires on a user's choice only, not on setCurrentIndex.
    connect(presets_, &QComboBox::activated, this, &SpectrumControlsPanel::presetActivated);
    setTextColor(presets_, Qt::black);
    rangeLabel_ = new QLabel(box);
    rangeLabel_->setObjectName(QStringLiteral("rfeFrequencyRangeTextField"));
    spanLabel_ = new QLabel(box);
    spanLabel_->setObjectName(QStringLiteral("rfeSpanRangeTextField"));
    // Wrapping keeps the limits text inside the fixed 270-pixel width; its taller rows reach
    // minimumSizeHint through the event filter.
    for (QLabel* label : { rangeLabel_, spanLabel_ }) {
        label->setWordWrap(true);
        form->addRow(label);
    }
    column_->addWidget(box);
}

void SpectrumControlsPanel::buildRbw()
{
    auto* box = new QGroupBox(tr("Resolution Bandwidth"), this);
    auto* grid = new QGridLayout(box);
    rbwGroup_ = new QButtonGroup(this);
    rbwGroup_->setExclusive(true);
    // The loop relies on kRbwButtons, rbwButtons_ and kRbwChoicesHz sharing one order; button 0
    // takes row 0, then pairs fill rows 1 to 3, so i = 1 goes to (1,0), i = 2 to (1,1) and i = 6
    // to (3,1).
    for (std::size_t i = 0; i < rbwButtons_.size(); ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(kRbwButtons[i].second), box);
        button->setObjectName(QString::fromLatin1(kRbwButtons[i].first));
        setTextColor(button, Qt::white);
        rbwGroup_->addButton(button);
        rbwButtons_[i] = button;
        // Default over the first column alone, so that the down arrow from it goes to the button
        // drawn right under it.
        if (i == 0)
            grid->addWidget(button, 0, 0);
        else
            grid->addWidget(button, 1 + static_cast<int>((i - 1) / 2), static_cast<int>((i - 1) % 2));
    }
    // buttonClicked fires on clicks only, so checkRbw's setChecked never echoes back as a user
    // choice.
    connect(rbwGroup_, &QButtonGroup::buttonClicked, this, &SpectrumControlsPanel::rbwClicked);
    column_->addWidget(box);
}

void SpectrumControlsPanel::buildAmplitudeRows()
{
    auto* thresholdBox = new QGroupBox(tr("Threshold (dBm)"), this);
    auto* thresholdLayout = new QVBoxLayout(thresholdBox);
    // The threshold control comes from ThresholdControl's own factory; the vertical scale below is
    // built directly with its kVerticalScaleMinimum to kVerticalScaleMaximum bounds.
    threshold_ = ThresholdControl::threshold(thresholdBox);
    threshold_->setLabel(thresholdBox->title());
    thresholdLayout->addWidget(threshold_);
    column_->addWidget(thresholdBox);
    connect(threshold_, &ThresholdControl::valueChosen, this, &SpectrumControlsPanel::thresholdChosen);

    auto* scaleBox = new QGroupBox(tr("Vertical Scale (dBm)"), this);
    auto* scaleLayout = new QVBoxLayout(scaleBox);
    scale_ = new ThresholdControl(
        QStringLiteral("verticalScale"), kVerticalScaleMinimum, kVerticalScaleMaximum, scaleBox);
    scale_->setLabel(scaleBox->title());
    scaleLayout->addWidget(scale_);
    autoScale_ = new QCheckBox(tr("Autoscale"), scaleBox);
    autoScale_->setObjectName(QStringLiteral("autoScaleCheckBox"));
    setTextColor(autoScale_, Qt::white);
    scaleLayout->addWidget(autoScale_);
    column_->addWidget(scaleBox);
    connect(scale_, &ThresholdControl::valueChosen, this, &SpectrumControlsPanel::verticalScaleChosen);
    // clicked rather than toggled, so showAutoscaling changing the box does not come back as a
    // user action.
    connect(autoScale_, &QCheckBox::clicked, this, &SpectrumControlsPanel::autoscaleClicked);
}

void SpectrumControlsPanel::buildProgress()
{
    // Under the scrolled column, not in it: what a scan and the cursor report stays in sight
    // however short the window.
    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("controlsFooter"));
    auto* footerColumn = new QVBoxLayout(footer_);
    footerColumn->setContentsMargins(10, 4, 10, 10);
    progressIndicator_ = new QProgressBar(footer_);
    progressIndicator_->setObjectName(QStringLiteral("subscanProgressIndicator"));
    progressIndicator_->setTextVisible(false);
    progressIndicator_->setValue(0);
    auto* progressLabel = new QLabel(tr("Scan progress"), footer_);
    progressIndicator_->setAccessibleName(progressLabel->text());
    footerColumn->addWidget(progressLabel);
    footerColumn->addWidget(progressIndicator_);
    readOut_ = new QLineEdit(footer_);
    readOut_->setObjectName(QStringLiteral("traceCoordinatesTextField"));
    readOut_->setReadOnly(true);
    readOut_->setFrame(false);
    readOut_->setFocusPolicy(Qt::NoFocus);
    readOut_->setAccessibleName(tr("Cursor position"));
    QPalette readOutColors = readOut_->palette();
    readOutColors.setColor(QPalette::Base, QColor(30, 30, 32));
    // The coordinates in the colour of the cursor they belong to.
    readOutColors.setColor(QPalette::Text, TraceCursor::cursorColor());
    readOutColors.setColor(QPalette::WindowText, TraceCursor::cursorColor());
    readOut_->setPalette(readOutColors);
    footerColumn->addWidget(readOut_);
    const int height = footer_->sizeHint().height();
    // The bottom viewport margin reserves the footer's height as laid out at this point;
    // resizeEvent places the footer in it.
    setViewportMargins(0, 0, 0, height);
    // The scroll bar ends where the footer begins.
    auto* besideFooter = new QWidget(this);
    besideFooter->setFixedHeight(height);
    // The filler under the vertical bar has the footer's height, so the bar stops where the footer
    // starts.
    addScrollBarWidget(besideFooter, Qt::AlignBottom);
}

QSize SpectrumControlsPanel::minimumSizeHint() const
{
    // Room above the footer for the tallest group of controls as laid out (wrapped labels
    // included), so that scrolling brings each into sight whole.
    int tallest = 0;
    for (int i = 0; i < column_->count(); ++i) {
        // The stretch item has no widget and is skipped; taking both the current and the wished
        // height covers a group whose wrapped labels have grown since its last layout.
        if (const QWidget* group = column_->itemAt(i)->widget())
            tallest = std::max({ tallest, group->height(), group->sizeHint().height() });
    }
    const QMargins margins = column_->contentsMargins();
    QSize hint = QScrollArea::minimumSizeHint();
    // With NoFrame the frame width is 0, so a tallest group of 180 and a footer margin of 90 ask
    // for at least 180 + 10 + 10 + 90 = 290.
    hint.setHeight(std::max(hint.height(),
        tallest + margins.top() + margins.bottom() + viewportMargins().bottom() + 2 * frameWidth()));
    return hint;
}

bool SpectrumControlsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The column's groups change height with their texts (the valid range, the hint row): the
    // window learns the new minimum.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        // Activating first makes the group heights current before updateGeometry has the window
        // ask minimumSizeHint again.
        column_->activate();
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void SpectrumControlsPanel::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // In the bottom margin left beside the viewport, the width of the column.
    const int height = footer_->sizeHint().height();
    const QRect inside = contentsRect();
    // QRect's bottom is top + height - 1, hence the + 1: a contents rect of rows 0 to 599 and a
    // footer height of 90 put the footer on rows 510 to 599.
    footer_->setGeometry(inside.left(), inside.bottom() + 1 - height, inside.width(), height);
    // Raised so the footer draws above the viewport and scroll bar widgets that share the panel.
    footer_->raise();
}

QString SpectrumControlsPanel::startText() const
{
    return startField_->text();
}

QString SpectrumControlsPanel::stopText() const
{
    return stopField_->text();
}

void SpectrumControlsPanel::setStartText(const QString& text)
{
    startField_->setText(text);
}

void SpectrumControlsPanel::setStopText(const QString& text)
{
    stopField_->setText(text);
}

void SpectrumControlsPanel::showLimits(const RFEProperties& limits)
{
    // The limits are in Hz and are shown as MHz text.
    rangeLabel_->setText(QStringLiteral("Valid frequency range [%1, %2] MHz")
                             .arg(MHzText::frequencyText(limits.minimumFrequencyHz),
                                 MHzText::frequencyText(limits.maximumFrequencyHz)));
    spanLabel_->setText(
        QStringLiteral("Valid frequency span [%1, %2] MHz")
            .arg(MHzText::frequencyText(limits.minimumSpanHz), MHzText::frequencyText(limits.maximumSpanHz)));
}

int SpectrumControlsPanel::presetIndex() const
{
    return presets_->currentIndex();
}

void SpectrumControlsPanel::selectPreset(int index)
{
    // Blocking signals keeps the program's own selection from reaching the owner as a preset
    // choice.
    const QSignalBlocker blocker(presets_);
    presets_->setCurrentIndex(index);
}

void SpectrumControlsPanel::setPresetEnabled(int index, bool enabled)
{
    // Works only while the model is a QStandardItemModel, as a QComboBox's default is; another
    // model or an index with no item changes nothing.
    if (auto* model = qobject_cast<QStandardItemModel*>(presets_->model())) {
        if (QStandardItem* item = model->item(index))
            item->setEnabled(enabled);
    }
}

// A value not among the choices checks Default and returns its value, so the caller learns what is
// actually shown; 75 kHz, for example, returns kRbwChoicesHz[0].
std::uint64_t SpectrumControlsPanel::checkRbw(std::uint64_t hz)
{
    for (std::size_t i = 0; i < kRbwChoicesHz.size(); ++i) {
        if (kRbwChoicesHz[i] == hz) {
            rbwButtons_[i]->setChecked(true);
            return hz;
        }
    }
    rbwButtons_[0]->setChecked(true);
    return kRbwChoicesHz[0];
}

std::optional<std::uint64_t> SpectrumControlsPanel::rbwOf(const QAbstractButton* button) const
{
    for (std::size_t i = 0; i < rbwButtons_.size(); ++i) {
        if (rbwButtons_[i] == button)
            return kRbwChoicesHz[i];
    }
    // A button outside the bandwidth group gives no value.
    return std::nullopt;
}

void SpectrumControlsPanel::showThreshold(std::int64_t value)
{
    threshold_->showValue(value);
}

void SpectrumControlsPanel::showVerticalScale(std::int64_t value)
{
    scale_->showValue(value);
}

void SpectrumControlsPanel::showAutoscaling(bool autoscaling)
{
    autoScale_->setChecked(autoscaling);
    // The scale can be typed only while autoscaling is off.
    scale_->setEnabled(!autoscaling);
}

void SpectrumControlsPanel::setScanControlsEnabled(bool enabled)
{
    // The threshold, scale and autoscale controls are left enabled; only the range, presets and
    // bandwidth are locked during a scan.
    for (QWidget* control : std::initializer_list<QWidget*> { startField_, stopField_, presets_ })
        control->setEnabled(enabled);
    for (QRadioButton* button : rbwButtons_)
        button->setEnabled(enabled);
}

std::array<QLineEdit*, 4> SpectrumControlsPanel::keyViewLoop() const
{
    // The four editable text fields, in order from top to bottom.
    return { startField_, stopField_, threshold_->field(), scale_->field() };
}
