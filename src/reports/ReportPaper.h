#pragma once

#include <QRectF>
#include <QSizeF>

class QLocale;

// The paper of a report in points (2.83465 to the millimetre) and its printable area, the same
// margin on all four sides, origin at the sheet's lower-left corner (y upwards).
struct ReportPaper {
    QSizeF paperSize;
    QRectF contentRect;

    // 215.9 × 279.4 mm with margins of 25.4 mm.
    static ReportPaper usLetter();
    // 210 × 297 mm with margins of 25 mm.
    static ReportPaper a4();
    // US Letter when the locale's country, named in the locale's own language, is "United States"
    // or "Canada"; A4 otherwise, also when the locale names no country.
    static ReportPaper forLocale(const QLocale& locale);
};
