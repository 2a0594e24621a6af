/*
 * Checks how DefaultStartStop turns an analyzer's frequency span into a key and looks up a stored
 * start and stop for that key in a property list. The key test traces exact spellings across
 * locales. The fixture writes each property list to its own numbered file in a temporary folder.
 * The storedRange tests pass it those files, the bundled resource, non-plist text and a missing
 * path, and expect either a pair of frequencies or no range.
 */
#include "modes/DefaultStartStop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DefaultStartStop, DefaultRangeKeyFollowsTheLocaleWithTwoFractionDigitsRoundedHalfEven)
{
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    auto key = [](std::uint64_t minHz, std::uint64_t maxHz, const QLocale& locale) {
        return DefaultStartStop::key(RFEProperties(minHz, maxHz, 2'000'000, 600'000'000, 112), locale);
    };
    EXPECT_EQ(DefaultStartStop::key(RFEProperties::demo(), c), "15_2700");
    EXPECT_EQ(key(240'000'000, 960'000'000, c), "240_960");
    EXPECT_EQ(key(240'000, 960'000'000, c), "0.24_960");
    EXPECT_EQ(key(240'000, 960'000'000, german), "0,24_960");
    EXPECT_EQ(key(50'000, 960'000'000, c), "0.05_960");
    EXPECT_EQ(key(500'000, 6'100'000'000, german), "0,5_6100"); // no grouping in 6100
    // 125'000 Hz is 0.125 MHz, an exact half, so it rounds to the even 0.12. 135'000 Hz rounds up
    // to the even 0.14 for the same reason.
    EXPECT_EQ(key(125'000, 135'000, c), "0.12_0.14"); // halves go to the even digit
    // 125'001 Hz lies just past the half, so it rounds up to 0.13. 2'700'005'000 Hz rounds to
    // 2700.00, and its zero fraction is dropped.
    EXPECT_EQ(key(125'001, 2'700'005'000, c), "0.13_2700");
    // 4'999 Hz is 0.004999 MHz, which rounds to 0 with no fraction left. 2'700'015'000 Hz is
    // 2700.015, an exact half after the odd 1, so it becomes 2700.02.
    EXPECT_EQ(key(4'999, 2'700'015'000, c), "0_2700.02");
}

class DefaultStartStopFile : public ::testing::Test {
protected:
    QString file(const QByteArray& contents)
    {
        // The counter gives each call a new name, so one file never overwrites another in the same
        // test. The QFile closes on return, so the contents are written before the path is read.
        const QString path = dir.filePath(QStringLiteral("ranges%1.plist").arg(++count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }
    static QByteArray plist(const QByteArray& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body
            + "\n</plist>\n";
    }

    QTemporaryDir dir;
    int count = 0;
    const RFEProperties low { 240'000, 960'000'000, 2'000'000, 600'000'000, 112 };
};

TEST_F(DefaultStartStopFile, BundledRangesCoverTheDemoAnalyzer)
{
    const auto range = DefaultStartStop::storedRange(
        QStringLiteral(":/DefaultStartStop.plist"), RFEProperties::demo(), QLocale::c());
    ASSERT_TRUE(range);
    EXPECT_EQ(*range, std::make_pair(std::uint64_t { 470'000'000 }, std::uint64_t { 700'000'000 }));
}

TEST_F(DefaultStartStopFile, LocaleSpellingFirstThenThePointSpelling)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The same span is stored under both spellings. The German locale spells it with a comma, and
    // that entry wins over the point entry.
    const QString both
        = file(plist("<dict><key>0,24_960</key><array><integer>1000000</integer><integer>"
                     "3000000</integer></array><key>0.24_960</key><array><integer>5000000</integer>"
                     "<integer>7000000</integer></array></dict>"));
    EXPECT_EQ(DefaultStartStop::storedRange(both, low, german),
        std::make_pair(std::uint64_t { 1'000'000 }, std::uint64_t { 3'000'000 }));
    const QString pointOnly = file(plist("<dict><key>0.24_960</key><array><integer>5000000</"
                                         "integer><integer>7000000</integer></array></dict>"));
    EXPECT_EQ(DefaultStartStop::storedRange(pointOnly, low, german),
        std::make_pair(std::uint64_t { 5'000'000 }, std::uint64_t { 7'000'000 }));
    const QString commaOnly = file(plist("<dict><key>0,24_960</key><array><integer>5000000</"
                                         "integer><integer>7000000</integer></array></dict>"));
    // The C locale spells only with a point, so an entry stored under the comma spelling is never
    // found.
    EXPECT_EQ(DefaultStartStop::storedRange(commaOnly, low, QLocale::c()), std::nullopt);
}

TEST_F(DefaultStartStopFile, AnyOtherLayoutLeavesNoRange)
{
    // Each body breaks one rule: no dictionary at the top, a value that is not an array, one
    // number instead of two, a string in place of a number, a negative frequency, or a key for a
    // different span.
    const char* bodies[] = {
        "<array><string>0.24_960</string></array>",
        "<dict><key>0.24_960</key><integer>5</integer></dict>",
        "<dict><key>0.24_960</key><array><integer>5000000</integer></array></dict>",
        "<dict><key>0.24_960</key><array><string>5</string><integer>7000000</integer></array></dict>",
        "<dict><key>0.24_960</key><array><integer>-5</integer><integer>7000000</integer></array></dict>",
        "<dict><key>1_960</key><array><integer>5000000</integer><integer>7000000</integer></array></dict>",
    };
    for (const char* body : bodies)
        EXPECT_EQ(DefaultStartStop::storedRange(file(plist(body)), low, QLocale::c()), std::nullopt) << body;
    EXPECT_EQ(DefaultStartStop::storedRange(file("not a property list"), low, QLocale::c()), std::nullopt);
    EXPECT_EQ(DefaultStartStop::storedRange(dir.filePath("missing.plist"), low, QLocale::c()), std::nullopt);
    // Reals count as numbers, three elements are fine.
    const QString reals
        = file(plist("<dict><key>0.24_960</key><array><real>5000000.0</real><real>7000000.9</real>"
                     "<integer>1</integer></array></dict>"));
    // Reals are cut to whole hertz, so 7000000.9 gives 7000000. The third element is ignored.
    EXPECT_EQ(DefaultStartStop::storedRange(reals, low, QLocale::c()),
        std::make_pair(std::uint64_t { 5'000'000 }, std::uint64_t { 7'000'000 }));
}

} // namespace
