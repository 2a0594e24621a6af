#include "settings/OrderedDictionary.h"
#include "settings/PropertyList.h"

#include <QDateTime>
#include <QPoint>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <string>

namespace {

QByteArray xml(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// A binary list whose object i is an array holding object i + 1, `depth` levels deep.
QByteArray nestedBinary(int depth)
{
    QByteArray objects, table;
    const int headerSize = 8;
    for (int i = 0; i <= depth; ++i) {
        const quint32 offset = headerSize + objects.size();
        table.append(char(offset >> 24))
            .append(char(offset >> 16))
            .append(char(offset >> 8))
            .append(char(offset));
        if (i < depth) {
            const quint32 next = i + 1;
            objects.append(char(0xA1));
            objects.append(char(next >> 24))
                .append(char(next >> 16))
                .append(char(next >> 8))
                .append(char(next));
        } else {
            objects.append(char(0xA0));
        }
    }
    QByteArray trailer(6, '\0');
    trailer.append(char(4)).append(char(4));
    auto be64 = [&](quint64 v) {
        for (int s = 56; s >= 0; s -= 8)
            trailer.append(char(v >> s));
    };
    be64(depth + 1);
    be64(0);
    be64(headerSize + objects.size());
    return "bplist00" + objects + table + trailer;
}

TEST(PropertyList, ReadsEveryKindOfValue)
{
    const auto root
        = PropertyList::parse(xml("<dict>"
                                  "<key>b</key><false/>"
                                  "<key>i</key><integer>-70</integer>"
                                  "<key>u</key><integer>18446744073709551615</integer>"
                                  "<key>s</key><integer>9223372036854775807</integer>"
                                  "<key>r</key><real>0.5</real>"
                                  "<key>t</key><string>a &amp; b</string>"
                                  "<key>a</key><array><integer>1</integer><string>x</string></array>"
                                  "<key>d</key><date>2001-01-01T00:01:00Z</date>"
                                  "<key>n</key><dict/>"
                                  "</dict>"));
    ASSERT_TRUE(root.has_value());
    const QVariantMap map = root->toMap();
    EXPECT_EQ(map["b"].metaType().id(), QMetaType::Bool);
    EXPECT_EQ(map["i"], QVariant(qint64(-70)));
    EXPECT_EQ(map["u"], QVariant(quint64(18446744073709551615ull)));
    EXPECT_EQ(map["s"], QVariant(qint64(9223372036854775807)));
    EXPECT_EQ(map["r"], QVariant(0.5));
    EXPECT_EQ(map["t"], QVariant(QString("a & b")));
    EXPECT_EQ(map["a"], QVariant(QVariantList { qint64(1), QString("x") }));
    EXPECT_EQ(map["d"].toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 1), QTimeZone::utc()));
    EXPECT_EQ(map["n"], QVariant(QVariantMap()));
}

TEST(PropertyList, WritesIntegersOnBothSidesOfTheSignedRangeAndKeepsKeyOrder)
{
    OrderedDictionary dict;
    dict.insert("z", QVariant::fromValue<quint64>(9223372036854775809ull));
    dict.insert("a", QVariant::fromValue<qint64>(-9223372036854775807 - 1));
    dict.insert("m", QVariant::fromValue<quint64>(5));
    const auto bytes = PropertyList::toXml(QVariant::fromValue(dict));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->contains("<key>z</key>\n\t<integer>9223372036854775809</integer>\n"
                                "\t<key>a</key>\n\t<integer>-9223372036854775808</integer>\n"
                                "\t<key>m</key>\n\t<integer>5</integer>\n"))
        << bytes->constData();

    const QVariantMap back = PropertyList::parse(*bytes)->toMap();
    EXPECT_EQ(back["z"], QVariant(quint64(9223372036854775809ull)));
    EXPECT_EQ(back["a"], QVariant(qint64(-9223372036854775807 - 1)));
    EXPECT_EQ(back["m"], QVariant(qint64(5)));
}

TEST(PropertyList, RefusesWhatItCannotHold)
{
    EXPECT_FALSE(PropertyList::toXml(QVariant::fromValue(QPoint(1, 2))).has_value());
    EXPECT_FALSE(PropertyList::toXml(QVariantMap { { "x", QVariantList { QVariant() } } }).has_value());
}

TEST(PropertyList, RejectsMalformedAndHostileInputWithoutCrashing)
{
    const int deep = 300000; // deep enough to exhaust the stack of a recursive reader
    const QByteArray cases[] = {
        "",
        "not a property list",
        xml("<dict><key>a</key>"),
        xml(QByteArray("<array>").repeated(deep) + QByteArray("</array>").repeated(deep)),
        xml(QByteArray("<dict><key>k</key>").repeated(deep) + QByteArray("</dict>").repeated(deep)),
        nestedBinary(deep),
        "bplist00",
        "bplist00" + QByteArray(40, '\xff'),
    };
    for (const QByteArray& data : cases)
        EXPECT_FALSE(PropertyList::parse(data).has_value()) << data.left(40).toStdString();

    // Ordinary nesting still reads.
    EXPECT_TRUE(
        PropertyList::parse(xml(QByteArray("<array>").repeated(100) + QByteArray("</array>").repeated(100))));
    EXPECT_TRUE(PropertyList::parse(nestedBinary(100)));
    EXPECT_TRUE(PropertyList::parse(
        xml(QByteArray("<array/>").repeated(10000).prepend("<array>").append("</array>"))));
}

} // namespace
