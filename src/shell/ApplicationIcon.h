#pragma once

#include <QIcon>
#include <QPixmap>

// The application's icon, the one image shown in the splash, the About window and the desktop.
class ApplicationIcon {
public:
    static QIcon icon();
    static QPixmap pixmap(int size);
};
