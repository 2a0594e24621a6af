/*
 * Parses an XML property list into a QVariant tree. A streaming Reader keeps a stack of open
 * arrays and dictionaries, turns each scalar element into a value, and places each finished value
 * into its parent or as the root. While reading, it counts values, nesting depth and the size
 * XmlPropertyListWriter would give each entry, and it stops when a PropertyListLimits bound is
 * passed. With a skip counter, values that do not read are left out and counted rather than
 * refusing the whole document. With keepBeforeBreak as well, a broken document yields the root
 * dictionary entries finished before the break.
 */
#include "settings/XmlPropertyListReader.h"

#include "settings/PropertyListLimits.h"
#include "settings/XmlPropertyListWriter.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Exceeded = PropertyListLimits::Exceeded;

// One open array or dictionary; for a dictionary, `key` is the last key read and `hasKey` says a
// value for it is awaited.
struct Container {
    bool isDictionary = false;
    QVariantList list;
    QVariantMap map;
    QString key;
    bool hasKey = false;
};

// An optional sign, then an optional 0x prefix, then digits; a second sign after these is refused.
// Example: "-9223372036854775808" gives the smallest qint64, "-9223372036854775809" a negative
// real, "18446744073709551615" a quint64.
std::optional<QVariant> readInteger(const QString& text)
{
    QByteArray digits = text.trimmed().toLatin1();
    bool negative = false;
    if (digits.startsWith('-') || digits.startsWith('+')) {
        negative = digits.startsWith('-');
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith("0x") || digits.startsWith("0X")) {
        base = 16;
        digits.remove(0, 2);
    }
    if (digits.isEmpty() || digits.startsWith('-') || digits.startsWith('+'))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const char* end = digits.constData() + digits.size();
    const auto result = std::from_chars(digits.constData(), end, magnitude, base);
    // A whole number beyond what 64 bits hold reads as the real nearest to it: still a number, so
    // that a threshold of -10^19 in a profile is brought within bounds rather than lost.
    if (result.ec == std::errc::result_out_of_range && result.ptr == end && base == 10) {
        bool ok = false;
        const double value = digits.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return QVariant(negative ? -value : value);
    }
    // A hexadecimal number too large for 64 bits, or any trailing character, comes here and is
    // refused.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    constexpr std::uint64_t signedMaximum = std::numeric_limits<std::int64_t>::max();
    if (negative) {
        // A magnitude past 2^63 has no negative qint64, so it reads as a real.
        if (magnitude > signedMaximum + 1)
            return QVariant(-static_cast<double>(magnitude));
        // 0 - magnitude wraps in unsigned arithmetic, so a magnitude of 2^63 becomes the smallest
        // qint64 without a signed overflow.
        return QVariant(static_cast<qint64>(0 - magnitude));
    }
    if (magnitude > signedMaximum)
        return QVariant(static_cast<quint64>(magnitude));
    return QVariant(static_cast<qint64>(magnitude));
}

std::optional<QVariant> readReal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toLatin1().toDouble(&ok);
    // An infinite or undefined real could not be written back.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return QVariant(value);
}

std::optional<QVariant> readDate(const QString& text)
{
    // Dates are converted to UTC, so one instant reads the same whatever offset the text gives.
    const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return QVariant(date.toTimeZone(QTimeZone::utc()));
}

std::optional<QVariant> readData(const QString& text)
{
    QByteArray encoded = text.toLatin1();
    // Base64 with its layout whitespace removed; a decoding error refuses the value rather than
    // keeping partial bytes.
    encoded.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return QVariant(*decoded);
}

// A value that holds no element, from its text.
std::optional<QVariant> scalar(QStringView name, const QString& text)
{
    if (name == u"string")
        return QVariant(text);
    if (name == u"integer")
        return readInteger(text);
    if (name == u"real")
        return readReal(text);
    // <true/> and <false/> must be empty; any text in them makes the value unreadable.
    if (name == u"true" || name == u"false") {
        if (!text.trimmed().isEmpty())
            return std::nullopt;
        return QVariant(name == u"true");
    }
    if (name == u"date")
        return readDate(text);
    if (name == u"data")
        return readData(text);
    // An unknown element name gives no value; startElement then leaves it out or refuses the
    // document.
    return std::nullopt;
}

