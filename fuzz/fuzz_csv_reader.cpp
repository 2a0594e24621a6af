// Any bytes read as a trace file: the read must end with exactly one completion, both arrays
// present and of equal length, or both absent.
#include "settings/CSVReaderWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <cstdint>
#include <cstdlib>

namespace {

QString tracePath()
{
    static int argc = 1;
    static char name[] = "fuzz_csv_reader";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    static const QString path
        = QDir::tempPath() + QStringLiteral("/tarnwell-fuzz-trace-%1.csv").arg(QCoreApplication::applicationPid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = tracePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    int calls = 0;
    QEventLoop loop;
    CSVReaderWriter::sharedInstance().readFrequenciesAndAmplitudesFromCSV(
        path, [&](auto frequencies, auto amplitudes) {
            ++calls;
            if (frequencies.has_value() != amplitudes.has_value()
                || (frequencies && frequencies->size() != amplitudes->size()))
                std::abort();
            loop.quit();
        });
    loop.exec();
    QCoreApplication::processEvents();
    if (calls != 1)
        std::abort();
    return 0;
}
