#pragma once

#include <QUrl>

// Opens files and web addresses in the user's default applications. Replaced in tests.
class Workspace {
public:
    virtual ~Workspace() = default;
    virtual void openUrl(const QUrl& url) = 0;

    // The desktop's own service.
    static Workspace& system();
};
