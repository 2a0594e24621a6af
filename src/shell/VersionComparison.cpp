/*
 * Compares two version texts character by character, except that aligned runs of digits are
 * compared whole, by their numeric value.
 */
#include "shell/VersionComparison.h"

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares two runs of ASCII digits by value without converting them to a number, so runs of any
// length work.
int compareDigitRuns(QStringView a, QStringView b)
{
    auto stripZeros = [](QStringView s) {
        qsizetype i = 0;
        // Stops before the last character, so a run of zeros keeps one: "000" becomes "0", and
        // "007" equals "7".
        while (i + 1 < s.size() && s[i] == QLatin1Char('0'))
            ++i;
        return s.mid(i);
    };
    a = stripZeros(a);
    b = stripZeros(b);
    // With leading zeros removed, the longer run is the larger: "10" against "9" gives 1.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

} // namespace

int VersionComparison::compare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ei = i;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            qsizetype ej = j;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            if (int c = compareDigitRuns(a.mid(i, ei - i), b.mid(j, ej - j)))
                return c;
            i = ei;
            j = ej;
            continue;
        }
        // A digit against a non-digit also lands here and compares by code: "1a" against "12" is
        // positive, since 'a' comes after '2'.
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
