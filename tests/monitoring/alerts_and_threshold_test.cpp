/*
 * Pins the exact texts of the monitoring alerts. The empty-list alerts quote the radio's limits in
 * whole megahertz, and the span alert prints megahertz in its shortest form. The refused-item
 * alerts list each ID with its value or band ends, cutting long texts and long lists so the alert
 * stays short.
 */
#include "monitoring/MonitoringAlerts.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitoringAlerts, TextsAreExact)
{
    // The demo properties give limits of 15 and 2700 MHz and spans of 2.0 to 600.0 MHz, as the
    // texts below show.
    const RFEProperties demo = RFEProperties::demo();
    EXPECT_EQ(MonitoringAlerts::noFrequencies(demo).informativeText.toStdString(),
        "Please enter and enable one or more frequencies between 15 and 2700 MHz.");
    EXPECT_EQ(MonitoringAlerts::noBands(demo).informativeText.toStdString(),
        "Please enter and enable one or more bands between 15 and 2700 MHz.");
    // Limits that are no whole megahertz are cut, not rounded.
    const RFEProperties odd(240'999'999, 960'500'000, 2'000'000, 100'000'000, 112);
    // 240,999,999 and 960,500,000 come out as 240 and 960, not 241 and 961.
    EXPECT_EQ(MonitoringAlerts::noBands(odd).informativeText.toStdString(),
        "Please enter and enable one or more bands between 240 and 960 MHz.");

    // 12,500,000 is printed in megahertz as 12.5, and a span of 1 comes out as 0.000001 rather
    // than in exponent form.
    const MonitoredAlert span = MonitoringAlerts::invalidFrequencySpan(12'500'000, demo);
    EXPECT_EQ(span.message.toStdString(), "Invalid Frequency Span");
    EXPECT_EQ(span.informativeText.toStdString(),
        "The span between the smallest enabled monitored frequency and the largest enabled monitored "
        "frequency "
        "is 12.5 MHz. The current radio module supports spans between 2.0 and 600.0 MHz.");
    // Shortest text, never an exponent.
    EXPECT_NE(MonitoringAlerts::invalidFrequencySpan(1, demo).informativeText.indexOf(
                  QLatin1String(" is 0.000001 MHz.")),
        -1);

    const MonitoredAlert frequencies = MonitoringAlerts::invalidFrequencies({
        MonitoredFrequency(false, QStringLiteral("3"), QStringLiteral("870.5"), QStringLiteral("gate")),
        MonitoredFrequency(false, QStringLiteral("7"), QStringLiteral("100"), QString()),
    });
    EXPECT_EQ(frequencies.message.toStdString(), "Invalid Monitored Frequencies");
    // Entries follow the header's blank line in the order given, joined by ", ", each as its ID
    // and megahertz text; the description ("gate") is not shown.
    EXPECT_EQ(frequencies.informativeText.toStdString(),
        "The following frequency IDs are not supported by the current radio module:\r\n\n"
        "3 (870.5 MHz), 7 (100 MHz)");

    const MonitoredAlert bands = MonitoringAlerts::invalidBands({
        MonitoredBand(false, QStringLiteral("3"), QStringLiteral("100"), QStringLiteral("200"), QString()),
        MonitoredBand(false, QStringLiteral("5"), QStringLiteral("2600"), QStringLiteral("2800"), QString()),
    });
    EXPECT_EQ(bands.message.toStdString(), "Invalid Monitored Bands");
    // A band shows its two ends joined by " - " inside one pair of brackets.
    EXPECT_EQ(bands.informativeText.toStdString(),
        "The following band IDs are not supported by the current radio module:\r\n\n"
        "3 (100 - 200 MHz), 5 (2600 - 2800 MHz)");
}

// An editor cell holds 32,767 characters: the alert shows the beginning of such a text and of a
// long list, so that it stays readable and quick to lay out.
TEST(MonitoringAlerts, RefusedEntriesShowTheBeginningOfLongTexts)
{
    const QString header
        = QStringLiteral("The following frequency IDs are not supported by the current radio module:\r\n\n");
    // A text of 24 UTF-16 units is shown whole, while 25 are cut to 23 and an ellipsis, so no
    // shown text is longer than 24 units.
    const QString fits(24, u'9'); // shown whole
    const QString longer = fits + u'1';
    // A character outside the basic plane is never cut in half.
    const QString astral = QString(22, u'8') + QString::fromUtf8("\xF0\x9D\x9F\x97") + u'0';
    struct Case {
        QString id, frequency, shown;
    };
    // The astral string is 22 eights, a surrogate pair and a zero. Cutting at 23 units would split
    // the pair, so the whole pair goes and 22 eights remain before the ellipsis. The last case
    // shows an ID is cut by the same rule.
    const Case cases[] = {
        { QStringLiteral("1"), fits, QStringLiteral("1 (999999999999999999999999 MHz)") },
        { QStringLiteral("2"), longer, QStringLiteral("2 (99999999999999999999999\u2026 MHz)") },
        { QStringLiteral("3"), astral, QStringLiteral("3 (8888888888888888888888\u2026 MHz)") },
        { longer, QStringLiteral("433.92"), QStringLiteral("99999999999999999999999\u2026 (433.92 MHz)") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency.toStdString());
        const MonitoredAlert alert = MonitoringAlerts::invalidFrequencies(
            { MonitoredFrequency(false, c.id, c.frequency, QString()) });
        EXPECT_EQ(alert.informativeText.toStdString(), (header + c.shown).toStdString());
    }
    const MonitoredAlert band = MonitoringAlerts::invalidBands(
        { MonitoredBand(false, QStringLiteral("4"), longer, QStringLiteral("200"), QString()) });
    EXPECT_EQ(band.informativeText.toStdString(),
        "The following band IDs are not supported by the current radio module:\r\n\n"
        "4 (99999999999999999999999\u2026 - 200 MHz)");

    // Every slot refused with a full cell: a short alert, every entry named.
    std::vector<MonitoredBand> full;
    // Twenty bands whose three texts each fill a cell. Descriptions never appear, and each end
    // shows only its first 23 characters.
    for (int i = 1; i <= 20; ++i)
        full.emplace_back(
            false, QString::number(i), QString(32'767, u'1'), QString(32'767, u'2'), QString(32'767, u'x'));
    const QString text = MonitoringAlerts::invalidBands(full).informativeText;
    // The result stays under 1,500 characters, though the input holds nearly two million.
    EXPECT_LT(text.size(), 1'500);
    EXPECT_EQ(text.count(QStringLiteral("\u2026 MHz)")), 20);
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("20 (11111111111111111111111\u2026 - 22222222222222222222222\u2026 MHz)")));

    // A longer list than there are slots names the first ones and counts the others.
    std::vector<MonitoredFrequency> many;
    // Twenty-three refused frequencies: entries 1 to 20 are named, and the last three are only
    // counted.
    for (int i = 1; i <= 23; ++i)
        many.emplace_back(false, QString::number(i), QStringLiteral("3000"), QString());
    const QString listed = MonitoringAlerts::invalidFrequencies(many).informativeText;
    EXPECT_TRUE(listed.endsWith(QStringLiteral(", 20 (3000 MHz), and 3 more"))) << listed.toStdString();
    EXPECT_EQ(listed.count(QStringLiteral(" MHz)")), 20);
}

} // namespace
