/*
 * Parses a binary property list into a QVariant tree without recursion, checking each offset and
 * length against the data. read validates the header and trailer and passes the top object to
 * build. build keeps open containers on its own stack: decode turns one reference into a scalar or
 * an open Container, and each finished value is placed into its parent. Along the way it counts
 * values, nesting and the size the tree would take as XML, stopping at the PropertyListLimits
 * bounds. Given a skip counter, unreadable members are left out and counted.
 */
#include "settings/BinaryPropertyListReader.h"

#include "settings/PropertyListLimits.h"
#include "settings/PropertyListText.h"
#include "settings/XmlPropertyListWriter.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Exceeded = PropertyListLimits::Exceeded;

// Seconds between the property-list epoch (2001-01-01 UTC) and the Unix epoch.
constexpr double plistEpochOffset = 978307200.0;
constexpr std::size_t trailerSize = 32;
constexpr std::size_t headerSize = 8;

// Reads `size` bytes, most significant first, for widths up to 8: the bytes 01 02 give 258, and a
// width of 0 gives 0.
std::uint64_t bigEndian(const unsigned char* bytes, unsigned size)
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

class Reader {
public:
    // Keeping a partial dictionary counts as damage, so it is allowed only when there is a counter
    // to record it.
    Reader(const QByteArray& data, std::uint64_t* skipped, bool keepBeforeBreak)
        : bytes(reinterpret_cast<const unsigned char*>(data.constData()))
        , size(static_cast<std::uint64_t>(data.size()))
        , skipped(skipped)
        , keepBeforeBreak(skipped && keepBeforeBreak)
    {
    }

    std::optional<QVariant> read()
    {
        // Anything shorter than header plus trailer (40 bytes) or without the magic bytes is not a
        // binary list.
        if (size < headerSize + trailerSize || std::memcmp(bytes, "bplist00", headerSize) != 0)
            return std::nullopt;
        // The trailer holds the offset width at byte 6, the reference width at 7, then the object
        // count, top object and offset-table position as 8-byte fields at 8, 16 and 24.
        const unsigned char* trailer = bytes + size - trailerSize;
        offsetSize = trailer[6];
        refSize = trailer[7];
        objectCount = bigEndian(trailer + 8, 8);
        const std::uint64_t top = bigEndian(trailer + 16, 8);
        tableOffset = bigEndian(trailer + 24, 8);
        objectsEnd = tableOffset;
        // Widths of 1 to 8 keep every bigEndian read within 64 bits. The table must lie between
        // header and trailer, and objectCount may not exceed the entries that fit there; dividing
        // avoids overflowing a multiplication. For example, a size of 100 with a table at 60 and
        // 2-byte offsets allows at most 4 objects. Object bytes must end before the table.
        if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || tableOffset < headerSize
            || tableOffset > size - trailerSize
            || objectCount > (size - trailerSize - tableOffset) / offsetSize || top >= objectCount)
            return std::nullopt;
        return build(top);
    }

    Exceeded exceededBound() const { return exceeded; }

