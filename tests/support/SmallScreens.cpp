/*
 * Reruns one test of this binary in a child process per small screen. Each run gets an offscreen
 * platform that reads a one-screen JSON file, a scale factor, and a marker variable that current()
 * reports as set.
 */
#include "SmallScreens.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const onSmallScreenVariable = "TARNWELL_TEST_ON_SCREEN";

} // namespace

bool SmallScreens::current()
{
    return qEnvironmentVariableIsSet(onSmallScreenVariable);
}

void SmallScreens::runEach(const char* name)
{
    const struct {
        int width;
        int height;
        const char* scale;
    } screens[] = { { 1280, 720, "1" }, { 1920, 1080, "2" } };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.scale);
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The screen's DPI is 96 with device ratio 1, so QT_SCALE_FACTOR alone sets the scale:
        // 1920 × 1080 at 2 gives 960 × 540 logical pixels.
        const QJsonObject onlyScreen { { "name", "screen" }, { "x", 0 }, { "y", 0 }, { "width", screen.width },
            { "height", screen.height }, { "logicalDpi", 96 }, { "logicalBaseDpi", 96 }, { "dpr", 1 } };
        file.write(QJsonDocument(QJsonObject { { "screens", QJsonArray { onlyScreen } } }).toJson());
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(screen.scale));
        env.insert(QString::fromLatin1(onSmallScreenVariable), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + QLatin1String(name) });
        // Allows two minutes per run; a child that does not end fails the assertion, which returns
        // and leaves later screens untried.
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // Exit code 0 is not enough on its own: the summary must report one passed test, so a
        // filter that matches nothing fails.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}
