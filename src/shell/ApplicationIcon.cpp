/*
 * Loads the icon from one Qt resource path, whole as a QIcon or scaled into a square as a pixmap.
 */
#include "shell/ApplicationIcon.h"

namespace {
const QString iconResource = QStringLiteral(":/tarnwell.png");
}

QIcon ApplicationIcon::icon()
{
    return QIcon(iconResource);
}

QPixmap ApplicationIcon::pixmap(int size)
{
    return QPixmap(iconResource).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
