#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// Text as the XML form of a property list holds it. XML 1.0 has no way to write most control
// characters, U+FFFE, U+FFFF or a lone surrogate; such characters are removed where text enters
// the settings, so that what is stored is always what the settings file gives back.
class PropertyListText {
public:
    static bool isWritable(QStringView text);
    // `text` without the characters that XML cannot hold.
    static QString writable(QStringView text);
    // `text` escaped for an element's content: "&", "<", ">" and carriage returns (which a reader
    // would otherwise turn into line feeds) as references. Only for writable text.
    static void appendEscaped(QByteArray& out, QStringView text);
    // The length of what appendEscaped appends.
    static std::int64_t escapedSize(QStringView text);
};
