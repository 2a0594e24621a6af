#include "settings/PropertyList.h"

#include "settings/OrderedDictionary.h"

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

// libplist keeps one 64-bit pattern for every integer and marks values written as unsigned above
// the signed range only in its XML form; ask that form.
bool isLargeUnsigned(plist_t node)
{
    std::uint64_t value = 0;
    plist_get_uint_val(node, &value);
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    if (!xml)
        return false;
    const bool negative = std::string_view(xml, length).find("<integer>-") != std::string_view::npos;
    plist_to_xml_free(xml);
    return !negative;
}

QVariant toVariant(plist_t node, int depth)
{
    if (depth > 64)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        if (isLargeUnsigned(node))
            return QVariant(static_cast<quint64>(value));
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        QString text = value ? QString::fromUtf8(value) : QString();
        std::free(value);
        return QVariant(text);
    }
    case PLIST_DATA: {
        char* value = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        QByteArray bytes(value, static_cast<qsizetype>(length));
        std::free(value);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        const qint64 ms = (plistEpochOffset + seconds) * 1000 + microseconds / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const std::uint32_t n = plist_array_get_size(node);
        for (std::uint32_t i = 0; i < n; ++i)
            list.append(toVariant(plist_array_get_item(node, i), depth + 1));
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            map.insert(QString::fromUtf8(key ? key : ""), toVariant(value, depth + 1));
            std::free(key);
        }
        std::free(it);
        return QVariant(map);
    }
    default:
        return {};
    }
}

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

// libplist recurses once per nesting level and runs out of stack on deeply nested input (a few
// MiB suffice), so structure that deep is refused before it gets there.
constexpr int maximumXmlNesting = 512;
constexpr std::uint64_t maximumBinaryContainers = 4096;

bool xmlNestingWithinLimit(const QByteArray& data)
{
    int depth = 0;
    const char* p = data.constData();
    const char* end = p + data.size();
    auto startsWith = [&](const char* at, std::string_view word) {
        return static_cast<std::size_t>(end - at) >= word.size() && std::string_view(at, word.size()) == word;
    };
    for (; p < end; ++p) {
        if (*p != '<')
            continue;
        const char* tag = p + 1;
        const bool closing = tag < end && *tag == '/';
        if (closing)
            ++tag;
        std::size_t length = 0;
        if (startsWith(tag, "array"))
            length = 5;
        else if (startsWith(tag, "dict"))
            length = 4;
        else
            continue;
        const char* after = tag + length;
        if (after < end && *after != '>' && *after != '/' && *after != ' ' && *after != '\t' && *after != '\n'
            && *after != '\r')
            continue;
        if (closing) {
            --depth;
            continue;
        }
        const char* close
            = static_cast<const char*>(std::memchr(after, '>', static_cast<std::size_t>(end - after)));
        if (close && close > after && close[-1] == '/')
            continue; // <array/>
        if (++depth > maximumXmlNesting)
            return false;
    }
    return true;
}

std::uint64_t bigEndian(const unsigned char* bytes, unsigned size)
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// A binary list nests no deeper than it has containers; count them through the offset table.
bool binaryNestingWithinLimit(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const std::uint64_t size = static_cast<std::uint64_t>(data.size());
    if (size < 8 + 32)
        return false;
    const unsigned char* trailer = bytes + size - 32;
    const unsigned offsetSize = trailer[6];
    const std::uint64_t objectCount = bigEndian(trailer + 8, 8);
    const std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || tableOffset > size - 32
        || objectCount > (size - 32 - tableOffset) / offsetSize)
        return false;
    std::uint64_t containers = 0;
    for (std::uint64_t i = 0; i < objectCount; ++i) {
        const std::uint64_t offset = bigEndian(bytes + tableOffset + i * offsetSize, offsetSize);
        if (offset >= size)
            return false;
        const unsigned type = bytes[offset] >> 4;
        if ((type == 0xA || type == 0xB || type == 0xC || type == 0xD)
            && ++containers > maximumBinaryContainers)
            return false;
    }
    return true;
}

} // namespace

std::optional<QVariant> PropertyList::parse(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const bool binary = data.startsWith("bplist00");
    if (binary ? !binaryNestingWithinLimit(data) : !xmlNestingWithinLimit(data))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(data.constData(), static_cast<std::uint32_t>(data.size()), &root);
    if (!root)
        return std::nullopt;
    Node owner(root);
    QVariant value = toVariant(root, 0);
    if (!value.isValid())
        return std::nullopt;
    return value;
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
