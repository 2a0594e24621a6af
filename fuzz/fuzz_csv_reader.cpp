// Any bytes read as a trace file: the read must end with exactly one completion, both arrays
// present and of equal length, or both absent.
#include "FuzzInputFile.h"
#include "settings/CSVReaderWriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdint>
#include <cstdlib>

namespace {

const FuzzInputFile& traceFile()
{
    static int argc = 1;
    static char name[] = "fuzz_csv_reader";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    static const FuzzInputFile file(QStringLiteral("trace.csv"));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString& path = traceFile().write(data, size);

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
