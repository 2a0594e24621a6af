#include "shell/AboutWindowController.h"

#include "platform/dialogs/AccessibleWindow.h"
#include "platform/dialogs/KeyboardClose.h"
#include "shell/ApplicationIcon.h"

#include <QLabel>
#include <QVBoxLayout>

AboutWindowController::AboutWindowController(const BundleInfo& info, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AboutWindowController"));
    // Closing only hides the window; whoever holds it must delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    AccessibleWindow::install();
    KeyboardClose::install(this);

    aboutImageView_ = new QLabel(this);
    aboutImageView_->setAlignment(Qt::AlignCenter);
    aboutImageView_->setPixmap(ApplicationIcon::pixmap(128));

    // Texts the window keeps when the bundle lacks an entry.
    appTitleTextField_ = new QLabel(QStringLiteral("Tarnwell"), this);
    versionTextField_ = new QLabel(this);
    companyTextField_ = new QLabel(copyrightLine(), this);
    for (QLabel* label : { appTitleTextField_, versionTextField_, companyTextField_ }) {
        label->setAlignment(Qt::AlignCenter);
        // Plain text, so a bundle name or version is never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont titleFont = appTitleTextField_->font();
    titleFont.setBold(true);
    // The title is 1.6 times the label's default size; a 10-point font becomes 16 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    appTitleTextField_->setFont(titleFont);

    if (info.bundleName)
        appTitleTextField_->setText(*info.bundleName);
    if (info.shortVersion)
        versionTextField_->setText(*info.shortVersion);
    // Set after the bundle name is applied, so the window title uses that name when there is one.
    setWindowTitle(tr("About %1").arg(appTitleTextField_->text()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(8);
    layout->addWidget(aboutImageView_);
    layout->addWidget(appTitleTextField_);
    layout->addWidget(versionTextField_);
    layout->addSpacing(8);
    layout->addWidget(companyTextField_);
    // The window takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutWindowController::copyrightLine()
{
    return QStringLiteral("Copyright \u00A9 2025 The Tarnwell developers. All rights reserved.");
}
