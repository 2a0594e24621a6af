#include "settings/PropertyList.h"
#include "settings/PropertyListLimits.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace {

void appendBigEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(char(value >> shift));
}

// A binary list of the given objects (object 0 is the root), with two-byte references.
QByteArray wideBinaryList(const std::vector<QByteArray>& objects)
{
    QByteArray body, table;
    for (const QByteArray& object : objects) {
        appendBigEndian(table, 8 + body.size(), 4);
        body += object;
    }
    QByteArray trailer(6, '\0');
    trailer.append(char(4)).append(char(2));
    appendBigEndian(trailer, objects.size(), 8);
    appendBigEndian(trailer, 0, 8);
    appendBigEndian(trailer, 8 + body.size(), 8);
    return "bplist00" + body + table + trailer;
}

// A marker with its count (inline below 15, else as an integer object that follows).
QByteArray marker(unsigned kind, quint64 count)
{
    QByteArray out;
    if (count < 15) {
        out.append(char((kind << 4) | count));
    } else {
        out.append(char((kind << 4) | 0xF)).append(char(0x12));
        appendBigEndian(out, count, 4);
    }
    return out;
}

QByteArray asciiString(int length)
{
    return marker(0x5, length) + QByteArray(length, 'x');
}

// An array (or, with keys, a dictionary) whose members all reference object 1.
QByteArray sharing(unsigned kind, int uses, int referencesPerUse)
{
    QByteArray out = marker(kind, uses);
    for (int i = 0; i < uses * referencesPerUse; ++i)
        appendBigEndian(out, 1, 2);
    return out;
}

// A file of about 140 KB that referenced one string 19,990 times took 3.9 GB and minutes to read;
// the readers now count what shared objects expand to, against the size of a file they accept.
TEST(PropertyListExpansion, SharedBinaryObjectsCountOncePerUse)
{
    const struct {
        const char* what;
        QByteArray file;
        bool reads;
    } cases[] = {
        { "one string used 19,990 times", wideBinaryList({ sharing(0xA, 19990, 1), asciiString(100000) }),
            false },
        { "one key used 19,990 times", wideBinaryList({ sharing(0xD, 19990, 2), asciiString(100000) }),
            false },
        { "used while it fits", wideBinaryList({ sharing(0xA, 30, 1), asciiString(100000) }), true },
        { "used past the size of a file", wideBinaryList({ sharing(0xA, 50, 1), asciiString(100000) }),
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QVariant> root = PropertyList::parse(c.file);
        EXPECT_EQ(root.has_value(), c.reads);
        if (root) {
            EXPECT_TRUE(PropertyList::toXml(*root).has_value());
        }
        EXPECT_EQ(PropertyList::salvage(c.file).has_value(), false) << "the root is no dictionary";
    }
}

// A root dictionary whose second entry expands past the size bound: read keeping what reads up to a
// break, the first entry stays; read strictly, or as a profile, the list is refused. Either way the
// bound is named.
TEST(PropertyListExpansion, AnEntryPastTheSizeBoundEndsTheListThere)
{
    QByteArray root = marker(0xD, 2);
    for (const int reference : { 1, 2, 3, 4 })
        appendBigEndian(root, reference, 2);
    QByteArray shared = marker(0xA, 50);
    for (int i = 0; i < 50; ++i)
        appendBigEndian(shared, 5, 2);
    const QByteArray file = wideBinaryList({ root, marker(0x5, 1) + "a", marker(0x5, 3) + "big",
        QByteArray("\x10\x07", 2), shared, asciiString(100000) });

    using Exceeded = PropertyListLimits::Exceeded;
    Exceeded exceeded = Exceeded::nothing;
    EXPECT_FALSE(PropertyList::parse(file, &exceeded).has_value());
    EXPECT_EQ(exceeded, Exceeded::size);
    exceeded = Exceeded::nothing;
    EXPECT_FALSE(PropertyList::salvage(file, false, &exceeded).has_value());
    EXPECT_EQ(exceeded, Exceeded::size);
    exceeded = Exceeded::nothing;
    const std::optional<PropertyList::Salvaged> kept = PropertyList::salvage(file, true, &exceeded);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->root, (QVariantMap { { "a", qint64(7) } }));
    EXPECT_GT(kept->skipped, 0u);
    EXPECT_EQ(exceeded, Exceeded::size);
}

QByteArray withDocumentType(const QByteArray& doctype, const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "\n<plist version=\"1.0\">" + body
        + "</plist>\n";
}

// One wide internal entity referenced 760,000 times (2.6 MB) aborted the program for want of
// memory. Property lists need no entities: a document type with an internal subset is refused,
// one that only names the public definition still reads.
TEST(PropertyListExpansion, DocumentTypesWithAnInternalSubsetAreRefused)
{
    const QByteArray wide = QByteArray(3000, 'w');
    const QByteArray bomb = withDocumentType("<!DOCTYPE plist [<!ENTITY w \"" + wide + "\">]>",
        "<array><string>" + QByteArray("&w;").repeated(760000) + "</string></array>");
    ASSERT_GT(bomb.size(), 2'000'000);
    ASSERT_LT(bomb.size(), PropertyListLimits::maximumFileSize);
    EXPECT_FALSE(PropertyList::parse(bomb).has_value());
    EXPECT_FALSE(PropertyList::salvage(bomb, true).has_value());

    const QByteArray unused
        = withDocumentType("<!DOCTYPE plist [<!ELEMENT plist ANY>]>", "<dict><key>a</key><true/></dict>");
    EXPECT_FALSE(PropertyList::parse(unused).has_value());

    const QByteArray publicOnly = withDocumentType("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">",
        "<dict><key>a</key><string>[x] &amp; &#233;</string></dict>");
    const std::optional<QVariant> root = PropertyList::parse(publicOnly);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->toMap().value("a"), QVariant(QString::fromUtf8("[x] & \xC3\xA9")));
}

} // namespace
