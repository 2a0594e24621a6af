#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// Reads the binary form ("bplist00") of a property list into the QVariant types that PropertyList
// describes. Every offset, length and reference is checked against the file; objects shared by
// several containers count once per use, so a small file cannot expand past PropertyListLimits.
// Strings holding a NUL character, sets, UIDs and unknown markers make the list malformed.
class BinaryPropertyListReader {
public:
    static std::optional<QVariant> read(const QByteArray& data);
};
