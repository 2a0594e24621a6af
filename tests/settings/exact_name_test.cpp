/*
 * Checks that the whole-file writer, a log start and an append each refuse text decoded from a
 * name that is not UTF-8, and leave the disk unchanged. The test builds a temporary folder holding
 * such a file with earlier bytes, such a subfolder, and links with UTF-8 names that lead to them.
 * After each attempt it compares raw byte listings and file contents, read through POSIX calls
 * rather than Qt's name decoding. The expected message names the component that is not UTF-8, even
 * when it is reached only through a link.
 */
#include "settings/CSVReaderWriter.h"
#include "settings/FileAppender.h"
#include "settings/LogFile.h"
#include "settings/WholeFileWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// A name that is not UTF-8 reaches the program as text with U+FFFD in place of its bytes (a file
// dialog lists the folder so, a link's target is read so). Written as it stands, that text would
// name another file.
namespace exact_name_test {

// Returns raw byte names, sorted so that listings compare whatever order readdir gives, or an
// empty list if the folder cannot be opened.
QList<QByteArray> entriesOf(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* entries = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(entries)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.append(entry->d_name);
        }
        ::closedir(entries);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads at most 256 bytes, enough for the 11 earlier bytes. A failed open or read gives
// "<missing>", which never equals the earlier contents.
QByteArray contentsOf(const QByteArray& path)
{
    QByteArray bytes(256, '\0');
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd < 0 ? -1 : ::read(fd, bytes.data(), static_cast<std::size_t>(bytes.size()));
    if (fd >= 0)
        ::close(fd);
    return n < 0 ? QByteArray("<missing>") : bytes.left(n);
}

TEST(ExactName, EveryWriterRefusesTheTextOfANameThatIsNotUtf8AndWritesNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray file = "bad\xff\xfe.csv";
    const QByteArray subfolder = "d\xff";
    const QByteArray earlier = "433.92,-85\n";
    {
        // O_EXCL makes sure the file is created here, not found.
        const int fd
            = ::open((folder + '/' + file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, earlier.constData(), static_cast<std::size_t>(earlier.size())), earlier.size());
        ::close(fd);
    }
    ASSERT_EQ(::mkdir((folder + '/' + subfolder).constData(), 0700), 0);
    // Links whose text is UTF-8 but that lead to names that are not.
    const struct {
        QByteArray name;
        QByteArray leadsTo;
    } links[] = {
        { "to file.csv", file },
        { "into folder.csv", subfolder + "/new.csv" },
        { "folder link", subfolder },
        { "through folder link.csv", "folder link/new.csv" },
    };
    // The expected listing is the file, the subfolder and the four link names. A new entry after
    // any attempt breaks the comparison.
    QList<QByteArray> entries { file, subfolder };
    for (const auto& link : links) {
        ASSERT_EQ(::symlink(link.leadsTo.constData(), (folder + '/' + link.name).constData()), 0);
        entries.append(link.name);
    }
    std::sort(entries.begin(), entries.end());

    const struct {
        const char* name;
        std::function<FileResult(const QString&)> write;
    } writers[] = {
        { "whole file", [](const QString& path) { return WholeFileWriter::write(path, "1,2\n"); } },
        { "log",
            [](const QString& path) {
                FileResult result;
                const std::unique_ptr<LogFile> log
                    = CSVReaderWriter::sharedInstance().startLog({ 433.92 }, path, result);
                return result;
            } },
        { "append", [](const QString& path) { return FileAppender::appendToURL("1,2\n", path); } },
    };
    const struct {
        QByteArray path; // in the folder
        const char* reason;
    } names[] = {
        { file, "The name bad\\xFF\\xFE.csv is not valid UTF-8; use a name in UTF-8." },
        { subfolder + "/trace.csv", "The name d\\xFF is not valid UTF-8; use a name in UTF-8." },
        { "to file.csv", "The name bad\\xFF\\xFE.csv is not valid UTF-8; use a name in UTF-8." },
        { "into folder.csv", "The name d\\xFF is not valid UTF-8; use a name in UTF-8." },
        { "through folder link.csv", "The name d\\xFF is not valid UTF-8; use a name in UTF-8." },
    };
    for (const auto& writer : writers) {
        for (const auto& name : names) {
            SCOPED_TRACE(std::string(writer.name) + " " + name.path.toStdString());
            // The writers see only this decoded text, never the original bytes.
            const QString text = QFile::decodeName(folder + '/' + name.path);
            const FileResult result = writer.write(text);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message, QString::fromUtf8(name.reason));
            EXPECT_EQ(entriesOf(folder), entries);
            EXPECT_EQ(contentsOf(folder + '/' + file), earlier);
            // An empty subfolder shows that neither trace.csv nor new.csv was made there, directly
            // or through a link.
            EXPECT_TRUE(entriesOf(folder + '/' + subfolder).isEmpty());
        }
    }
}

} // namespace exact_name_test
