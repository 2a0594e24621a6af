#pragma once

#include "settings/WriteTarget.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// The calling thread acts as another user for the length of a scope: its real, effective and
// file-system ids and its groups. The raw system calls change this one thread (the C library's
// change every thread of the process), and the superuser stays the saved id to come back to. A
// superuser that takes another id loses its file powers with it, so the kernel checks the
// thread's files as that user's, folder permissions and link rules included.
class ThreadAsUser {
public:
    ThreadAsUser(uid_t uid, gid_t gid)
    {
        m_root = ::geteuid() == 0;
        if (!m_root)
            return;
        m_groups.resize(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
        m_groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(m_groups.size()), m_groups.data()), 0)));
        m_active = ::syscall(SYS_setgroups, 0, nullptr) == 0 && ::syscall(SYS_setresgid, gid, gid, 0) == 0
            && ::syscall(SYS_setresuid, uid, uid, 0) == 0;
        EXPECT_TRUE(m_active) << std::strerror(errno);
    }
    ~ThreadAsUser()
    {
        if (!m_root)
            return;
        ::syscall(SYS_setresuid, 0, 0, 0);
        ::syscall(SYS_setresgid, 0, 0, 0);
        ::syscall(SYS_setgroups, m_groups.size(), m_groups.data());
    }
    ThreadAsUser(const ThreadAsUser&) = delete;
    ThreadAsUser& operator=(const ThreadAsUser&) = delete;
    bool isActive() const { return m_active; }

private:
    std::vector<gid_t> m_groups;
    bool m_root = false;
    bool m_active = false;
};

// A folder shared as /tmp is (sticky, everyone may write, the superuser's), and beside it the
// folder of the user who runs the program. Another user plants links in the shared folder. Made by
// the superuser, who alone may give files to other users.
class SharedFolderLinks {
public:
    static constexpr uid_t user = 65534; // who runs the program
    static constexpr uid_t other = 4242; // who plants links

    // Empty when made; else why it cannot be (not the superuser).
    QString make()
    {
        if (::geteuid() != 0)
            return QStringLiteral("only the superuser gives files to other users");
        const QString base = QDir(m_base.path()).canonicalPath();
        shared = base + QStringLiteral("/shared");
        home = base + QStringLiteral("/home");
        if (!QDir().mkdir(shared) || !QDir().mkdir(home) || !setMode(base, 0755) || !setMode(shared, 01777)
            || !setMode(home, 0755) || !setOwner(home, user))
            return QStringLiteral("the folders could not be made: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }

    // A file of the user's, in the user's folder.
    QString own(const QString& name, const QByteArray& bytes) const
    {
        const QString path = home + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_TRUE(setOwner(path, user));
        return path;
    }
    // A link at `link` to `target`, owned by `owner`.
    static QString link(const QString& link, const QString& target, uid_t owner)
    {
        EXPECT_TRUE(QFile::link(target, link)) << link.toStdString();
        EXPECT_EQ(::lchown(QFile::encodeName(link).constData(), owner, owner), 0) << std::strerror(errno);
        return link;
    }
    QString plant(const QString& name, const QString& target, uid_t owner = other) const
    {
        return link(shared + QLatin1Char('/') + name, target, owner);
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }
    static bool setOwner(const QString& path, uid_t owner)
    {
        return ::chown(QFile::encodeName(path).constData(), owner, owner) == 0;
    }

    QString shared;
    QString home;

private:
    QTemporaryDir m_base;
};

// Tests of links in a shared folder, written by the user (not the superuser) as the kernel
// protects them. On a system whose kernel protects links the kernel refuses first, in the same
// words; on one that does not, the rule is assumed, so that what the writers do with it is checked
// all the same. Skipped only where the folders cannot be made (not the superuser).
class SharedFolderLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString why = folders.make();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        WriteTarget::assumeProtectedLinks(true);
    }
    void TearDown() override { WriteTarget::assumeProtectedLinks(std::nullopt); }

    SharedFolderLinks folders;
};
