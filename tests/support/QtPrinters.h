#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <gtest/gtest-printers.h>
#include <ostream>
#include <string>

// How a failing comparison shows Qt's text types: as quoted text, not as GoogleTest's dump of the
// bytes or of each QChar. Every test file sees these (tests/CMakeLists.txt includes this header
// ahead of each), since GoogleTest finds a PrintTo only where its declaration is visible.

namespace qtprinters {

// Quoted; a quote, a backslash and control characters escaped as in C (and bytes past ASCII, for
// `escapeHigh`), other text as it stands.
inline void printQuoted(const char* data, qsizetype size, bool escapeHigh, std::ostream* os)
{
    static const char hex[] = "0123456789ABCDEF";
    *os << '"';
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        switch (c) {
        case '"': *os << "\\\""; break;
        case '\\': *os << "\\\\"; break;
        case '\n': *os << "\\n"; break;
        case '\r': *os << "\\r"; break;
        case '\t': *os << "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F || (escapeHigh && c > 0x7F))
                *os << "\\x" << hex[c >> 4] << hex[c & 0xF];
            else
                *os << static_cast<char>(c);
        }
    }
    *os << '"';
}

} // namespace qtprinters

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString& text, std::ostream* os)
{
    const QByteArray utf8 = text.toUtf8();
    qtprinters::printQuoted(utf8.constData(), utf8.size(), false, os);
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    qtprinters::printQuoted(bytes.constData(), bytes.size(), true, os);
}

inline void PrintTo(QChar c, std::ostream* os)
{
    PrintTo(QString(c), os);
}

QT_END_NAMESPACE

// A C string compared with a QString prints as text too, as GoogleTest does when the other side is
// a std::string (it prints a C string as a pointer otherwise).
namespace testing::internal {

template <>
class FormatForComparison<char*, QString> {
public:
    static std::string Format(const char* value) { return ::testing::PrintToString(value); }
};

template <>
class FormatForComparison<const char*, QString> {
public:
    static std::string Format(const char* value) { return ::testing::PrintToString(value); }
};

} // namespace testing::internal
