#include "platform/chartkit/TextMeasure.h"

namespace chartkit::detail {

namespace {

// Beyond these the kept measures are dropped and taken again: a chart shows a few fonts and a
// few dozen tick texts at a time, and a zoom or a range that keeps moving brings new ones.
constexpr std::size_t kMaxFonts = 8;
constexpr qsizetype kMaxWidths = 512;

} // namespace

TextMeasure::Font& TextMeasure::of(const QFont& font)
{
    for (Font& f : m_fonts)
        if (f.font == font)
            return f;
    if (m_fonts.size() >= kMaxFonts)
        m_fonts.clear();
    m_fonts.push_back({ font, QFontMetricsF(font), {} });
    return m_fonts.back();
}

double TextMeasure::width(const QFont& font, const QString& text)
{
    Font& f = of(font);
    if (const auto it = f.widths.constFind(text); it != f.widths.cend())
        return *it;
    if (f.widths.size() >= kMaxWidths)
        f.widths.clear();
    const double w = f.metrics.horizontalAdvance(text);
    f.widths.insert(text, w);
    return w;
}

double TextMeasure::height(const QFont& font)
{
    return of(font).metrics.height();
}

} // namespace chartkit::detail
