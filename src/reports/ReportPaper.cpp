#include "reports/ReportPaper.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The country code a locale name carries: after the language, the first part of two letters or
// three digits (a script has four letters); empty when there is none. Read from the name itself:
// QLocale would give a name without a country its language's likely one ("en" becomes en_US), and
// a pair it does not know its language's default ("en_JP" becomes en_US).
QString countryCode(const QString& base)
{
    static const QRegularExpression separators(QStringLiteral("[_-]"));
    const QStringList parts = base.split(separators);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const bool letters = part.size() == 2 && std::all_of(part.begin(), part.end(), [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        });
        const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (letters || digits)
            return part.toUpper();
    }
    return {};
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

QSize ReportPaper::chartSize() const
{
    return contentRect.size().transposed().toSize();
}

ReportPaper ReportPaper::forLocaleName(const QString& name)
{
    const QString country = countryCode(name.section(u'.', 0, 0).section(u'@', 0, 0));
    return country == QLatin1String("US") || country == QLatin1String("CA") ? usLetter() : a4();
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
