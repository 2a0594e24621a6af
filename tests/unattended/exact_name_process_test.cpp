#include "support/DeviceTestSupport.h"
#include "support/RunningProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

// `tarnwell --log NAME` logs into the file of exactly NAME's bytes, or refuses it: never into a
// file whose name is the text read from them.
namespace exact_name_process_test {

constexpr int kWaitMs = RunningProgram::kTimeoutMs;

// The names in `folder`, as bytes.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* entries = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(entries)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(entries);
    }
    std::sort(names.begin(), names.end());
    return names;
}

qint64 sizeOf(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 ? status.st_size : -1;
}

// `printf` octal escapes for every byte, so that a shell gives the program the bytes themselves.
QByteArray octal(const QByteArray& bytes)
{
    QByteArray escaped;
    for (const char byte : bytes)
        escaped += '\\' + QByteArray::number(static_cast<unsigned char>(byte), 8).rightJustified(3, '0');
    return escaped;
}

TEST(ExactLogName, TheLogIsKeptUnderTheBytesGivenOrRefusedWithStatusTwo)
{
    QTemporaryDir home;
    QTemporaryDir logs;
    ASSERT_TRUE(home.isValid() && logs.isValid());
    const QByteArray folder = QFile::encodeName(logs.path());
    const QByteArray otherFolder = "d\xff";
    ASSERT_EQ(::mkdir((folder + '/' + otherFolder).constData(), 0700), 0);
    const QProcessEnvironment env = headlessEnvironmentWithHome(home.path());

    const struct {
        QByteArray name; // in the logs' folder
        QByteArray shown; // as the refusal shows it; empty: logged to
        QByteArray notUtf8 = shown; // the part the refusal names
    } cases[] = {
        { "plain.csv", {} },
        { "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.csv", {} },
        { "\xef\xbf\xbd.csv", {} }, // U+FFFD itself, written in UTF-8
        { "bad\xff\xfe.csv", "bad\\xFF\\xFE.csv" },
        { "caf\xe9.csv", "caf\\xE9.csv" }, // Latin-1
        { "cut\xc3.csv", "cut\\xC3.csv" }, // a sequence cut short
        { "\xed\xa0\x80.csv", "\\xED\\xA0\\x80.csv" }, // a surrogate
        { "\xc0\xae.csv", "\\xC0\\xAE.csv" }, // an overlong form
        { otherFolder + "/log.csv", "d\\xFF/log.csv", "d\\xFF" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray path = folder + '/' + c.name;
        RunningProgram tarnwell(QStringLiteral("/bin/sh"),
            { "-c", "exec \"$0\" --demo --log \"$(printf \"$1\")\" --start 100 --stop 200", TARNWELL_PROGRAM,
                QString::fromLatin1(octal(path)) },
            env);
        ASSERT_TRUE(tarnwell.started());
        // Until it ends, or a log of any name has its header.
        ASSERT_TRUE(waitUntil(
            [&] {
                const QList<QByteArray> names = namesIn(folder);
                return tarnwell.process.state() == QProcess::NotRunning
                    || std::any_of(names.begin(), names.end(), [&](const QByteArray& name) {
                           return name != otherFolder && sizeOf(folder + '/' + name) > 0;
                       });
            },
            kWaitMs));
        if (tarnwell.process.state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(tarnwell.process.processId()), SIGTERM);
        ASSERT_TRUE(tarnwell.finished()) << tarnwell.diagnostics().toStdString();
        EXPECT_EQ(tarnwell.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tarnwell.process.exitCode(), c.shown.isEmpty() ? 0 : 2)
            << tarnwell.diagnostics().toStdString();
        if (c.shown.isEmpty()) {
            QList<QByteArray> expected { c.name, otherFolder };
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(namesIn(folder), expected) << tarnwell.diagnostics().toStdString();
            EXPECT_GT(sizeOf(path), 0);
            ::unlink(path.constData());
        } else {
            EXPECT_EQ(tarnwell.err,
                "Cannot log to " + folder + '/' + c.shown + ": The name " + c.notUtf8
                    + " is not valid UTF-8; use a name in UTF-8.\n");
            EXPECT_EQ(namesIn(folder), QList<QByteArray>({ otherFolder }));
        }
        EXPECT_TRUE(namesIn(folder + '/' + otherFolder).isEmpty());
    }
}

} // namespace exact_name_process_test
