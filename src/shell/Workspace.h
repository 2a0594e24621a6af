#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// Opens files and web addresses in the user's default applications. Replaced in tests.
class Workspace {
public:
    // Called once on the main thread when the desktop's opener has ended: with nothing when it
    // opened the address, else with the reason it gives.
    using Outcome = std::function<void(std::optional<QString> failure)>;

    virtual ~Workspace() = default;
    // Returns at once; the outcome follows when the opener ends (which a viewer it runs in the
    // foreground may delay until the viewer is closed).
    virtual void openUrl(const QUrl& url, Outcome outcome = {}) = 0;

    // The desktop's own opener.
    static Workspace& system();
};
