#pragma once

#include "settings/PropertyListLimits.h"

#include <QByteArray>
#include <QVariant>
#include <cstdint>
#include <optional>

// Reads the XML form of a property list into the QVariant types that PropertyList describes,
// without recursion and within PropertyListLimits, its written form counted as the writer would
// make it. A document type with an internal subset is refused: property lists need no entities,
// and entities are how a small file expands past any bound.
//
// Strict (no `skipped`): anything that is not a well-formed property list (text between
// elements, unknown elements, a value that does not read or could not be written back) gives
// nothing. Keeping what reads (`skipped` given): characters XML cannot hold are removed and a
// value that does not read is left out; a document cut short or broken, or one that goes past a
// bound, gives nothing, or with `keepBeforeBreak` the entries of its root dictionary read before
// the break or the bound. `skipped` counts what was left out. The bounds hold in every mode;
// `exceeded` tells which one was met.
class XmlPropertyListReader {
public:
    static std::optional<QVariant> read(const QByteArray& data, std::uint64_t* skipped = nullptr,
        bool keepBeforeBreak = false, PropertyListLimits::Exceeded* exceeded = nullptr);
};
