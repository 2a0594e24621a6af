/*
 * Checks the text shown after a profile load has changed values. nameOf turns settings keys into
 * the labels the window uses, and informativeText joins change lines under a heading. The last
 * test builds a worst-case profile, reads it through ProfileSettings::read and shows the resulting
 * WarningBox to check that it fits on a screen.
 */
#include "platform/dialogs/WarningBox.h"
#include "settings/ProfileChangesText.h"
#include "settings/ProfileSettings.h"
#include "settings/UserDefaultsManager.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Slot keys count from zero and labels from one, so monitoredBand19 is band 20. A key with no
// number, or with letters after the name, is returned unchanged.
TEST(ProfileChangesText, NamesSettingsAsTheWindowDoes)
{
    const struct {
        const char* key;
        const char* name;
    } cases[] = {
        { "saThresholdValue", "Spectrum threshold" },
        { "monitoredFrequencyThreshold", "Monitored frequencies threshold" },
        { "monitoredBandThreshold", "Monitored bands threshold" },
        { "monitoredFrequency0", "Monitored frequency 1" },
        { "monitoredBand7", "Monitored band 8" },
        { "monitoredBand19", "Monitored band 20" },
        { "logStopFrequencyHz", "Logging stop frequency" },
        { "somethingElse", "somethingElse" },
        { "monitoredBand", "monitoredBand" },
        { "monitoredBandX", "monitoredBandX" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileChangesText::nameOf(c.key), c.name) << c.key;
}

QStringList lines(int count)
{
    QStringList all;
    for (int i = 1; i <= count; ++i)
        all.append(QStringLiteral("line %1.").arg(i));
    return all;
}

// At most twenty lines are shown. Past that, a line with an ellipsis and the count follows, so 80
// lines show 20 lines and then "and 60 more".
TEST(ProfileChangesText, ListsAtMostTwentyChangesThenHowManyMore)
{
    const QString heading = "Some values of the profile could not be used as they were:\n\n";
    EXPECT_EQ(ProfileChangesText::informativeText(lines(1)), heading + "line 1.");
    EXPECT_EQ(ProfileChangesText::informativeText(lines(20)), heading + lines(20).join('\n'));
    EXPECT_EQ(ProfileChangesText::informativeText(lines(21)),
        heading + lines(20).join('\n') + QString::fromUtf8("\n\u2026, and 1 more"));
    EXPECT_EQ(ProfileChangesText::informativeText(lines(80)),
        heading + lines(20).join('\n') + QString::fromUtf8("\n\u2026, and 60 more"));
}

// A profile whose every item has a long ID naming no slot listed 40 lines and more; the box grew
// taller than a 1080-pixel screen and its OK button was out of reach.
TEST(ProfileChangesText, TheAlertOfAProfileChangingEverythingFitsOnAScreen)
{
    QVariantMap profile;
    // Every slot key gets the same item, with a 200-digit ID that names no slot and a
    // 5000-character description, so that both the number and the length of the change lines are
    // large.
    const QVariantMap item { { "id", QString(200, u'9') }, { "enabled", true }, { "frequency", "433.92" },
        { "startFrequency", "470" }, { "stopFrequency", "608" }, { "description", QString(5000, u'x') } };
    UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
    for (const QString& key : store.monitoredFrequencyKeys() + store.monitoredBandKeys())
        profile.insert(key, item);
    const ProfileSettings::Read read
        = ProfileSettings::read(profile, true, store.monitoredFrequencyKeys(), store.monitoredBandKeys());
    // The read must report more than twenty changes, so the box gets the full twenty lines plus
    // the count line.
    ASSERT_EQ(read.changes.size(), 81);

    std::unique_ptr<QMessageBox> box(WarningBox::make(nullptr, QStringLiteral("Profile Loaded with Changes"),
        ProfileChangesText::informativeText(read.changes)));
    // The box is shown so that frameGeometry holds its laid-out size. That size must fit within
    // 1024 by 768 and within the primary screen's available height.
    box->show();
    const QSize size = box->frameGeometry().size();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(size.height(), 768) << size.height();
    EXPECT_LE(size.width(), 1024) << size.width();
    EXPECT_LE(size.height(), screen.height());
    box->hide();
}

} // namespace