// Whether a document type declaration has an internal subset (outside its quoted identifiers).
bool hasInternalSubset(QStringView declaration)
{
    // A '[' inside a quoted public or system identifier is no subset. An internal subset can
    // declare entities, so step refuses any document that has one.
    QChar quote;
    for (const QChar c : declaration) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            return true;
        }
    }
    return false;
}

// Whether the document is in an encoding of single bytes and UTF-8 sequences; in UTF-16 or UTF-32,
// zero and other low bytes are halves of ordinary characters.
bool isByteEncoded(const QByteArray& data)
{
    // UTF-16 is recognised by its byte-order mark, or by a zero in either of the first two bytes;
    // such data is left as it is.
    return !data.startsWith("\xFE\xFF") && !data.startsWith("\xFF\xFE")
        && !(data.size() >= 2 && (data[0] == '\0' || data[1] == '\0'));
}

// Control characters are single bytes in UTF-8, never part of a longer sequence.
QByteArray withoutControlCharacters(const QByteArray& data, std::uint64_t& removed)
{
    QByteArray kept = data;
    const qsizetype before = kept.size();
    // Drops C0 control bytes other than tab, newline and carriage return, which XML 1.0 does not
    // allow, and adds how many went to `removed`.
    kept.removeIf([](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    });
    removed += static_cast<std::uint64_t>(before - kept.size());
    return kept;
}

class Reader {
public:
    // Keeping what came before a break needs a skip counter, so keepBeforeBreak is forced off
    // without one; keptOfBrokenDocument relies on this.
    Reader(const QByteArray& data, std::uint64_t* skipped, bool keepBeforeBreak)
        : skipped(skipped)
        , keepBeforeBreak(skipped && keepBeforeBreak)
        , xml(data)
    {
        // With namespace processing off, element names are compared exactly as written.
        xml.setNamespaceProcessing(false);
    }

    std::optional<QVariant> read()
    {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // An Invalid token is a parse error; the loop ends and hasError below decides the
            // outcome.
            if (token == QXmlStreamReader::Invalid)
                break;
            if (!step(token)) {
                // A bound met ends the document there, like a cut.
                if (exceeded != Exceeded::nothing && keepBeforeBreak)
                    return keptOfBrokenDocument();
                return std::nullopt;
            }
        }
        if (xml.hasError()) {
            if (!keepBeforeBreak)
                return std::nullopt;
            return keptOfBrokenDocument();
        }
        // A document that parsed but never closed <plist>, or held no value, is refused.
        if (!plistClosed || !root)
            return std::nullopt;
        return root;
    }

    Exceeded exceededBound() const { return exceeded; }

