#include "support/UnprivilegedUser.h"

#include "support/RunningProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names the folder of a run as nobody that holds the copies of the build's programs.
constexpr char programsVariable[] = "TARNWELL_TEST_UNPRIVILEGED_PROGRAMS";

// Copies `path` into `folder`, runnable by anyone; false when it cannot.
bool copyRunnable(const QString& path, const QString& folder)
{
    const QString copy = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    return QFile::copy(path, copy)
        && QFile::setPermissions(copy,
            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                | QFile::ExeOther);
}

// The first folder on the way to `path` that lets only its owner and group through (whom `nobody`
// is not), empty when there is none.
QString closedFolderOnTheWayTo(const QString& path)
{
    QDir folder = QFileInfo(path).absoluteDir();
    while (true) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder.path()).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return folder.path();
        if (folder.isRoot())
            return {};
        folder.setPath(QFileInfo(folder.path()).path());
    }
}

} // namespace

QString UnprivilegedUser::program(const QString& path)
{
    const QString folder = qEnvironmentVariable(programsVariable);
    return folder.isEmpty() ? path : folder + QLatin1Char('/') + QFileInfo(path).fileName();
}

bool UnprivilegedUser::ranThisTest(const QStringList& programs)
{
    if (::geteuid() != 0)
        return false;
    const passwd* user = ::getpwnam("nobody");
    if (!user) {
        ADD_FAILURE() << "There is no user nobody to run the test as.";
        return true;
    }
    const uid_t uid = user->pw_uid;
    const group* nogroup = ::getgrnam("nogroup");
    const gid_t gid = nogroup ? nogroup->gr_gid : user->pw_gid;

    // The user's home and temporary folder: everything the test makes goes there.
    QTemporaryDir work;
    if (!work.isValid() || ::chown(QFile::encodeName(work.path()).constData(), uid, gid) != 0) {
        ADD_FAILURE() << "No folder for nobody in " << QDir::tempPath().toStdString();
        return true;
    }
    if (const QString closed = closedFolderOnTheWayTo(work.path()); !closed.isEmpty()) {
        ADD_FAILURE() << "nobody cannot reach " << work.path().toStdString() << ": " << closed.toStdString()
                      << " lets only its owner and group through.";
        return true;
    }
    // The programs, where nobody may run them wherever the build lies.
    const QString folder = work.path() + QStringLiteral("/bin");
    const QString program = folder + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!QDir().mkdir(folder)
        || !QFile::setPermissions(folder,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther)) {
        ADD_FAILURE() << "No folder for nobody's programs in " << work.path().toStdString();
        return true;
    }
    QStringList copied = programs;
    copied.append(QCoreApplication::applicationFilePath());
    for (const QString& path : copied) {
        if (!copyRunnable(path, folder)) {
            ADD_FAILURE() << "Could not copy " << path.toStdString() << " for nobody.";
            return true;
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), work.path());
    environment.insert(QStringLiteral("TMPDIR"), work.path());
    environment.insert(QLatin1String(programsVariable), folder);
    for (const char* name : { "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "GTEST_OUTPUT" })
        environment.remove(QLatin1String(name));
    // nobody may not use the caller's X display (its authority file is the caller's): the test runs
    // off screen there, as it does without a desktop.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name
        = QStringLiteral("%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
    RunningProgram run(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), program, QStringLiteral("--gtest_filter=") + name },
        environment);
    if (!run.started()) {
        ADD_FAILURE() << "setpriv did not start: " << run.process.errorString().toStdString();
        return true;
    }
    const bool ended = run.finished();
    const std::string ran = "Run as nobody through setpriv:\n" + run.diagnostics().toStdString();
    if (!ended) {
        ADD_FAILURE() << "Did not end. " << ran;
        return true;
    }
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << ran;
    EXPECT_EQ(run.process.exitCode(), 0) << ran;
    // It ran the one test and did not skip it.
    EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test.")) << ran;
    EXPECT_FALSE(run.out.contains("[  SKIPPED ]")) << ran;
    return true;
}
