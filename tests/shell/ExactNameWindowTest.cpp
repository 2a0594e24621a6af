/*
 * Checks that saving a profile under a name whose bytes are not UTF-8 fails with an alert and
 * touches no file. The fixture makes a temporary folder before starting the shell. The test writes
 * a file there by its raw bytes with POSIX calls, gives the dialog fake the decoded name, triggers
 * Save Profile, then reads the file back and lists the folder.
 */
#include "ShellFixture.h"
#include "shell/MenuActions.h"

#include <QFile>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

// A file dialog gives the name of a file whose bytes are not UTF-8 as text, with U+FFFD in their
// place: the window says it cannot write there, and writes nowhere else.
namespace exact_name_window_test {

class ExactNameWindow : public Shell {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        start(true);
    }

    QTemporaryDir folder;
};

TEST_F(ExactNameWindow, AProfileNamedInBytesThatAreNotUtf8IsRefusedWithAnAlert)
{
    const QByteArray native = QFile::encodeName(folder.path()) + "/radio\xff.profile";
    const QByteArray earlier = "an earlier profile\n";
    // O_EXCL makes the open fail if the name already exists, so the file holds only what is
    // written next.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, earlier.constData(), static_cast<std::size_t>(earlier.size())), earlier.size());
    ::close(fd);

    // decodeName yields text as a file dialog would give it; the 0xFF byte no longer survives
    // exactly.
    dialogs.nextChoice = QFile::decodeName(native);
    window->menuActions()->saveProfileAction()->trigger();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Could Not Save Profile"));
    EXPECT_EQ(dialogs.alerts[0].informativeText,
        QStringLiteral("The name radio\\xFF.profile is not valid UTF-8; use a name in UTF-8."));
    QByteArray kept(64, '\0');
    const int again = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(again, 0);
    kept.truncate(::read(again, kept.data(), static_cast<std::size_t>(kept.size())));
    ::close(again);
    EXPECT_EQ(kept, earlier);
    int names = 0;
    // Names starting with '.' (the folder's own '.' and '..') are skipped, so a count of one means
    // no second file was made under the changed name.
    if (DIR* entries = ::opendir(QFile::encodeName(folder.path()).constData())) {
        while (const dirent* entry = ::readdir(entries))
            names += entry->d_name[0] != '.';
        ::closedir(entries);
    }
    EXPECT_EQ(names, 1);
}

} // namespace exact_name_window_test
