/*
 * Table-driven tests for VersionComparison::compare and VersionDocument::parse. For compare, only
 * the sign of the result is checked. For parse, both the status and the trimmed version text are
 * checked for each input.
 */
#include "shell/VersionComparison.h"
#include "shell/VersionDocument.h"

#include <gtest/gtest.h>

namespace {

struct Order {
    const char* a;
    const char* b;
    int expected; // sign of compare(a, b)
};

// Maps any int to -1, 0 or 1: for 5 it gives 1 - 0 = 1, for -7 it gives 0 - 1 = -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(VersionComparison, OrdersDigitRunsByValueAndOtherCharactersByCode)
{
    // Digit runs compare by numeric value, so "1.10" beats "1.9" (10 > 9) and "1.0b2" is below
    // "1.0b10". Leading zeros do not count ("2.4.01" equals "2.4.1"). A longer version with an
    // equal prefix is greater, and "" is below "0".
    const Order cases[] = {
        { "1.10", "1.9", 1 },
        { "1.9", "1.10", -1 },
        { "2.0", "2.0", 0 },
        { "2.0", "2.0.1", -1 },
        { "1.2.1", "1.2", 1 },
        { "2.4.1", "2.4.01", 0 },
        { "10", "9", 1 },
        { "1.0b2", "1.0b10", -1 },
        { "1.0a", "1.0b", -1 },
        { "", "0", -1 },
        { "", "", 0 },
        // Longer than any 64-bit integer: compared as digit strings, never converted.
        { "1.1234567890123456789012345", "1.1234567890123456789012344", 1 },
        { "99999999999999999999999999", "100000000000000000000000000", -1 },
        { "0000000000000000000000001.5", "1.5", 0 },
    };
    for (const Order& c : cases) {
        EXPECT_EQ(
            sign(VersionComparison::compare(QString::fromLatin1(c.a), QString::fromLatin1(c.b))), c.expected)
            << c.a << " vs " << c.b;
    }
}

struct Document {
    const char* xml;
    VersionDocument::Status status;
    const char* version;
};

TEST(VersionDocument, ReadsTheLastVersionElementsOwnTextTrimmed)
{
    using S = VersionDocument::Status;
    // The last lowercase, unprefixed version element with non-blank text wins; its child elements'
    // text is skipped ("1.<b>ignored</b>2" gives "1.2"). Well-formed input without such an element
    // is NoVersion, while empty or ill-formed input is Malformed with an empty version.
    const Document cases[] = {
        { "<version>2.4.1</version>", S::Found, "2.4.1" },
        { "<?xml version=\"1.0\"?><app><name>x</name><version>\n  1.10 \n</version></app>", S::Found,
            "1.10" },
        { "<a><version>1.0</version><b><version>2.0</version></b></a>", S::Found, "2.0" },
        { "<a><version>3.0</version><version>   </version></a>", S::Found, "3.0" },
        { "<version><![CDATA[4.5]]></version>", S::Found, "4.5" },
        { "<version>1.<b>ignored</b>2</version>", S::Found, "1.2" },
        { "<version a=\"9.9\">1.0</version>", S::Found, "1.0" },
        { "<v:version xmlns:v=\"urn:x\">7.0</v:version>", S::NoVersion, "" },
        { "<Version>7.0</Version>", S::NoVersion, "" },
        { "<html><body><h1>Not Found</h1></body></html>", S::NoVersion, "" },
        { "<version></version>", S::NoVersion, "" },
        { "", S::Malformed, "" },
        { "version 2.0", S::Malformed, "" },
        { "<version>2.0</versio>", S::Malformed, "" },
        { "<version>2.0", S::Malformed, "" },
        { "\xff\xfe<\x00", S::Malformed, "" },
    };
    for (const Document& c : cases) {
        const auto result = VersionDocument::parse(QByteArray(c.xml));
        EXPECT_EQ(result.status, c.status) << c.xml;
        EXPECT_EQ(result.version, QString::fromLatin1(c.version)) << c.xml;
    }
}

} // namespace
