/*
 * Walks the XML with a stack of open elements, gathering the direct text of each "version" element
 * and keeping the last non-empty one as the result.
 */
#include "shell/VersionDocument.h"

#include <QXmlStreamReader>
#include <optional>
#include <vector>

VersionDocument::Result VersionDocument::parse(QByteArrayView data)
{
    QXmlStreamReader reader(data.toByteArray());
    // One entry per open element: whether it is a "version" element, and its own text so far.
    struct Open {
        bool isVersion = false;
        QString text;
    };
    std::vector<Open> open;
    std::optional<QString> latest;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // qualifiedName keeps any prefix, so "v:version" does not match.
            open.push_back({ reader.qualifiedName() == QLatin1String("version"), {} });
            break;
        case QXmlStreamReader::Characters:
            // Only the innermost open element's entry gets the text, so text inside a child of
            // "version" goes to the child's entry.
            if (!open.empty() && open.back().isVersion)
                open.back().text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!open.empty()) {
                if (open.back().isVersion) {
                    const QString text = open.back().text.trimmed();
                    if (!text.isEmpty())
                        latest = text;
                }
                open.pop_back();
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return { Status::Malformed, {} };
    if (!latest)
        return { Status::NoVersion, {} };
    // Checked after the walk, so a too-long last version fails the document even when an earlier
    // one was short.
    if (latest->size() > maximumVersionLength)
        return { Status::Malformed, {} };
    return { Status::Found, *latest };
}
