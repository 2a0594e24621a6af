#pragma once

#include "settings/PropertyListLimits.h"

#include <QByteArray>
#include <QVariant>
#include <cstdint>
#include <optional>

// Property lists (XML or binary) to and from QVariant.
//
// Reading: dictionary -> QVariantMap, array -> QVariantList, integer -> qint64 (quint64 when it is
// above the signed range), real -> double, boolean -> bool, string -> QString, data -> QByteArray,
// date -> QDateTime (UTC). Anything malformed, nested too deep or expanding past PropertyListLimits
// reads as nothing. Writing takes the same types, plus OrderedDictionary for a dictionary whose key
// order matters, and produces the XML form. Whatever a reader gives, the writer writes, and what
// the writer writes reads back as the same value.
class PropertyList {
public:
    // `exceeded`, when given, tells which bound a list that reads as nothing went past, if any.
    static std::optional<QVariant> parse(
        const QByteArray& data, PropertyListLimits::Exceeded* exceeded = nullptr);

    // A list whose root is a dictionary, keeping what reads of a damaged one (see the readers).
    struct Salvaged {
        QVariantMap root;
        // Values left out, characters removed, or a break in the document; 0 for a sound list.
        std::uint64_t skipped = 0;
    };
    // Values that do not read are left out and characters XML cannot hold removed; an XML document
    // cut short or broken, or a list that goes past a bound, gives nothing, or with
    // `keepBeforeBreak` the root's entries read before the break or the bound. Nothing when the
    // data is no property list or its root no dictionary. `exceeded` tells the bound met, if any.
    static std::optional<Salvaged> salvage(const QByteArray& data, bool keepBeforeBreak = false,
        PropertyListLimits::Exceeded* exceeded = nullptr);

    // Empty when a value of a type that property lists cannot hold, or beyond bounds, is met.
    static std::optional<QByteArray> toXml(const QVariant& root);
};
