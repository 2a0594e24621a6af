/*
 * Turns a QVariant tree into the XML text of a property list. write seeds a Writer's buffer with
 * the fixed header, and Writer::value walks the tree recursively: it sends arrays and dictionaries
 * to its own methods and every other value to scalarLine, which builds one indented line or gives
 * nothing. Any value that cannot be written fails the whole write, so no partial file is returned.
 * Writer counts values and checks the buffer size at each value, and write checks the size once
 * more after the footer. The static size functions count the same bytes by formula, so the readers
 * can apply the same bounds without building text.
 */
#include "settings/XmlPropertyListWriter.h"

#include "settings/OrderedDictionary.h"
#include "settings/PropertyListLimits.h"
#include "settings/PropertyListText.h"

#include <QDateTime>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The fixed opening lines; frameSize counts them together with the footer, leaving out each
// array's terminating nul.
constexpr char header[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\">\n";
constexpr char footer[] = "</plist>\n";

// Groups Qt metatypes into property list kinds; Other is any type that makes the write fail.
enum class Kind { Boolean, Signed, Unsigned, Real, String, Data, Date, Array, Dictionary, Other };

Kind kindOf(const QVariant& value)
{
    // Checked before the switch because OrderedDictionary is a registered user type, so its id
    // matches none of the built-in cases below.
    if (value.metaType() == QMetaType::fromType<OrderedDictionary>())
        return Kind::Dictionary;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Kind::Signed;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return Kind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QDateTime:
        return Kind::Date;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return Kind::Array;
    case QMetaType::QVariantMap:
        return Kind::Dictionary;
    default:
        return Kind::Other;
    }
}

// For a double, to_chars with no format writes the shortest text that reads back as the same
// value, such as "0.1". 32 characters hold any 64-bit integer, which takes at most 20.
template <typename Number> QByteArray digits(Number number)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return QByteArray(buffer, result.ptr - buffer);
}

std::optional<QByteArray> dateText(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    // Converted to UTC so that the trailing Z in the format is true; for example, 23:30 local time
    // at UTC+2 is written as 21:30Z.
    const QDateTime utc = date.toTimeZone(QTimeZone::utc());
    const int year = utc.date().year();
    // The year is checked after conversion, so a date that has a four-digit year locally can still
    // fall outside the range in UTC.
    if (year < PropertyListLimits::earliestYear || year > PropertyListLimits::latestYear)
        return std::nullopt;
    // Milliseconds are written only when they are non-zero: 12:00:00.250Z, but 12:00:00Z for a
    // whole second.
    const QString format = utc.time().msec() != 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                                  : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
    return utc.toString(format).toLatin1();
}

// The element of a value that holds no other, written at `depth`; nothing when it cannot be.
std::optional<QByteArray> scalarLine(const QVariant& value, int depth)
{
    // The line starts with one tab per level. The element helper appends to it and then moves it
    // out, so each path uses the line once.
    QByteArray line(depth, '\t');
    auto element = [&](const char* tag, const QByteArray& text) {
        line += '<';
        line += tag;
        line += '>';
        line += text;
        line += "</";
        line += tag;
        line += ">\n";
        return std::optional<QByteArray>(std::move(line));
    };
    switch (kindOf(value)) {
    case Kind::Boolean:
        line += value.toBool() ? "<true/>\n" : "<false/>\n";
        return line;
    case Kind::Signed:
        // Signed and unsigned values are read through the 64-bit type of their own sign, so a
        // ULongLong above the signed maximum keeps its value.
        return element("integer", digits(value.toLongLong()));
    case Kind::Unsigned:
        return element("integer", digits(value.toULongLong()));
    case Kind::Real: {
        const double real = value.toDouble();
        // Infinity and NaN have no real text that would read back, so they fail the write instead
        // of being changed.
        if (!std::isfinite(real))
            return std::nullopt;
        return element("real", digits(real));
    }
    case Kind::String: {
        const QString text = value.toString();
        if (!PropertyListText::isWritable(text))
            return std::nullopt;
        QByteArray escaped;
        PropertyListText::appendEscaped(escaped, text);
        return element("string", escaped);
    }
    case Kind::Data:
        // Data is written as base64 on a single line, with no line breaks, which scalarSize's
        // formula relies on.
        return element("data", value.toByteArray().toBase64());
    case Kind::Date: {
        const std::optional<QByteArray> text = dateText(value.toDateTime());
        if (!text)
            return std::nullopt;
        return element("date", *text);
    }
    default:
        return std::nullopt;
    }
}

void appendKey(QByteArray& out, QStringView key, int depth)
{
    out += QByteArray(depth, '\t');
    out += "<key>";
    PropertyListText::appendEscaped(out, key);
    out += "</key>\n";
}

