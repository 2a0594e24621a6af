#include "monitoring/MonitoringAlerts.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitoringAlerts, TextsAreExact)
{
    const RFEProperties demo = RFEProperties::demo();
    EXPECT_EQ(MonitoringAlerts::noFrequencies(demo).informativeText.toStdString(),
        "Please enter and enable one or more frequencies between 15 and 2700 MHz.");
    EXPECT_EQ(MonitoringAlerts::noBands(demo).informativeText.toStdString(),
        "Please enter and enable one or more bands between 15 and 2700 MHz.");
    // Limits that are no whole megahertz are cut, not rounded.
    const RFEProperties odd(240'999'999, 960'500'000, 2'000'000, 100'000'000, 112);
    EXPECT_EQ(MonitoringAlerts::noBands(odd).informativeText.toStdString(),
        "Please enter and enable one or more bands between 240 and 960 MHz.");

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
    EXPECT_EQ(frequencies.informativeText.toStdString(),
        "The following frequency IDs are not supported by the current radio module:\r\n\n"
        "3 (870.5 MHz), 7 (100 MHz)");

    const MonitoredAlert bands = MonitoringAlerts::invalidBands({
        MonitoredBand(false, QStringLiteral("3"), QStringLiteral("100"), QStringLiteral("200"), QString()),
        MonitoredBand(false, QStringLiteral("5"), QStringLiteral("2600"), QStringLiteral("2800"), QString()),
    });
    EXPECT_EQ(bands.message.toStdString(), "Invalid Monitored Bands");
    EXPECT_EQ(bands.informativeText.toStdString(),
        "The following band IDs are not supported by the current radio module:\r\n\n"
        "3 (100 - 200 MHz), 5 (2600 - 2800 MHz)");
}

} // namespace
