#pragma once

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Opens files and web addresses in the user's default applications. Replaced in tests.
class Workspace {
public:
    // How long the desktop's opener has to fail. An opener may keep the viewer it starts in the
    // foreground and end only when the user closes it; one that runs longer than this has shown
    // the address, and how it ends later is no news.
    static constexpr std::chrono::seconds kStartTime { 5 };

    // Called once on the main thread: with nothing when the opener opened the address (it ended
    // well, or ran past its start time), else with the reason it failed or did not start.
    using Outcome = std::function<void(std::optional<QString> failure)>;

    virtual ~Workspace() = default;
    // Returns at once, without waiting for the opener.
    virtual void openUrl(const QUrl& url, Outcome outcome = {}) = 0;

    // The desktop's own opener.
    static Workspace& system();
    // The same with another start time.
    static std::unique_ptr<Workspace> desktop(std::chrono::milliseconds startTime);
};
