#include "reports/ReportPaper.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

// QLocale gives a name without a country its language's most likely one ("en" becomes en_US),
// so whether a country is named is read from the name itself: after the language, a part of two
// letters or three digits (a script has four letters).
bool namesCountry(const QString& base)
{
    static const QRegularExpression separators(QStringLiteral("[_-]"));
    const QStringList parts = base.split(separators);
    return std::any_of(parts.begin() + std::min<qsizetype>(1, parts.size()), parts.end(), [](const QString& part) {
        const bool letters = part.size() == 2 && part.at(0).isLetter() && part.at(1).isLetter();
        const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        return letters || digits;
    });
}

} // namespace

ReportPaper ReportPaper::usLetter()
{
    return { QSizeF(612.000935, 792.00121), QRectF(72.00011, 72.00011, 468.000715, 648.00099) };
}

ReportPaper ReportPaper::a4()
{
    return { QSizeF(595.2765, 841.89105), QRectF(70.86625, 70.86625, 453.544, 700.15855) };
}

ReportPaper ReportPaper::forLocaleName(const QString& name)
{
    const QString base = name.section(u'.', 0, 0).section(u'@', 0, 0);
    if (!namesCountry(base))
        return a4();
    const QString country = QLocale(base).nativeTerritoryName();
    if (country == QLatin1String("United States") || country == QLatin1String("Canada"))
        return usLetter();
    return a4();
}

QString ReportPaper::systemLocaleName()
{
    for (const char* variable : { "LC_ALL", "LC_PAPER", "LANG" }) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return {};
}
