#include "settings/PropertyList.h"

#include "settings/BinaryPropertyListReader.h"
#include "settings/OrderedDictionary.h"
#include "settings/XmlPropertyListReader.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <string>
#include <string_view>

namespace {

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Seconds between the property-list epoch (2001-01-01 UTC) and the Unix epoch.
constexpr qint64 plistEpochOffset = 978307200;

plist_t newUnsigned(quint64 value)
{
    if (value <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
        return plist_new_uint(value);
    // Only the XML reader marks a value as unsigned above the signed range; without that mark the
    // writer would print it as a negative number.
    const std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
    return node;
}

plist_t toNode(const QVariant& value, int depth)
{
    if (depth > 64)
        return nullptr;
    if (value.canConvert<OrderedDictionary>()
        && value.metaType() == QMetaType::fromType<OrderedDictionary>()) {
        Node dict(plist_new_dict());
        for (const auto& [key, item] : value.value<OrderedDictionary>().entries) {
            plist_t child = toNode(item, depth + 1);
            if (!child)
                return nullptr;
            plist_dict_set_item(dict.get(), key.toUtf8().constData(), child);
        }
        return dict.release();
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return plist_new_uint(static_cast<std::uint64_t>(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return newUnsigned(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<std::uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - plistEpochOffset * 1000;
        const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return plist_new_date(
            static_cast<std::int32_t>(seconds), static_cast<std::int32_t>((ms - seconds * 1000) * 1000));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        Node array(plist_new_array());
        for (const QVariant& item : value.toList()) {
            plist_t child = toNode(item, depth + 1);
            if (!child)
                return nullptr;
            plist_array_append_item(array.get(), child);
        }
        return array.release();
    }
    case QMetaType::QVariantMap: {
        Node dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t child = toNode(it.value(), depth + 1);
            if (!child)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child);
        }
        return dict.release();
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QVariant> PropertyList::parse(const QByteArray& data)
{
    // Read by our own readers, never by libplist, whose reader asserts on some strings and
    // recurses without bound.
    if (data.startsWith("bplist"))
        return BinaryPropertyListReader::read(data);
    return XmlPropertyListReader::read(data);
}

std::optional<QByteArray> PropertyList::toXml(const QVariant& root)
{
    Node node(toNode(root, 0));
    if (!node)
        return std::nullopt;
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    QByteArray bytes(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return bytes;
}
