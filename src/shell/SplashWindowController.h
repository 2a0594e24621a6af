#pragma once

#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QLabel;
class QProgressBar;

// The start-up window: the application's icon and name above a progress bar that advances one step
// every 40 ms on a worker thread; when it has run to its end, the completion is called (on that
// worker thread). Frameless and kept above other windows; closing it never ends the application.
class SplashWindowController : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindowController(const QString& appTitle, QWidget* parent = nullptr);
    ~SplashWindowController() override;

    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* splashImageView() const { return splashImageView_; }
    QLabel* appTitleTextField() const { return appTitleTextField_; }

    // Returns at once. The bar shows 0, 1, ..., maximum - 1, one value per step; then `completion`
    // runs on the worker thread. A negative maximum counts as 0: the completion runs at once.
    void startProgressBar(std::function<void()> completion);

    // The time of one step (40 ms).
    void setStepInterval(std::chrono::milliseconds interval) { stepInterval_ = interval; }

protected:
    // Centred on its screen.
    void showEvent(QShowEvent* event) override;

private:
    void stopWorker();

    QProgressBar* progressBar_ = nullptr;
    QLabel* splashImageView_ = nullptr;
    QLabel* appTitleTextField_ = nullptr;

    std::chrono::milliseconds stepInterval_ { 40 };
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    std::thread worker_;
};
