#include "spectrum/SpectrumDialogs.h"

#include <QMessageBox>

namespace {

class SystemSpectrumDialogs final : public SpectrumDialogs {
public:
    void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText,
        std::function<void()> dismissed) override
    {
        auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, window);
        if (!informativeText.isEmpty())
            box->setInformativeText(informativeText);
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) {
            if (dismissed)
                dismissed();
        });
        box->open();
    }
};

} // namespace

SpectrumDialogs& SpectrumDialogs::system()
{
    static SystemSpectrumDialogs dialogs;
    return dialogs;
}
