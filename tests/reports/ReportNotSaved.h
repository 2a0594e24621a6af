#pragma once

#include "support/FakeDialogs.h"

#include <QString>
#include <gtest/gtest.h>

namespace reportstest {

// The alert of a report that could not be written to `path`: it names the file and gives a reason.
inline void expectReportNotSaved(const FakeDialogs::Alert& sheet, const QString& path)
{
    EXPECT_EQ(sheet.message.toStdString(), "Report Not Saved");
    const QString prefix = QStringLiteral("The report could not be written to ") + path + QStringLiteral(": ");
    EXPECT_TRUE(sheet.informativeText.startsWith(prefix) && sheet.informativeText.endsWith(u'.')
        && sheet.informativeText.size() > prefix.size() + 1)
        << sheet.informativeText.toStdString();
}

} // namespace reportstest
