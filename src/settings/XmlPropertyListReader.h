#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// Reads the XML form of a property list into the QVariant types that PropertyList describes,
// without recursion and within PropertyListLimits. Anything that is not a well-formed property
// list (text between elements, unknown elements, a value that does not read) gives nothing.
class XmlPropertyListReader {
public:
    static std::optional<QVariant> read(const QByteArray& data);
};
