#pragma once

#include "shell/Workspace.h"

#include <QUrl>
#include <vector>

// Records the addresses and files handed to the desktop instead of opening them.
class FakeWorkspace : public Workspace {
public:
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return opens;
    }
    std::vector<QUrl> opened;
    bool opens = true; // false: as without a browser or viewer
};
