/*
 * A frameless, always-on-top start-up window whose progress bar is advanced by a single worker
 * thread. The worker waits one interval per step on a condition variable, posts each value to the
 * window's thread, then runs the completion. stopWorker, called on each restart and by the
 * destructor, wakes the worker early and joins it, so no worker outlives the window.
 */
#include "shell/SplashWindowController.h"

#include "shell/ApplicationIcon.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

SplashWindowController::SplashWindowController(const QString& appTitle, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The splash closes before the main window opens; that must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("SplashWindowController"));

    splashImageView_ = new QLabel(this);
    splashImageView_->setAlignment(Qt::AlignCenter);
    splashImageView_->setPixmap(ApplicationIcon::pixmap(128));

    appTitleTextField_ = new QLabel(appTitle, this);
    appTitleTextField_->setAlignment(Qt::AlignCenter);
    QFont titleFont = appTitleTextField_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
    titleFont.setBold(true);
    appTitleTextField_->setFont(titleFont);

    progressBar_ = new QProgressBar(this);
    // Fifty steps: at the default 40 ms per step, the completion runs about 2 s after the start.
    progressBar_->setRange(0, 50);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setAccessibleName(tr("Starting"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(16);
    layout->addWidget(splashImageView_);
    layout->addWidget(appTitleTextField_);
    layout->addWidget(progressBar_);
    // At least 360 wide, with the height taken from the layout's size hint.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

SplashWindowController::~SplashWindowController()
{
    stopWorker();
}

void SplashWindowController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void SplashWindowController::stopWorker()
{
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    // Notified after the lock is released, so a waiting worker wakes at once, returns and skips
    // the completion.
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void SplashWindowController::startProgressBar(std::function<void()> completion)
{
    stopWorker();
    // After stopWorker's join no worker runs, so the flag can be reset without the lock.
    stopRequested_ = false;
    const int steps = std::max(progressBar_->maximum(), 0);
    progressBar_->reset();
    // Copied, so a later setStepInterval does not change a worker that is already running.
    const auto interval = stepInterval_;
    worker_ = std::thread([this, steps, interval, completion = std::move(completion)] {
        for (int i = 0; i < steps; ++i) {
            std::unique_lock lock(mutex_);
            // The wait returns true only when a stop was requested; a timeout returns false,
            // meaning one step has passed.
            if (wake_.wait_for(lock, interval, [this] { return stopRequested_; }))
                return;
            // The destructor joins this thread before the object dies, so posting to it is safe.
            QMetaObject::invokeMethod(
                this, [this, i] { progressBar_->setValue(i); }, Qt::QueuedConnection);
        }
        if (completion)
            completion();
    });
}