private:
    struct Container {
        bool isDictionary = false;
        std::uint64_t count = 0;
        std::uint64_t refsAt = 0; // keys first, then values, for a dictionary
        // Index of the member to read next; the container is finished when it reaches count.
        std::uint64_t next = 0;
        QVariantList list;
        QVariantMap map;
        // The key whose value is being read, set before the value is decoded and used by place.
        QString key;
    };

    // An object is either a finished value or a container whose members are still to be read.
    struct Object {
        // At most one of the two is set; neither means the object did not decode.
        std::optional<QVariant> value;
        std::optional<Container> container;
    };

    // pending holds the next reference to decode. When nothing is pending, the innermost open
    // container either supplies its next member or, once complete, is closed into its parent.
    std::optional<QVariant> build(std::uint64_t top)
    {
        std::vector<Container> open;
        std::uint64_t pending = top;
        bool havePending = true;
        for (;;) {
            if (havePending) {
                havePending = false;
                // Counted before decoding, so containers and unreadable objects count toward the
                // limit too.
                if (++values > PropertyListLimits::maximumValues)
                    return exceed(Exceeded::values, open);
                // The number of open containers gives the XML indentation depth of the object
                // being decoded.
                const int depth = static_cast<int>(open.size());
                Object object = decode(pending);
                if (object.container) {
                    // Checked before the push, so at most maximumNesting containers are ever open.
                    if (open.size() >= PropertyListLimits::maximumNesting)
                        return exceed(Exceeded::nesting, open);
                    // A container's own XML framing is counted when it opens; its members are
                    // counted as they are read.
                    if (!count(XmlPropertyListWriter::containerSize(depth)))
                        return exceed(Exceeded::size, open);
                    open.push_back(std::move(*object.container));
                    continue;
                }
                std::optional<std::int64_t> written;
                if (object.value)
                    written = XmlPropertyListWriter::scalarSize(*object.value, depth);
                // No size means the object did not decode or the writer cannot size it.
                if (!written) {
                    // Only a member can be left out; a root that does not read is no list.
                    if (open.empty() || !leftOut())
                        return std::nullopt;
                    // The member is dropped; in a dictionary its key was already counted but gets
                    // no entry.
                    continue;
                }
                if (!count(*written))
                    return exceed(Exceeded::size, open);
                // A scalar root is the whole result.
                if (open.empty())
                    return object.value;
                place(open.back(), std::move(*object.value));
                continue;
            }
            // Here a container is open: the top object returns as soon as it is finished.
            Container& current = open.back();
            if (current.next == current.count) {
                QVariant finished = current.isDictionary ? QVariant(std::move(current.map))
                                                         : QVariant(std::move(current.list));
                // The finished value was moved out before the pop, because `current` no longer
                // refers to a live element once it is removed.
                open.pop_back();
                if (open.empty())
                    return finished;
                place(open.back(), std::move(finished));
                continue;
            }
            // Advanced first, so a member that is skipped is not retried.
            const std::uint64_t member = current.next++;
            if (current.isDictionary) {
                // Keys come first and values follow all count keys: with 3 members and 1-byte
                // references, key 1 is at refsAt + 1 and its value at refsAt + 4. decode already
                // checked that these references fit.
                const std::optional<QString> key = decodeKey(refAt(current.refsAt + member * refSize));
                if (!key) {
                    if (!leftOut())
                        return std::nullopt;
                    continue;
                }
                // The key belongs to the current container, one level above the depth of its
                // value.
                if (!count(XmlPropertyListWriter::keySize(*key, static_cast<int>(open.size()) - 1)))
                    return exceed(Exceeded::size, open);
                current.key = *key;
                pending = refAt(current.refsAt + (current.count + member) * refSize);
            } else {
                pending = refAt(current.refsAt + member * refSize);
            }
            // A reference past the object table is treated as an unreadable member without
            // counting a value for it.
            if (pending >= objectCount) {
                if (!leftOut())
                    return std::nullopt;
                continue;
            }
            havePending = true;
        }
    }

    // Past a bound the list ends there, like a cut: kept are the members of a root dictionary
    // finished before it, when keeping what reads up to a break.
    std::optional<QVariant> exceed(Exceeded bound, std::vector<Container>& open)
    {
        exceeded = bound;
        // Only a root dictionary can be kept, and only its members finished so far; nested
        // containers still open are dropped. The cut counts as one skip.
        if (!keepBeforeBreak || open.empty() || !open.front().isDictionary)
            return std::nullopt;
        ++*skipped;
        return QVariant(std::move(open.front().map));
    }

    // Returns whether reading may go on; without a counter, any damage fails the whole read.
    bool leftOut()
    {
        if (!skipped)
            return false;
        ++*skipped;
        return true;
    }

    bool count(std::int64_t size)
    {
        // The running total starts at the XML frame size; see the field initialiser.
        written += size;
        return written <= PropertyListLimits::maximumFileSize;
    }

    static void place(Container& container, QVariant value)
    {
        // A repeated key keeps the last value, since QMap::insert replaces an existing entry.
        if (container.isDictionary)
            container.map.insert(container.key, std::move(value));
        else
            container.list.append(std::move(value));
    }

    // Text without the characters XML cannot hold; their removal counts as damage when reading on.
    QString writable(const QString& text) const
    {
        QString kept = PropertyListText::writable(text);
        // Counts one skip per changed string, however many characters were removed.
        if (skipped && kept.size() != text.size())
            ++*skipped;
        return kept;
    }

    // Does no bounds check; callers pass only positions that decode has verified.
    std::uint64_t refAt(std::uint64_t position) const { return bigEndian(bytes + position, refSize); }

    std::optional<std::uint64_t> offsetOf(std::uint64_t object) const
    {
        if (object >= objectCount)
            return std::nullopt;
        // The table entry itself is in range because read() limited objectCount to the table
        // space. The offset must point between the header and the table.
        const std::uint64_t offset = bigEndian(bytes + tableOffset + object * offsetSize, offsetSize);
        if (offset < headerSize || offset >= objectsEnd)
            return std::nullopt;
        return offset;
    }

    bool fits(std::uint64_t position, std::uint64_t length) const
    {
        // Uses a subtraction so that position + length cannot overflow.
        return position <= objectsEnd && length <= objectsEnd - position;
    }

    // The element count after a marker: its low nibble, or an integer object when that is 0xF.
    // `position` moves past what was read.
    std::optional<std::uint64_t> count(unsigned info, std::uint64_t& position) const
    {
        // For example, marker 0x53 gives 3. With 0xF, an integer marker follows: 0x10 followed by
        // 0x14 gives 20.
        if (info != 0xF)
            return info;
        if (!fits(position, 1))
            return std::nullopt;
        const unsigned marker = bytes[position];
        // Only integer markers with widths of 1 to 8 bytes are accepted as counts.
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3)
            return std::nullopt;
        const unsigned width = 1u << (marker & 0xF);
        if (!fits(position + 1, width))
            return std::nullopt;
        const std::uint64_t value = bigEndian(bytes + position + 1, width);
        position += 1 + width;
        return value;
    }

    std::optional<QString> decodeKey(std::uint64_t object) const
    {
        Object key = decode(object);
        // Keys must be strings; any other key makes the whole member unreadable.
        if (!key.value || key.value->metaType().id() != QMetaType::QString)
            return std::nullopt;
        return key.value->toString();
    }

    Object decode(std::uint64_t object) const
    {
        const std::optional<std::uint64_t> offset = offsetOf(object);
        if (!offset)
            return {};
        std::uint64_t position = *offset + 1;
        // offsetOf keeps the offset below objectsEnd, so the marker byte is always inside the
        // data.
        const unsigned marker = bytes[*offset];
        const unsigned info = marker & 0xF;
        switch (marker >> 4) {
        case 0x0:
            // 0x09 reads as true and 0x08 as false; every other marker in this group is
            // unreadable.
            if (marker == 0x08 || marker == 0x09)
                return { QVariant(marker == 0x09), {} };
            return {};
        case 0x1:
            return { integer(info, position), {} };
        case 0x2:
            return { real(info, position), {} };
        case 0x3:
            return { date(marker, position), {} };
        case 0x4: {
            const std::optional<std::uint64_t> length = count(info, position);
            if (!length || !fits(position, *length))
                return {};
            return { QVariant(QByteArray(
                         reinterpret_cast<const char*>(bytes + position), static_cast<qsizetype>(*length))),
                {} };
        }
        case 0x5: {
            const std::optional<std::uint64_t> length = count(info, position);
            // Decoded as UTF-8; a zero byte anywhere makes the string unreadable.
            if (!length || !fits(position, *length)
                || std::memchr(bytes + position, 0, static_cast<std::size_t>(*length)))
                return {};
            return { QVariant(writable(QString::fromUtf8(
                         reinterpret_cast<const char*>(bytes + position), static_cast<qsizetype>(*length)))),
                {} };
        }
        case 0x6: {
            const std::optional<std::uint64_t> units = count(info, position);
            // Limiting units to objectsEnd / 2 keeps units * 2 from overflowing.
            if (!units || *units > objectsEnd / 2 || !fits(position, *units * 2))
                return {};
            // Every unit is written before the string is used, or the function returns first.
            QString text(static_cast<qsizetype>(*units), Qt::Uninitialized);
            for (std::uint64_t i = 0; i < *units; ++i) {
                const char16_t unit = static_cast<char16_t>(bigEndian(bytes + position + 2 * i, 2));
                if (unit == 0)
                    return {};
                text[static_cast<qsizetype>(i)] = QChar(unit);
            }
            return { QVariant(writable(text)), {} };
        }
        case 0xA:
        case 0xD: {
            const bool isDictionary = (marker >> 4) == 0xD;
            const std::optional<std::uint64_t> members = count(info, position);
            // This limit keeps members * refSize * 2 within 64 bits, because objectsEnd is at most
            // the data size.
            if (!members || *members > objectsEnd / refSize)
                return {};
            const std::uint64_t refs = *members * refSize * (isDictionary ? 2 : 1);
            if (!fits(position, refs))
                return {};
            // The container starts with its references at `position` and no members read.
            return { {}, Container { isDictionary, *members, position, 0, {}, {}, {} } };
        }
        default:
            return {};
        }
    }

    std::optional<QVariant> integer(unsigned info, std::uint64_t position) const
    {
        // Markers 0 to 4 give widths of 1, 2, 4, 8 and 16 bytes.
        if (info > 4)
            return std::nullopt;
        const unsigned width = 1u << info;
        if (!fits(position, width))
            return std::nullopt;
        if (width <= 8)
            return QVariant(static_cast<qint64>(bigEndian(bytes + position, width)));
        // Sixteen bytes: the writers use them for values above the signed 64-bit range.
        const std::uint64_t high = bigEndian(bytes + position, 8);
        const std::uint64_t low = bigEndian(bytes + position + 8, 8);
        // High zero gives a qint64, or a quint64 above the qint64 range. High all ones with the
        // low top bit set is a sign-extended negative qint64. Anything else does not fit and is
        // unreadable.
        if (high == 0) {
            if (low > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
                return QVariant(static_cast<quint64>(low));
            return QVariant(static_cast<qint64>(low));
        }
        if (high == std::numeric_limits<std::uint64_t>::max() && (low >> 63) != 0)
            return QVariant(static_cast<qint64>(low));
        return std::nullopt;
    }

    std::optional<QVariant> real(unsigned info, std::uint64_t position) const
    {
        // A 4-byte float is widened to double; non-finite values and other widths are unreadable.
        if (info == 2 && fits(position, 4)) {
            const std::uint32_t pattern = static_cast<std::uint32_t>(bigEndian(bytes + position, 4));
            float value = 0;
            std::memcpy(&value, &pattern, sizeof value);
            if (!std::isfinite(value))
                return std::nullopt;
            return QVariant(static_cast<double>(value));
        }
        if (info == 3 && fits(position, 8)) {
            const std::uint64_t pattern = bigEndian(bytes + position, 8);
            double value = 0;
            std::memcpy(&value, &pattern, sizeof value);
            if (!std::isfinite(value))
                return std::nullopt;
            return QVariant(value);
        }
        return std::nullopt;
    }

    std::optional<QVariant> date(unsigned marker, std::uint64_t position) const
    {
        // Only marker 0x33 with 8 bytes is a date.
        if (marker != 0x33 || !fits(position, 8))
            return std::nullopt;
        const std::uint64_t pattern = bigEndian(bytes + position, 8);
        double seconds = 0;
        std::memcpy(&seconds, &pattern, sizeof seconds);
        // Beyond about 300,000 years either way a date is no date.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
            return std::nullopt;
        // The 1e13 bound keeps the milliseconds well inside qint64. floor rounds toward the past,
        // so 1.5 ms before the Unix epoch gives -2 ms, not -1.
        const double ms = std::floor((plistEpochOffset + seconds) * 1000.0);
        return QVariant(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), QTimeZone::utc()));
    }

    const unsigned char* bytes;
    std::uint64_t size;
    unsigned offsetSize = 0;
    unsigned refSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t tableOffset = 0;
    // Set to the table offset, so every object must lie before the offset table.
    std::uint64_t objectsEnd = 0;
    // Null makes the read strict: any damage returns nothing.
    std::uint64_t* skipped;
    bool keepBeforeBreak;
    Exceeded exceeded = Exceeded::nothing;
    std::uint64_t values = 0;
    // Starts at the size of the XML frame around the root, so limits apply to the whole written
    // file.
    std::int64_t written = XmlPropertyListWriter::frameSize();
};

} // namespace

// A fresh Reader per call, so no state carries between reads; `exceeded` is set even when no bound
// was hit.
std::optional<QVariant> BinaryPropertyListReader::read(const QByteArray& data, std::uint64_t* skipped,
    bool keepBeforeBreak, PropertyListLimits::Exceeded* exceeded)
{
    Reader reader(data, skipped, keepBeforeBreak);
    std::optional<QVariant> root = reader.read();
    if (exceeded)
        *exceeded = reader.exceededBound();
    return root;
}
