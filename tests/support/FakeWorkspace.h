#pragma once

#include "shell/Workspace.h"

#include <QUrl>
#include <vector>

// Records the addresses and files handed to the desktop instead of opening them; the outcome
// comes at once.
class FakeWorkspace : public Workspace {
public:
    void openUrl(const QUrl& url, Outcome outcome) override
    {
        opened.push_back(url);
        if (outcome)
            outcome(opens ? std::nullopt : std::optional<QString>(failure));
    }
    std::vector<QUrl> opened;
    bool opens = true; // false: as without a browser or viewer
    QString failure = QStringLiteral("xdg-open ended with status 3.");
};
