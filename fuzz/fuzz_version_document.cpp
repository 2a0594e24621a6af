#include "shell/VersionComparison.h"
#include "shell/VersionDocument.h"

#include <cstddef>
#include <cstdint>

// The update check's downloaded document is outside input: any bytes must parse without fault.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto result = VersionDocument::parse(QByteArrayView(data, static_cast<qsizetype>(size)));
    if (result.status == VersionDocument::Status::Found)
        VersionComparison::compare(result.version, QStringLiteral("1.0.0"));
    return 0;
}
