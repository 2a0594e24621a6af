/*
 * Exercises PropertyList::parse and toXml on ordinary and hostile input, in both the XML and the
 * binary form. Helpers build documents by hand. xml wraps a body in a plist element, and
 * nestedBinary and binaryList lay out binary lists byte by byte. binaryOf has libplist convert XML
 * to binary, so the two readers can be compared on the same content. The hostile cases are deep
 * nesting, self-reference, embedded NULs and references shared so that they expand exponentially.
 * parse must refuse each of these, while ordinary nesting and moderate sharing still read.
 */
#include "settings/OrderedDictionary.h"
#include "settings/PropertyList.h"

#include <QDateTime>
#include <QPoint>
#include <QTimeZone>
#include <clocale>
#include <gtest/gtest.h>
#include <locale.h>
#include <plist/plist.h>
#include <string>
#include <vector>

namespace {

// Wraps a body in the XML declaration and a version 1.0 plist element, with no document type.
QByteArray xml(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// A binary list whose object i is an array holding object i + 1, `depth` levels deep.
QByteArray nestedBinary(int depth)
{
    // Each object's four-byte big-endian offset goes into the table before the object is appended,
    // so it is the object's start within the file, counting the eight-byte header. For example,
    // nestedBinary(1) puts object 0 at 8 with five bytes, a marker and a reference to 1. It puts
    // object 1 at 13 with one byte. The table then starts at 14.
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
    // Six unused bytes, then the offset size and the reference size, both four to match the table
    // and the references written above.
    trailer.append(char(4)).append(char(4));
    auto be64 = [&](quint64 v) {
        for (int s = 56; s >= 0; s -= 8)
            trailer.append(char(v >> s));
    };
    // Object count, root object index 0, and the table's offset, each as eight big-endian bytes.
    be64(depth + 1);
    be64(0);
    be64(headerSize + objects.size());
    return "bplist00" + objects + table + trailer;
}

// Integers that fit qint64 come back as qint64, and only the value above its maximum comes back as
// quint64.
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

// The keys go in as z, a, m and must be written in that order. Each entry is tab-indented on its
// own line.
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
    // 5 was stored as quint64 but reads back as qint64, because the reader takes the signed type
    // whenever the value fits.
    EXPECT_EQ(back["m"], QVariant(qint64(5)));
}

// A QPoint has no plist form. A null QVariant nested in a list fails the whole write, not just its
// entry.
TEST(PropertyList, RefusesWhatItCannotHold)
{
    EXPECT_FALSE(PropertyList::toXml(QVariant::fromValue(QPoint(1, 2))).has_value());
    EXPECT_FALSE(PropertyList::toXml(QVariantMap { { "x", QVariantList { QVariant() } } }).has_value());
}

TEST(PropertyList, RejectsMalformedAndHostileInputWithoutCrashing)
{
    const int deep = 300000; // deep enough to exhaust the stack of a recursive reader
    // The last two cases are a bare binary header with no trailer, and one followed by 40 bytes of
    // 0xff where the trailer and table should be.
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
    // The nesting bound lies between 100 and 300,000 levels, for both the XML and the binary
    // reader.
    EXPECT_TRUE(PropertyList::parse(nestedBinary(100)));
    // Ten thousand sibling arrays inside one array are breadth, not depth, so they must not count
    // toward the nesting bound.
    EXPECT_TRUE(PropertyList::parse(
        xml(QByteArray("<array/>").repeated(10000).prepend("<array>").append("</array>"))));
}

} // namespace

namespace {

// A binary list of the given objects (object 0 is the root), with one-byte references and
// two-byte offsets.
QByteArray binaryList(const std::vector<QByteArray>& objects)
{
    // Offsets are two big-endian bytes, so every object must start below 65,536. References are
    // one byte, so at most 256 objects can be addressed.
    QByteArray body, table;
    for (const QByteArray& object : objects) {
        const int offset = 8 + body.size();
        table.append(char(offset >> 8)).append(char(offset));
        body += object;
    }
    QByteArray trailer(6, '\0');
    // Offset size 2 and reference size 1, as the table and the objects passed in use.
    trailer.append(char(2)).append(char(1));
    auto be64 = [&](quint64 v) {
        for (int s = 56; s >= 0; s -= 8)
            trailer.append(char(v >> s));
    };
    be64(objects.size());
    be64(0);
    be64(8 + body.size());
    return "bplist00" + body + table + trailer;
}

// libplist's own converter produces the binary form, so the binary reader is checked against a
// writer other than this one.
QByteArray binaryOf(const QByteArray& xmlText)
{
    // libplist reads <real> by the C library, in the user's locale: under a decimal comma 0.5
    // would read as 0. This thread reads it in the C locale while it converts.
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t before = ::uselocale(c);
    plist_t node = nullptr;
    plist_from_xml(xmlText.constData(), static_cast<uint32_t>(xmlText.size()), &node);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bin, &length);
    QByteArray bytes(bin, static_cast<qsizetype>(length));
    plist_to_bin_free(bin);
    plist_free(node);
    ::uselocale(before);
    ::freelocale(c);
    return bytes;
}

