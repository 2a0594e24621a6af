/*
 * Implements a mode screen that shows its name in large type above a count of received sweeps. The
 * start, stop and resolution settings and the analyzer's properties share one mutex.
 * setRFEProperties fills all of them from the analyzer's limits and then re-enables Start.
 * prepareForScan hands those settings to the enclosing ModeParent, while setupCharts and
 * processSubscan drive the sweep counter and post label updates to the main thread.
 */
#include "monitoring/PlaceholderModeController.h"

#include "modes/MainWindowControls.h"
#include "modes/ModeParent.h"
#include "platform/dispatch/PostToMain.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

PlaceholderModeController::PlaceholderModeController(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    auto* title = new QLabel(name, this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    status_ = new QLabel(this);
    status_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(status_);
    layout->addStretch();
}

std::optional<std::uint64_t> PlaceholderModeController::startFrequencyHz() const
{
    std::lock_guard lock(mutex_);
    return startHz_;
}

void PlaceholderModeController::setStartFrequencyHz(std::optional<std::uint64_t> hz)
{
    std::lock_guard lock(mutex_);
    startHz_ = hz;
}

std::optional<std::uint64_t> PlaceholderModeController::stopFrequencyHz() const
{
    std::lock_guard lock(mutex_);
    return stopHz_;
}

void PlaceholderModeController::setStopFrequencyHz(std::optional<std::uint64_t> hz)
{
    std::lock_guard lock(mutex_);
    stopHz_ = hz;
}

std::optional<std::uint64_t> PlaceholderModeController::rbwHz() const
{
    std::lock_guard lock(mutex_);
    return rbwHz_;
}

void PlaceholderModeController::setRbwHz(std::optional<std::uint64_t> hz)
{
    std::lock_guard lock(mutex_);
    rbwHz_ = hz;
}

std::optional<RFEProperties> PlaceholderModeController::rfeProperties() const
{
    std::lock_guard lock(mutex_);
    return rfeProperties_;
}

void PlaceholderModeController::setRFEProperties(const RFEProperties& properties)
{
    {
        std::lock_guard lock(mutex_);
        rfeProperties_ = properties;
        startHz_ = properties.minimumFrequencyHz;
        // Stop is the lowest frequency plus the widest span that still fits: a minimum of 240 MHz,
        // a maximum of 960 MHz and a maximum span of 100 MHz give 240 + min(100, 720) = 340 MHz.
        stopHz_ = properties.minimumFrequencyHz
            + std::min(
                properties.maximumSpanHz, properties.maximumFrequencyHz - properties.minimumFrequencyHz);
        rbwHz_ = 0;
    }
    // Posted after the lock is released, so the button is touched on the main thread whichever
    // thread delivered the properties.
    postToMain(this, [this] { enableStartButton(); });
}

ScanParameters PlaceholderModeController::getScanParameters()
{
    std::lock_guard lock(mutex_);
    // Any unset value goes out as 0.
    return { { ScanParameterKey::startFrequency, startHz_.value_or(0) },
        { ScanParameterKey::stopFrequency, stopHz_.value_or(0) },
        { ScanParameterKey::rbw, rbwHz_.value_or(0) } };
}

void PlaceholderModeController::prepareForScan()
{
    ModeParent* parent = ModeParent::of(this);
    // Without the analyzer's limits or a ModeParent above this widget, no collection starts and
    // Start is enabled again so the user can retry.
    if (!rfeProperties() || !parent) {
        enableStartButton();
        return;
    }
    parent->startDataCollection(getScanParameters());
}

void PlaceholderModeController::enableStartButton()
{
    if (MainWindowControls* window = MainWindowControls::of(this))
        window->enableStartStopButton();
}

void PlaceholderModeController::disableStartButton()
{
    if (MainWindowControls* window = MainWindowControls::of(this))
        window->disableStartStopButton();
}

void PlaceholderModeController::scanStopped()
{
    showSweeps();
}

void PlaceholderModeController::setupCharts(uint64_t, uint64_t, uint64_t, int64_t, int64_t)
{
    // A new collection: the count restarts at 0, and the label shows it on the main thread.
    sweeps_ = 0;
    postToMain(this, [this] { showSweeps(); });
}

void PlaceholderModeController::processSubscan(std::shared_ptr<const Subscan> subscan)
{
    if (!subscan)
        return;
    ++sweeps_;
    // One label update in flight at a time, however fast the sweeps come.
    if (!updatePosted_.exchange(true))
        postToMain(this, [this] {
            // Cleared before the label reads the count, so a sweep counted meanwhile posts a fresh
            // update instead of going unshown.
            updatePosted_ = false;
            showSweeps();
        });
}

void PlaceholderModeController::showSweeps()
{
    // %n picks the translation's plural form from the count, which is narrowed to int.
    status_->setText(tr("%n sweep(s) received", nullptr, static_cast<int>(sweeps_.load())));
}
