#pragma once

#include "settings/FileResult.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The file of one log run, held open from its header to the end of the run, so that its rows go
// into the file whose header the run wrote and into no other.
//
// The header is written to a new file beside the target that then takes the target's place (a
// link to a regular file is written through and stays a link), so an earlier log is replaced whole
// or not at all. The run holds an advisory lock (flock) on its file, and a second run on the same
// file is refused before it writes anything; the lock of the file it would replace is held while
// it is replaced, so two runs starting together cannot both win.
//
// Before each append the path must still lead to this file, as the run left it: a file removed,
// moved away or replaced (log rotation), emptied or written by another program, stops the run as
// a failed write does, and the rows written before stay in the run's file, wherever it now is.
//
// The header's file takes its name with one call that never replaces a file that came meanwhile;
// where the file system has neither such a rename nor hard links (exFAT through FUSE), the name is
// claimed by an empty file that the run locks, then replaced. New files of runs killed before
// their header took its name are removed by the next start in the folder, and their empty claims
// are taken over by the next start on the file.
//
// Not thread-safe: one thread at a time (the log's writing queue).
class LogFile {
public:
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Starts `path` afresh with `header`. Null, with `result` saying why, when it cannot; a file
    // already at `path` is replaced only when `replaceExisting`.
    static std::unique_ptr<LogFile> start(
        const QString& path, const QByteArray& header, FileResult& result, bool replaceExisting = true);

    // Why a run may not start at `path` because another run holds the file there; empty when none
    // does (or nothing is there). Takes no lock that outlives the call.
    static QString heldByAnotherRun(const QString& path);
    static QString heldText();
    // The reason a row is refused when the path leads to another file than the run's.
    static QString replacedText();
    // The reason a row is refused when the run's file holds other bytes than the run wrote.
    static QString changedText();

    // The calls that name a new log only where no file is; a test stands in for a file system
    // that lacks them. Empty calls restore the system's.
    struct NoReplaceCalls {
        int (*renameNoReplace)(const char* from, const char* to) = nullptr;
        int (*link)(const char* from, const char* to) = nullptr;
    };
    static void setNoReplaceCalls(const NoReplaceCalls& calls);

    // What is at `path` for a start that may not replace a file: nothing; a file another run
    // holds; an empty claim of a run killed before its log took the name, which a start takes over
    // as if nothing were there; or another file. Takes no lock that outlives the call.
    enum class Occupant { None, Held, LeftOver, File };
    static Occupant occupant(const QString& path);

    // Appends bytes made of records ending at `recordEnds` (ascending, the last at the end of
    // `bytes`). A write cut short keeps the records that went in whole and takes back the rest;
    // `recordsKept` counts the records in the file after the call.
    FileResult append(const QByteArray& bytes, const std::vector<qsizetype>& recordEnds, std::size_t& recordsKept);

    // Whether this run's file has no name any more (removed, or replaced by a rename): the rows
    // written into it are gone with it.
    bool isRemoved() const;
    // The size of this run's file, wherever it now is.
    std::int64_t size() const;
    // Whether the path still leads to this run's file.
    bool isAtPath() const;
    // The absolute name this run's file has now (it may have been moved); empty when it has none,
    // or none that can be found.
    QString currentName() const;
    const QString& path() const { return m_path; }

private:
    LogFile(QString path, int fd, std::int64_t size);

    const QString m_path;
    const int m_fd;
    // The bytes the run has put in its file.
    std::int64_t m_size;
};
