#pragma once

#include "settings/PropertyListLimits.h"

#include <QByteArray>
#include <QVariant>
#include <cstdint>
#include <optional>

// Reads the binary form ("bplist00") of a property list into the QVariant types that PropertyList
// describes. Every offset, length and reference is checked against the file; objects shared by
// several containers count once per use, values and written form alike, so a small file cannot
// expand past PropertyListLimits. Characters XML cannot hold are removed from strings. Strings
// holding a NUL character, infinite or undefined reals, dates beyond four-digit years, sets, UIDs
// and unknown markers do not read: strict (no `skipped`), the list is then malformed; keeping what
// reads, the member is left out and counted in `skipped`. A list that goes past a bound gives
// nothing, or with `keepBeforeBreak` (keeping what reads) the members of its root dictionary
// finished before the bound; `exceeded` tells which bound was met.
class BinaryPropertyListReader {
public:
    static std::optional<QVariant> read(const QByteArray& data, std::uint64_t* skipped = nullptr,
        bool keepBeforeBreak = false, PropertyListLimits::Exceeded* exceeded = nullptr);
};
