// Any bytes as the settings file (XML or binary property list): reading must stay in bounds and
// end; whatever a reader gives (strictly, or keeping what reads of a damaged file), the writer
// must write, and what it writes must read back as the same value and write as the same bytes.
#include "settings/PropertyList.h"

#include <cstdint>
#include <cstdlib>

namespace {

void roundTrip(const QVariant& value)
{
    const std::optional<QByteArray> xml = PropertyList::toXml(value);
    if (!xml)
        std::abort();
    const std::optional<QVariant> back = PropertyList::parse(*xml);
    if (!back || *back != value || PropertyList::toXml(*back) != xml)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<QVariant> root = PropertyList::parse(bytes))
        roundTrip(*root);
    for (const bool keepBeforeBreak : { false, true }) {
        if (const std::optional<PropertyList::Salvaged> kept = PropertyList::salvage(bytes, keepBeforeBreak))
            roundTrip(kept->root);
    }
    return 0;
}
