#include "modes/ThresholdControl.h"

#include <gtest/gtest.h>

namespace {

TEST(ThresholdControl, ReadsOnlyAWholeDecimalNumberInRange)
{
    struct Case {
        const char16_t* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        { u"-70", -70 },
        { u"-70.5", -70 },
        { u"-50.9", -50 },
        { u"-50.", -50 },
        { u"-0.9", 0 },
        { u"-0", 0 },
        { u"0", 0 },
        { u"-120", -120 },
        { u"-7e1", -70 },
        { u"-1.2E+2", -120 },
        { u"+0", 0 },
        { u"1e-400", 0 },
        { u"-.5", 0 },
        // Range checked before truncation.
        { u"-120.5", std::nullopt },
        { u"-121", std::nullopt },
        { u"0.5", std::nullopt },
        { u"5", std::nullopt },
        { u"-1e400", std::nullopt },
        // Not one decimal number.
        { u"", std::nullopt },
        { u"-", std::nullopt },
        { u"abc", std::nullopt },
        { u" -70", std::nullopt },
        { u"-70 ", std::nullopt },
        { u"-70dBm", std::nullopt },
        { u"-70,5", std::nullopt },
        { u"--70", std::nullopt },
        { u"-inf", std::nullopt },
        { u"nan", std::nullopt },
        { u"-0x10", std::nullopt },
        { u"-\uFF17\uFF10", std::nullopt },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ThresholdControl::valueFromText(text, -120, 0), c.value) << text.toStdString();
    }
    EXPECT_EQ(ThresholdControl::valueFromText(QStringLiteral("-81"), -80, 0), std::nullopt);
    EXPECT_EQ(ThresholdControl::valueFromText(QStringLiteral("-80"), -80, 0), -80);
}

} // namespace
