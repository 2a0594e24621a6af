#include "device/DemoCommunicator.h"
#include "support/SharedFolderLinks.h"
#include "unattended/LogStatus.h"
#include "unattended/UnattendedLogger.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Links the headless logger may not write through are as permanent a refusal as a missing folder:
// status 2 before the analyzer is asked and before anything is made, so that a service manager
// does not start it again and again.
using UnattendedLinks = SharedFolderLinksTest;

TEST_F(UnattendedLinks, ALinkItMayNotWriteThroughEndsWithStatusTwoAndMakesNothing)
{
    const QByteArray kept = "the user's own data\r\n";
    const QString precious = folders.own(QStringLiteral("precious.csv"), kept);
    const QString locked = folders.shared + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString missing = folders.home + QStringLiteral("/missing");
    const QString nowhere = folders.home + QStringLiteral("/nowhere.csv");
    const QString chain = SharedFolderLinks::link(folders.home + QStringLiteral("/chain.csv"),
        SharedFolderLinks::link(folders.home + QStringLiteral("/next.csv"), nowhere, SharedFolderLinks::user),
        SharedFolderLinks::user);
    const auto denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const struct {
        const char* name;
        QString link;
        bool replace;
        QString reason;
    } cases[] = {
        { "a planted link to the user's file", folders.plant(QStringLiteral("log.csv"), precious), true, denied },
        { "a planted link to where a file of the user's would be",
            folders.plant(QStringLiteral("new.csv"), folders.home + QStringLiteral("/new.csv")), false, denied },
        { "the user's link into a missing folder",
            SharedFolderLinks::link(folders.home + QStringLiteral("/gone.csv"), missing + QStringLiteral("/log.csv"),
                SharedFolderLinks::user),
            false, QStringLiteral("the folder %1 does not exist.").arg(missing) },
        { "the user's link into a folder the user may not write in",
            SharedFolderLinks::link(folders.home + QStringLiteral("/locked.csv"), locked + QStringLiteral("/log.csv"),
                SharedFolderLinks::user),
            true, denied },
        { "a chain of links that leads nowhere", chain, true,
            QStringLiteral("The chain of links ends at %1, where no file is.").arg(nowhere) },
    };
    const QStringList home = SharedFolderLinks::entries(folders.home);
    const QStringList shared = SharedFolderLinks::entries(folders.shared);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* output = std::tmpfile();
        ASSERT_TRUE(output);
        int finishedStatus = -1;
        {
            LogStatus status(output, false);
            UnattendedLogger::Services services;
            services.makeDemoLink = [] { return std::make_shared<DemoCommunicator>(); };
            UnattendedLogger logger({ c.link, LoggingRange::Range { 100'000'000, 200'000'000 }, true, c.replace },
                services, status);
            QObject::connect(&logger, &UnattendedLogger::finished, [&](int s) { finishedStatus = s; });
            ThreadAsUser asUser(SharedFolderLinks::user, SharedFolderLinks::user);
            ASSERT_TRUE(asUser.isActive());
            logger.start();
        }
        EXPECT_EQ(finishedStatus, UnattendedLogger::refusedStatus);
        QByteArray said(4096, '\0');
        std::rewind(output);
        said.resize(static_cast<qsizetype>(std::fread(said.data(), 1, static_cast<std::size_t>(said.size()), output)));
        std::fclose(output);
        EXPECT_EQ(said, QStringLiteral("Cannot log to %1: %2\n").arg(c.link, c.reason).toUtf8());
        EXPECT_EQ(SharedFolderLinks::entries(folders.home), home);
        EXPECT_EQ(SharedFolderLinks::entries(folders.shared), shared);
        EXPECT_TRUE(QDir(locked).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_EQ(SharedFolderLinks::bytesOf(precious), kept);
    }
}

} // namespace