TEST(PropertyList, ReadsTheBinaryFormAsTheXmlForm)
{
    const QByteArray text = xml("<dict>"
                                "<key>b</key><true/>"
                                "<key>i</key><integer>-70</integer>"
                                "<key>u</key><integer>18446744073709551615</integer>"
                                "<key>s</key><integer>300</integer>"
                                "<key>r</key><real>0.5</real>"
                                "<key>t</key><string>a &amp; b</string>"
                                "<key>w</key><string>grüß</string>"
                                "<key>a</key><array><integer>1</integer><string>x</string></array>"
                                "<key>d</key><date>2001-01-01T00:01:00Z</date>"
                                "<key>x</key><data>AAEC</data>"
                                "<key>n</key><dict/>"
                                "</dict>");
    const auto fromXml = PropertyList::parse(text);
    const auto fromBinary = PropertyList::parse(binaryOf(text));
    ASSERT_TRUE(fromXml.has_value());
    ASSERT_TRUE(fromBinary.has_value());
    // Both forms of the same document must give equal values, including the data entry and the
    // non-ASCII string.
    EXPECT_EQ(*fromBinary, *fromXml);
    EXPECT_EQ(fromXml->toMap()["x"], QVariant(QByteArray("\0\1\2", 3)));
    EXPECT_EQ(fromXml->toMap()["w"], QVariant(QString::fromUtf8("grüß")));
}

// Each of these once crashed or hung the process that read it as its settings file or profile.
TEST(PropertyList, RefusesFilesThatBrokeTheFormerReader)
{
    // A UTF-16 string holding a NUL character (the former reader aborted on an assertion).
    const QByteArray nulString = binaryList({ QByteArray("\x62\x00\x61\x00\x00", 5) });
    // The file stays under 64 bytes, so only its content, not its size, can trip the reader.
    EXPECT_LT(nulString.size(), 64);
    EXPECT_FALSE(PropertyList::parse(nulString).has_value());
    // A four-byte object whose text a, NUL, b holds a NUL character must also be refused.
    EXPECT_FALSE(PropertyList::parse(binaryList({ QByteArray("\x53" "a\0b", 4) })).has_value());

    // "<array\0>" was not counted as nesting but was taken as an array.
    const int deep = 200000;
    // Each opening tag carries a NUL before its closing bracket. The reader must still count it
    // toward nesting or refuse it, so 200,000 of them cannot get past the depth bound.
    EXPECT_FALSE(PropertyList::parse(
        xml(QByteArray("<array\0>", 8).repeated(deep) + QByteArray("</array>").repeated(deep))));

    // Arrays that each reference the next one twice: 2^40 values from a few hundred bytes.
    std::vector<QByteArray> doubling;
    for (int i = 0; i < 40; ++i)
        doubling.push_back(QByteArray("\xA2") + char(i + 1) + char(i + 1));
    doubling.push_back(QByteArray("\x10\x01", 2));
    const QByteArray bomb = binaryList(doubling);
    // Eight header bytes, 122 object bytes, 82 table bytes and 32 trailer bytes make 244.
    EXPECT_LT(bomb.size(), 310);
    EXPECT_FALSE(PropertyList::parse(bomb).has_value());

    // An array holding itself.
    EXPECT_FALSE(PropertyList::parse(binaryList({ QByteArray("\xA1\x00", 2) })).has_value());

    // Shared objects within the budget still read, once per use.
    doubling.resize(10);
    doubling.push_back(QByteArray("\x10\x01", 2));
    EXPECT_TRUE(PropertyList::parse(binaryList(doubling)).has_value());
}

} // namespace
