// Any bytes as the settings file (XML or binary property list): reading must stay in bounds, end,
// and give either nothing or a value whose XML form reads again.
#include "settings/PropertyList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QVariant> root = PropertyList::parse(bytes);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return 0;
    // Keys and strings with characters XML cannot hold do not survive; anything else must.
    if (const std::optional<QByteArray> xml = PropertyList::toXml(*root)) {
        if (!PropertyList::parse(*xml) && !bytes.startsWith("bplist"))
            std::abort();
    }
    return 0;
}
