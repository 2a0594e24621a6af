#pragma once

#include <QByteArray>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <optional>

// Writes the XML form of a property list (the types PropertyList describes, one tab of indent per
// level). It writes nothing rather than a file that would not read back as the same value: no
// text that XML cannot hold, no infinite or undefined real, no date outside four-digit years, and
// nothing beyond PropertyListLimits. The size functions let the readers hold a file to the same
// bounds: what a reader accepts, this writes.
class XmlPropertyListWriter {
public:
    static std::optional<QByteArray> write(const QVariant& root);

    // Bytes of the written form: the lines around the root, a value that holds no other `depth`
    // containers deep (nothing when it cannot be written), the opening and closing lines of a
    // container (at most), and a dictionary key.
    static std::int64_t frameSize();
    static std::optional<std::int64_t> scalarSize(const QVariant& value, int depth);
    static std::int64_t containerSize(int depth);
    static std::int64_t keySize(QStringView key, int depth);
};
