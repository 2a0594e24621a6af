#include "shell/Workspace.h"

#include <QDesktopServices>

namespace {

class DesktopWorkspace final : public Workspace {
public:
    void openUrl(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

} // namespace

Workspace& Workspace::system()
{
    static DesktopWorkspace workspace;
    return workspace;
}
