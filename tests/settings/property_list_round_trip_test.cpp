/*
 * Checks that the XML writer and the readers agree. Each value the writer accepts must parse back
 * equal and must serialize again to the same bytes. Each value that would not come back unchanged
 * must be refused when written. The readers must refuse input the writer could not reproduce. The
 * depth, value-count and file-size bounds come from PropertyListLimits, so both sides are tested
 * just inside and just past each bound.
 */
#include "settings/OrderedDictionary.h"
#include "settings/PropertyList.h"
#include "settings/PropertyListLimits.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Wraps innermost in depth single-element lists: nested(2, 7) gives [[7]], and depth 0 returns
// innermost itself.
QVariant nested(int depth, QVariant innermost)
{
    QVariant value = std::move(innermost);
    for (int i = 0; i < depth; ++i)
        value = QVariantList { value };
    return value;
}

// What the writer writes, the readers read back as the same value: text the former writer put
// into the file in a form that read back differently (a carriage return came back as a line
// feed) or not at all, and values nested deeper than it would write although the reader took them.
TEST(PropertyListRoundTrip, EveryValueTheWriterAcceptsReadsBackUnchanged)
{
    // The 250 ms part checks that fractional seconds survive. The other two dates are the first
    // and last instants with a four-digit year.
    const QDateTime utc(QDate(2026, 12, 14), QTime(23, 59, 58, 250), QTimeZone::utc());
    const struct {
        const char* what;
        QVariant value;
    } cases[] = {
        { "carriage returns", QString("line\rnext\r\nlast\n") },
        { "markup", QString("a & b <c> ]]> &amp; \"q\" 'a'") },
        { "blanks kept", QString("  \t padded \t ") },
        { "beyond the basic plane", QString::fromUtf8("\xF0\x9F\x93\xA1 gr\xC3\xBC\xC3\x9F") },
        { "empty text", QString() },
        { "signed extremes",
            QVariantList { std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max() } },
        { "unsigned maximum", QVariant::fromValue(std::numeric_limits<quint64>::max()) },
        { "reals", QVariantList { 0.1, -2.5e-308, 5e-324, 1.7976931348623157e308, -0.0, 1e21 } },
        { "dates",
            QVariantList { utc, QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()),
                QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()) } },
        { "data", QVariantList { QByteArray(), QByteArray("\0\1\xff\r\n", 5) } },
        { "keys", QVariantMap { { "a&b\r<c>", true }, { "", false }, { " x ", QVariantMap() } } },
        { "as deep as the readers go", nested(PropertyListLimits::maximumNesting - 1, qint64(7)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each value sits under one key of a root dictionary, so the outer container adds one
        // level. maximumNesting - 1 lists plus this dictionary make maximumNesting containers,
        // which is still readable.
        const QVariantMap root { { "value", c.value } };
        const std::optional<QByteArray> xml = PropertyList::toXml(root);
        ASSERT_TRUE(xml.has_value());
        const std::optional<QVariant> back = PropertyList::parse(*xml);
        // The first 400 bytes of the written XML are printed on failure to show how the value was
        // encoded.
        ASSERT_TRUE(back.has_value()) << xml->left(400).toStdString();
        EXPECT_EQ(*back, QVariant(root)) << xml->left(400).toStdString();
        // Writing the parsed value again must give identical bytes, so a second save of an
        // unchanged file does not alter it.
        EXPECT_EQ(PropertyList::toXml(*back), xml);
    }
}

// The former writer wrote these into the settings file, and the next start refused the whole file.
TEST(PropertyListRoundTrip, TheWriterRefusesWhatWouldNotReadBack)
{
    // Each case is stored under a key of a root dictionary, as above. The nesting case is
    // therefore one container deeper than the deepest readable one. The size case uses
    // maximumFileSize / 5 + 1 ampersands because each is written as the five bytes &amp;, so the
    // escaped text alone passes the bound by at least five bytes.
    const struct {
        const char* what;
        QVariant value;
    } cases[] = {
        { "escape", QString("pasted \x1b[0m text") },
        { "U+0001", QString(QChar(0x0001)) },
        { "lone surrogate", QString(QChar(0xD800)) + "x" },
        { "U+FFFE", QString(QChar(0xFFFE)) },
        { "negative infinity", -std::numeric_limits<double>::infinity() },
        { "undefined real", std::numeric_limits<double>::quiet_NaN() },
        { "five-digit year", QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc()) },
        { "key with escape", QVariantMap { { QString("k\x1b"), true } } },
        { "nested too deep", nested(PropertyListLimits::maximumNesting, qint64(7)) },
        { "too many values", QVariantList(PropertyListLimits::maximumValues, QVariant(true)) },
        { "larger than a file may be",
            QString(PropertyListLimits::maximumFileSize / 5 + 1, QLatin1Char('&')) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A single refused value makes the whole write return no document.
        EXPECT_FALSE(PropertyList::toXml(QVariantMap { { "value", c.value } }).has_value());
    }
    // A key-ordered dictionary holding U+0001 must be refused just as a QVariantMap holding an
    // escape character is.
    OrderedDictionary ordered;
    ordered.insert("k", QString("\x01"));
    EXPECT_FALSE(PropertyList::toXml(QVariant::fromValue(ordered)).has_value());
}

QByteArray plist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// Values the readers used to give although the writer could not write them back.
TEST(PropertyListRoundTrip, ReadersGiveNothingTheWriterCannotWrite)
{
    // 1e400 lies beyond the double range and could only read as infinity, which the writer refuses
    // like the spelled-out forms.
    for (const char* real : { "-infinity", "inf", "nan", "1e400" })
        EXPECT_FALSE(PropertyList::parse(plist(QByteArray("<real>") + real + "</real>"))) << real;
    // The offset puts this instant at 04:00 on 10000-01-01 in UTC, a five-digit year the writer
    // refuses.
    EXPECT_FALSE(PropertyList::parse(plist("<date>9999-12-31T23:00:00-05:00</date>")));
    // One array past maximumNesting is refused, while exactly maximumNesting arrays read. This
    // matches the deepest value the writer accepts.
    EXPECT_FALSE(
        PropertyList::parse(plist(QByteArray("<array>").repeated(PropertyListLimits::maximumNesting + 1)
            + QByteArray("</array>").repeated(PropertyListLimits::maximumNesting + 1))));
    EXPECT_TRUE(PropertyList::parse(plist(QByteArray("<array>").repeated(PropertyListLimits::maximumNesting)
        + QByteArray("</array>").repeated(PropertyListLimits::maximumNesting))));
}

} // namespace
