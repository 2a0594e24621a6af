#include "settings/ConsoleOutput.h"

#include <gtest/gtest.h>

namespace {

// A console line stays one line whatever a path in it holds: control characters are shown
// escaped, every other character as it is.
TEST(ConsoleOutput, ALineShowsControlCharactersEscapedAndAllElseAsItIs)
{
    const struct {
        QString line;
        QByteArray printed;
    } cases[] = {
        { QStringLiteral("Trace exported to /logs/a\nb.csv"), "Trace exported to /logs/a\\nb.csv\n" },
        { QStringLiteral("tab\there, return\rthere"), "tab\\there, return\\rthere\n" },
        { QStringLiteral("escape \x1b[2J, delete \x7f, bell \a"), "escape \\x1b[2J, delete \\x7f, bell \\x07\n" },
        { QStringLiteral("C1 \u009b2J"), "C1 \\x9b2J\n" },
        { QStringLiteral("caf\u00e9 \\n 433.92 MHz"), "caf\xc3\xa9 \\n 433.92 MHz\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ::testing::internal::CaptureStdout();
        ConsoleOutput::printLine(c.line);
        EXPECT_EQ(QByteArray::fromStdString(::testing::internal::GetCapturedStdout()), c.printed);
    }
}

} // namespace
