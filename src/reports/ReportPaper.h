#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// The paper of a report in points (2.83465 to the millimetre) and its printable area, the same
// margin on all four sides, origin at the sheet's lower-left corner (y upwards).
struct ReportPaper {
    QSizeF paperSize;
    QRectF contentRect;

    // The size in points at which a chart fills the content rectangle once turned a quarter turn
    // onto its page.
    QSize chartSize() const;

    // 215.9 × 279.4 mm with margins of 25.4 mm.
    static ReportPaper usLetter();
    // 210 × 297 mm with margins of 25 mm.
    static ReportPaper a4();
    // For a locale name as the environment gives it ("en_CA.UTF-8", "de_DE@euro", "en-GB", "en"):
    // US Letter when the name's country code is US or CA, whatever its language; A4 otherwise,
    // also when the name carries no country.
    static ReportPaper forLocaleName(const QString& name);
    // The user's locale for paper sizes, by the POSIX precedence LC_ALL, LC_PAPER, LANG.
    static QString systemLocaleName();
};
