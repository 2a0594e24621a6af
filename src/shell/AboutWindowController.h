#pragma once

#include "settings/BundleInfo.h"

#include <QWidget>

class QLabel;

// The About window: the application's icon, name, installed version and copyright line.
class AboutWindowController : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindowController(const BundleInfo& info, QWidget* parent = nullptr);

    QLabel* aboutImageView() const { return aboutImageView_; }
    QLabel* versionTextField() const { return versionTextField_; }
    QLabel* companyTextField() const { return companyTextField_; }
    QLabel* appTitleTextField() const { return appTitleTextField_; }

    static QString copyrightLine();

private:
    QLabel* aboutImageView_ = nullptr;
    QLabel* versionTextField_ = nullptr;
    QLabel* companyTextField_ = nullptr;
    QLabel* appTitleTextField_ = nullptr;
};
