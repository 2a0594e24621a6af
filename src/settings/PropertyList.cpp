/*
 * Picks the binary or XML reader by the data's leading bytes, behind a strict parse, a salvaging
 * read whose root must be a dictionary, and XML writing.
 */
#include "settings/PropertyList.h"

#include "settings/BinaryPropertyListReader.h"
#include "settings/XmlPropertyListReader.h"
#include "settings/XmlPropertyListWriter.h"

namespace {

bool isBinary(const QByteArray& data)
{
    // Binary property lists begin with this magic; anything else, empty data included, goes to the
    // XML reader.
    return data.startsWith("bplist");
}

} // namespace

std::optional<QVariant> PropertyList::parse(const QByteArray& data, PropertyListLimits::Exceeded* exceeded)
{
    // Read by our own readers, never by libplist, whose reader asserts on some strings and
    // recurses without bound.
    if (isBinary(data))
        return BinaryPropertyListReader::read(data, nullptr, false, exceeded);
    return XmlPropertyListReader::read(data, nullptr, false, exceeded);
}

std::optional<PropertyList::Salvaged> PropertyList::salvage(
    const QByteArray& data, bool keepBeforeBreak, PropertyListLimits::Exceeded* exceeded)
{
    Salvaged salvaged;
    // The same readers as parse, now counting what they skip and, with keepBeforeBreak, keeping
    // entries read before a break.
    const std::optional<QVariant> root = isBinary(data)
        ? BinaryPropertyListReader::read(data, &salvaged.skipped, keepBeforeBreak, exceeded)
        : XmlPropertyListReader::read(data, &salvaged.skipped, keepBeforeBreak, exceeded);
    // A list that reads but whose root is an array or a scalar is refused like one that does not
    // read.
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    salvaged.root = root->toMap();
    return salvaged;
}

std::optional<QByteArray> PropertyList::toXml(const QVariant& root)
{
    return XmlPropertyListWriter::write(root);
}
