#include "shell/Workspace.h"

#include <QDesktopServices>

namespace {

class DesktopWorkspace final : public Workspace {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

Workspace& Workspace::system()
{
    static DesktopWorkspace workspace;
    return workspace;
}
