#include "reports/ReportPaper.h"

#include <QLocale>

ReportPaper ReportPaper::usLetter()
{
    return { QSizeF(612.000935, 792.00121), QRectF(72.00011, 72.00011, 468.000715, 648.00099) };
}

ReportPaper ReportPaper::a4()
{
    return { QSizeF(595.2765, 841.89105), QRectF(70.86625, 70.86625, 453.544, 700.15855) };
}

ReportPaper ReportPaper::forLocale(const QLocale& locale)
{
    if (locale.territory() == QLocale::AnyTerritory)
        return a4();
    const QString name = locale.nativeTerritoryName();
    if (name == QLatin1String("United States") || name == QLatin1String("Canada"))
        return usLetter();
    return a4();
}
