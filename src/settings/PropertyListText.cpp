/*
 * Checks, cleans, escapes and measures text for the XML form of a property list. forEachCharacter
 * decodes UTF-16 into code points, pairing surrogates and passing a lone one as -1, which no range
 * in isXmlCharacter admits. writable and escapedSize walk the same decoding, so they agree with
 * isWritable on what counts as one character.
 */
#include "settings/PropertyListText.h"

#include <QByteArray>

namespace {

// Calls `each(codePoint, units)` for every character; a lone surrogate comes as code point -1.
template <typename Each> void forEachCharacter(QStringView text, Each each)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            each(static_cast<char32_t>(QChar::surrogateToUcs4(unit, text[i + 1].unicode())), 2);
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            each(static_cast<char32_t>(-1), 1);
        } else {
            each(static_cast<char32_t>(unit), 1);
        }
    }
}

bool isXmlCharacter(char32_t c)
{
    // The Char production of XML 1.0.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

bool PropertyListText::isWritable(QStringView text)
{
    bool writable = true;
    forEachCharacter(text, [&](char32_t c, int) { writable = writable && isXmlCharacter(c); });
    return writable;
}

QString PropertyListText::writable(QStringView text)
{
    // Most text is already writable and is returned without a second pass.
    if (isWritable(text))
        return text.toString();
    QString kept;
    kept.reserve(text.size());
    qsizetype at = 0;
    // at counts UTF-16 units, so a kept surrogate pair is copied whole and a dropped character is
    // skipped by its own width.
    forEachCharacter(text, [&](char32_t c, int units) {
        if (isXmlCharacter(c))
            kept.append(text.mid(at, units));
        at += units;
    });
    return kept;
}

void PropertyListText::appendEscaped(QByteArray& out, QStringView text)
{
    qsizetype plain = 0; // start of the run not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Quotes need no reference in element content; only these four characters do.
        const char* reference = c == u'&' ? "&amp;"
            : c == u'<'                   ? "&lt;"
            : c == u'>'                   ? "&gt;"
            : c == u'\r'                  ? "&#13;"
                                          : nullptr;
        if (!reference)
            continue;
        // The plain run before the reference is appended at once rather than unit by unit.
        out += text.mid(plain, i - plain).toUtf8();
        out += reference;
        plain = i + 1;
    }
    out += text.mid(plain).toUtf8();
}

std::int64_t PropertyListText::escapedSize(QStringView text)
{
    std::int64_t size = 0;
    forEachCharacter(text, [&](char32_t c, int) {
        // Each case matches appendEscaped's output: "&amp;" and "&#13;" are 5 bytes, "&lt;" and
        // "&gt;" 4, other characters their UTF-8 length, so "é" counts 2, "€" 3 and a surrogate
        // pair 4.
        if (c == U'&' || c == U'\r')
            size += 5;
        else if (c == U'<' || c == U'>')
            size += 4;
        else if (c < 0x80)
            size += 1;
        else if (c < 0x800)
            size += 2;
        else if (c < 0x10000 || c == static_cast<char32_t>(-1))
            size += 3;
        else
            size += 4;
    });
    return size;
}