private:
    // False when the document must be refused; a value that does not read is left out instead
    // when keeping what reads.
    bool step(QXmlStreamReader::TokenType token)
    {
        switch (token) {
        case QXmlStreamReader::DTD:
            return !hasInternalSubset(xml.text());
        case QXmlStreamReader::StartElement:
            return startElement();
        case QXmlStreamReader::EndElement:
            return endElement();
        case QXmlStreamReader::Characters:
            // Between elements a well-formed plist has only whitespace; other text is skipped when
            // a counter allows it.
            return xml.isWhitespace() || leftOut();
        default:
            return true;
        }
    }

    bool startElement()
    {
        const QString name = xml.qualifiedName().toString();
        // Anything after </plist> is skipped when allowed, and otherwise refuses the document.
        if (plistClosed)
            return leftOut();
        if (!inPlist) {
            if (name != u"plist")
                return false;
            inPlist = true;
            return true;
        }
        const int depth = static_cast<int>(open.size());
        // A dictionary awaiting a key accepts only <key>, whose size is counted as the writer
        // would write it at that dictionary's depth.
        if (!open.empty() && open.back().isDictionary && !open.back().hasKey) {
            if (name != u"key")
                return leftOutElement();
            const QString key = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml.hasError())
                return true; // the broken document ends the reading
            if (!count(XmlPropertyListWriter::keySize(key, depth - 1)))
                return false;
            open.back().key = key;
            open.back().hasKey = true;
            return true;
        }
        // Every value counts towards maximumValues, even one that is later left out.
        if (++values > PropertyListLimits::maximumValues)
            return exceed(Exceeded::values);
        if (name == u"array" || name == u"dict") {
            if (open.size() >= PropertyListLimits::maximumNesting)
                return exceed(Exceeded::nesting);
            // A second container at the top level is refused.
            if (open.empty() && root)
                return false;
            if (!count(XmlPropertyListWriter::containerSize(depth)))
                return false;
            open.push_back(Container { name == u"dict", {}, {}, {}, false });
            return true;
        }
        const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml.hasError())
            return true;
        const std::optional<QVariant> value = scalar(name, text);
        const std::optional<std::int64_t> size
            = value ? XmlPropertyListWriter::scalarSize(*value, depth) : std::nullopt;
        // An unreadable value, or one the writer could not size, is left out. The key waiting for
        // it is dropped, so the next <key> can follow.
        if (!size) {
            dropKey();
            return leftOut();
        }
        if (!count(*size))
            return false;
        // place fails only when the value has no slot, such as a second root; it is then skipped
        // when allowed.
        return place(*value) || leftOut();
    }

    bool endElement()
    {
        if (open.empty()) {
            // Only the end of <plist> can come here: values end inside readElementText.
            plistClosed = true;
            return true;
        }
        Container top = std::move(open.back());
        open.pop_back();
        // A dictionary that closes with a key still awaiting its value loses that key. This counts
        // as skipped, and without a counter the document is refused.
        if (top.hasKey && !leftOut())
            return false;
        return place(top.isDictionary ? QVariant(std::move(top.map)) : QVariant(std::move(top.list)))
            || leftOut();
    }

    // An element where none belongs (a value without its key, say), skipped whole.
    bool leftOutElement()
    {
        if (!leftOut())
            return false;
        xml.skipCurrentElement();
        return true;
    }

    bool leftOut()
    {
        if (!skipped)
            return false;
        ++*skipped;
        return true;
    }

    void dropKey()
    {
        if (!open.empty())
            open.back().hasKey = false;
    }

    // Adds this entry's size in the writer's output. The total starts at the frame size, so a
    // document that would be written back larger than maximumFileSize is cut.
    bool count(std::int64_t size)
    {
        written += size;
        return written <= PropertyListLimits::maximumFileSize || exceed(Exceeded::size);
    }

    bool exceed(Exceeded bound)
    {
        exceeded = bound;
        return false;
    }

    // Places a finished value into the container it belongs to; false when it has no place there.
    bool place(QVariant value)
    {
        if (open.empty()) {
            if (root)
                return false;
            root = std::move(value);
            return true;
        }
        Container& top = open.back();
        if (top.isDictionary) {
            if (!top.hasKey)
                return false;
            top.map.insert(top.key, std::move(value));
            top.hasKey = false;
        } else {
            top.list.append(std::move(value));
        }
        return true;
    }

    // The entries of the root dictionary that were finished before the document broke off.
    std::optional<QVariant> keptOfBrokenDocument()
    {
        // The break itself counts as one skipped item; skipped is never null here, since
        // keepBeforeBreak requires it.
        ++*skipped;
        if (root)
            return root;
        // Only a root dictionary is kept: the bottom of the stack holds the entries placed so far,
        // and entries of inner containers still open are lost.
        if (open.empty() || !open.front().isDictionary)
            return std::nullopt;
        return QVariant(std::move(open.front().map));
    }

    std::uint64_t* skipped;
    bool keepBeforeBreak;
    QXmlStreamReader xml;
    std::vector<Container> open;
    std::optional<QVariant> root;
    Exceeded exceeded = Exceeded::nothing;
    bool inPlist = false;
    bool plistClosed = false;
    std::uint64_t values = 0;
    std::int64_t written = XmlPropertyListWriter::frameSize();
};

} // namespace

std::optional<QVariant> XmlPropertyListReader::read(const QByteArray& data, std::uint64_t* skipped,
    bool keepBeforeBreak, PropertyListLimits::Exceeded* exceeded)
{
    std::uint64_t removed = 0;
    // Control bytes are removed only when skipping is allowed and the data is byte-encoded. Their
    // count is added to `skipped` only when a root was read.
    const QByteArray cleaned
        = skipped && isByteEncoded(data) ? withoutControlCharacters(data, removed) : data;
    Reader reader(cleaned, skipped, keepBeforeBreak);
    std::optional<QVariant> root = reader.read();
    if (exceeded)
        *exceeded = reader.exceededBound();
    if (root && skipped)
        *skipped += removed;
    return root;
}
