#pragma once

#include <QUrl>

// Opens files and web addresses in the user's default applications. Replaced in tests.
class Workspace {
public:
    virtual ~Workspace() = default;
    // False when no application could be started for it (none installed for the kind of file or
    // address); an application that starts and then fails is not seen.
    virtual bool openUrl(const QUrl& url) = 0;

    // The desktop's own service.
    static Workspace& system();
};
