#include "settings/XmlPropertyListReader.h"

#include "settings/PropertyListLimits.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <charconv>
#include <limits>
#include <vector>

namespace {

struct Container {
    bool isDictionary = false;
    QVariantList list;
    QVariantMap map;
    QString key;
    bool hasKey = false;
};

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
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    constexpr std::uint64_t signedMaximum = std::numeric_limits<std::int64_t>::max();
    if (negative) {
        if (magnitude > signedMaximum + 1)
            return std::nullopt;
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
    if (!ok)
        return std::nullopt;
    return QVariant(value);
}

std::optional<QVariant> readDate(const QString& text)
{
    const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return QVariant(date.toTimeZone(QTimeZone::utc()));
}

std::optional<QVariant> readData(const QString& text)
{
    QByteArray encoded = text.toLatin1();
    encoded.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return QVariant(*decoded);
}

// A value that holds no element: reads its text (and its end tag).
std::optional<QVariant> readScalar(QXmlStreamReader& xml, QStringView name)
{
    const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml.hasError())
        return std::nullopt;
    if (name == u"string")
        return QVariant(text);
    if (name == u"integer")
        return readInteger(text);
    if (name == u"real")
        return readReal(text);
    if (name == u"true" || name == u"false") {
        if (!text.trimmed().isEmpty())
            return std::nullopt;
        return QVariant(name == u"true");
    }
    if (name == u"date")
        return readDate(text);
    if (name == u"data")
        return readData(text);
    return std::nullopt;
}

} // namespace

std::optional<QVariant> XmlPropertyListReader::read(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    xml.setNamespaceProcessing(false);
    std::vector<Container> open;
    std::optional<QVariant> root;
    bool inPlist = false;
    bool plistClosed = false;
    std::uint64_t values = 0;

    // Places a finished value into the container it belongs to; false when it has no place there.
    auto place = [&](QVariant value) {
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
    };

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = xml.qualifiedName();
            if (plistClosed)
                return std::nullopt;
            if (!inPlist) {
                if (name != u"plist")
                    return std::nullopt;
                inPlist = true;
                break;
            }
            if (!open.empty() && open.back().isDictionary && !open.back().hasKey) {
                if (name != u"key")
                    return std::nullopt;
                open.back().key = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (xml.hasError())
                    return std::nullopt;
                open.back().hasKey = true;
                break;
            }
            if (++values > PropertyListLimits::maximumValues)
                return std::nullopt;
            if (name == u"array" || name == u"dict") {
                if (open.size() >= PropertyListLimits::maximumNesting || (open.empty() && root))
                    return std::nullopt;
                open.push_back(Container { name == u"dict", {}, {}, {}, false });
                break;
            }
            std::optional<QVariant> value = readScalar(xml, name);
            if (!value || !place(std::move(*value)))
                return std::nullopt;
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (open.empty()) {
                // Only the end of <plist> can come here: values end inside readScalar.
                plistClosed = true;
                break;
            }
            Container top = std::move(open.back());
            open.pop_back();
            if (top.hasKey)
                return std::nullopt;
            if (!place(top.isDictionary ? QVariant(std::move(top.map)) : QVariant(std::move(top.list))))
                return std::nullopt;
            break;
        }
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                return std::nullopt;
            break;
        default:
            break;
        }
    }
    if (xml.hasError() || !plistClosed || !root)
        return std::nullopt;
    return root;
}
