#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <vector>

namespace chartkit::detail {

// Widths and heights of texts in a few fonts, kept: a frame lays its axes out from the widths of
// tick texts that seldom change, and shaping a text costs more than the rest of the layout.
// For one thread at a time.
class TextMeasure {
public:
    double width(const QFont& font, const QString& text);
    double height(const QFont& font);

private:
    struct Font {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };
    Font& of(const QFont& font);

    std::vector<Font> m_fonts;
};

} // namespace chartkit::detail
