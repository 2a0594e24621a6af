#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// Property lists (XML or binary) to and from QVariant.
//
// Reading: dictionary -> QVariantMap, array -> QVariantList, integer -> qint64 (quint64 when it is
// above the signed range), real -> double, boolean -> bool, string -> QString, data -> QByteArray,
// date -> QDateTime (UTC). Anything malformed, nested too deep or expanding to too many values
// (PropertyListLimits) reads as nothing. Writing takes the same types, plus OrderedDictionary for a
// dictionary whose key order matters, and produces the XML form.
class PropertyList {
public:
    static std::optional<QVariant> parse(const QByteArray& data);
    // Empty when a value of a type that property lists cannot hold is met.
    static std::optional<QByteArray> toXml(const QVariant& root);
};