class Writer {
public:
    bool value(const QVariant& value, int depth)
    {
        // Every value counts toward the limit, containers included. The size is checked before
        // this value is appended, so the buffer can pass the limit by one value; write checks
        // again at the end.
        if (++values > PropertyListLimits::maximumValues || out.size() > PropertyListLimits::maximumFileSize)
            return false;
        const Kind kind = kindOf(value);
        if (kind == Kind::Array)
            return array(value.toList(), depth);
        if (kind == Kind::Dictionary)
            return dictionary(value, depth);
        std::optional<QByteArray> line = scalarLine(value, depth);
        if (!line)
            return false;
        out += *line;
        return true;
    }

    QByteArray out;

private:
    // Containers may open only below the nesting limit; the root is at depth 0, so a
    // maximumNesting of 2 allows a root container and containers one level inside it.
    bool open(int depth) const { return depth < PropertyListLimits::maximumNesting; }

    bool array(const QVariantList& items, int depth)
    {
        if (!open(depth))
            return false;
        const QByteArray indent(depth, '\t');
        if (items.isEmpty()) {
            out += indent + "<array/>\n";
            return true;
        }
        out += indent + "<array>\n";
        for (const QVariant& item : items) {
            // The first item that fails stops the walk. out then holds a partial text, which write
            // discards.
            if (!value(item, depth + 1))
                return false;
        }
        out += indent + "</array>\n";
        return true;
    }

    bool dictionary(const QVariant& dictionary, int depth)
    {
        if (!open(depth))
            return false;
        std::vector<std::pair<QString, QVariant>> entries;
        // An OrderedDictionary is written in its stored entry order; a QVariantMap is written in
        // the map's key order.
        if (dictionary.metaType() == QMetaType::fromType<OrderedDictionary>()) {
            entries = dictionary.value<OrderedDictionary>().entries;
        } else {
            const QVariantMap map = dictionary.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                entries.emplace_back(it.key(), it.value());
        }
        const QByteArray indent(depth, '\t');
        if (entries.empty()) {
            out += indent + "<dict/>\n";
            return true;
        }
        out += indent + "<dict>\n";
        for (const auto& [key, item] : entries) {
            // A key is checked before anything is appended for it, so a key XML cannot hold fails
            // the write rather than being dropped.
            if (!PropertyListText::isWritable(key))
                return false;
            appendKey(out, key, depth + 1);
            if (!value(item, depth + 1))
                return false;
        }
        out += indent + "</dict>\n";
        return true;
    }

    // Counts values across the whole tree, because one Writer serves every nested call.
    std::uint64_t values = 0;
};

} // namespace

std::optional<QByteArray> XmlPropertyListWriter::write(const QVariant& root)
{
    Writer writer;
    // The header is set before the walk, so the size checks inside value include it.
    writer.out = header;
    if (!writer.value(root, 0))
        return std::nullopt;
    writer.out += footer;
    // Checked again because the last value and the footer are appended after value's own size
    // check.
    if (writer.out.size() > PropertyListLimits::maximumFileSize)
        return std::nullopt;
    return std::move(writer.out);
}

std::int64_t XmlPropertyListWriter::frameSize()
{
    // sizeof includes each string's nul, hence the two subtractions.
    return static_cast<std::int64_t>(sizeof header - 1 + sizeof footer - 1);
}

std::optional<std::int64_t> XmlPropertyListWriter::scalarSize(const QVariant& value, int depth)
{
    const Kind kind = kindOf(value);
    if (kind == Kind::String) {
        // Counted without building the escaped text: a shared binary string may be met many times.
        const QString text = value.toString();
        if (!PropertyListText::isWritable(text))
            return std::nullopt;
        return depth + static_cast<std::int64_t>(sizeof "<string></string>\n" - 1)
            + PropertyListText::escapedSize(text);
    }
    if (kind == Kind::Data) {
        const std::int64_t bytes = value.toByteArray().size();
        // Base64 turns every started group of three bytes into four characters: 5 bytes give (5 +
        // 2) / 3 * 4 = 8.
        return depth + static_cast<std::int64_t>(sizeof "<data></data>\n" - 1) + (bytes + 2) / 3 * 4;
    }
    // Every other scalar is short, so it is measured by building its line with the same code that
    // write uses.
    const std::optional<QByteArray> line = scalarLine(value, depth);
    if (!line)
        return std::nullopt;
    return line->size();
}

std::int64_t XmlPropertyListWriter::containerSize(int depth)
{
    // Two indented lines sized as the array form, which at 17 bytes is longer than the dict form
    // at 15; a container at depth 2 counts 4 + 17 = 21.
    return 2 * static_cast<std::int64_t>(depth) + static_cast<std::int64_t>(sizeof "<array>\n</array>\n" - 1);
}

std::int64_t XmlPropertyListWriter::keySize(QStringView key, int depth)
{
    // The key line is indented one level deeper than its dictionary, as in appendKey, so `depth`
    // is the dictionary's own depth.
    return depth + 1 + static_cast<std::int64_t>(sizeof "<key></key>\n" - 1)
        + PropertyListText::escapedSize(key);
}
