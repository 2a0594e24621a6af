/*
 * Keeps the pixels of a chart other than its series. They are drawn once through AxisPainter onto
 * offscreen images and stored in forms that frames can copy from cheaply. update compares
 * everything those pixels depend on with the last look and rebuilds only when something changed.
 * rebuild must run before any draw call or plot-row accessor, since those read the vectors it
 * fills. The strips around the plot become runs of copied pixels or background fills. The border
 * and axis lines over the plot become per-row runs of premultiplied colours. The plot interior is
 * reduced to one most common row plus the rows that differ from it.
 */
#include "platform/chartkit/ChartBackdrop.h"

#include "platform/chartkit/AxisPainter.h"
#include "platform/chartkit/SpanRows.h"

#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace chartkit::detail {

namespace {

// True only for finite values with no fraction and a magnitude below 2^24, so the int conversions
// in wholeRect are exact; 10.0 passes, while 10.5 and NaN fail.
bool whole(double v)
{
    return std::isfinite(v) && v == std::round(v) && std::abs(v) < (1 << 24);
}

// Truncates each value toward zero, which is exact only for rects that pass whole. QRect built
// from a point and a size has right() = left + width - 1.
QRect wholeRect(const QRectF& r)
{
    return QRect(QPoint(static_cast<int>(r.left()), static_cast<int>(r.top())),
        QSize(static_cast<int>(r.width()), static_cast<int>(r.height())));
}

// An image to draw part of the backdrop on, at the target's dots per inch (text sizes follow it).
QImage canvas(const QSize& size, int dpiX, int dpiY, QRgb fill)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // One inch is 0.0254 m, so 96 dpi gives lround(3779.5…) = 3780 dots per metre.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    image.fill(fill);
    return image;
}

// Lays `count` premultiplied pixels over `dst`, four at a time: the long runs are the border
// lines along the plot's top and bottom.
void overRun(QRgb* dst, const QRgb* src, int count)
{
    using Lanes = std::uint32_t __attribute__((vector_size(16)));
    // The first loop blends four 32-bit pixels per 16-byte vector, using memcpy so no alignment is
    // assumed. The tail loop blends the last 0–3 pixels singly; count 10 gives two vector steps
    // and two single ones.
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes s, d;
        std::memcpy(&s, src + i, sizeof s);
        std::memcpy(&d, dst + i, sizeof d);
        const Lanes out = PixelTarget::overAll(s, d);
        std::memcpy(dst + i, &out, sizeof out);
    }
    for (; i < count; ++i)
        dst[i] = PixelTarget::over(src[i], dst[i]);
}

} // namespace

// The background must be opaque because drawAround writes backdrop pixels straight into the target
// instead of blending them. Both rects must be whole and at least one pixel so that wholeRect is
// exact. The plot must lie inside bounds so the strips around it can be cut from the bounds image.
bool ChartBackdrop::usable(const ChartFrame& frame, const Layout& L)
{
    const QRectF& b = L.bounds;
    const QRectF& p = L.plot;
    return qAlpha(frame.background.effectiveRgba()) == 255 && whole(b.left()) && whole(b.top())
        && whole(b.width()) && whole(b.height()) && b.width() >= 1 && b.height() >= 1 && whole(p.left())
        && whole(p.top()) && whole(p.width()) && whole(p.height()) && p.width() >= 1 && p.height() >= 1
        && wholeRect(b).contains(wholeRect(p));
}

void ChartBackdrop::update(const ChartFrame& frame, const Layout& L, int dpiX, int dpiY)
{
    auto axis = [](const AxisFrame& a) {
        return Look::Axis { a.color, a.textColor, a.captionColor, a.majorTickColor, a.minorTickColor, a.font,
            a.captionFont, a.caption };
    };
    // Dots per inch are part of the look because text sizes follow them.
    Look look { wholeRect(L.bounds), wholeRect(L.plot), L.x.from, L.x.to, L.x.step, L.x.anchor, L.y.from, L.y.to,
        L.y.step, L.y.anchor, L.xTicks, L.yTicks, frame.background.effectiveRgba(), frame.antialias,
        frame.borderVisible, frame.borderColor, frame.xAlongY, frame.yAlongX, axis(frame.x), axis(frame.y), dpiX,
        dpiY };
    // On the first call m_built is false, so a rebuild happens even when the new look equals the
    // default m_look.
    if (m_built && look == m_look)
        return;
    m_look = std::move(look);
    rebuild(frame, L);
    m_built = true;
}

void ChartBackdrop::rebuild(const ChartFrame& frame, const Layout& L)
{
    const QRect bounds = m_look.bounds;
    m_plot = m_look.plot;
    // For an opaque background, premultiplying leaves the value unchanged. It is compared with the
    // premultiplied image pixels below.
    const QRgb background = qPremultiply(m_look.background);
    m_background = background;
    // Translating by -origin lets AxisPainter draw in chart coordinates while the image starts at
    // origin. Each painter lives in an inner scope, so it ends and finishes its drawing before the
    // image's pixels are read.
    auto painterOn = [&](QImage& image, const QPoint& origin) {
        auto painter = std::make_unique<QPainter>(&image);
        painter->translate(-origin);
        painter->setRenderHint(QPainter::Antialiasing, frame.antialias);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        return painter;
    };

    // Around the plot: the background with the whole axes on it, as a frame draws them there.
    {
        QImage around = canvas(bounds.size(), m_look.dpiX, m_look.dpiY, background);
        {
            auto painter = painterOn(around, bounds.topLeft());
            AxisPainter::drawAxes(*painter, frame, L);
        }
        m_runs.clear();
        m_around.clear();
        // Long stretches of the background are filled rather than copied: a frame then reads
        // nothing for most of the strips, which are the larger part of a small chart.
        constexpr int kLongStretch = 32;
        // Splits one stretch of row y into runs. For example, take x = 0, count 100, and a
        // background row except at pixels 10–11 and 90. The first 10 background pixels are too few
        // to split. Pixels 12–89 (78 ≥ 32) become a fill run. Pixels 0–11 and 90–99 are copied
        // into m_around with their offsets.
        auto keep = [&](int x, int y, int count) {
            // Shifted by -bounds.left() so the row is indexed by chart x; image row 0 is
            // bounds.top().
            const auto* row = reinterpret_cast<const QRgb*>(around.constScanLine(y - bounds.top())) - bounds.left();
            auto copy = [&](int from, int to) {
                if (from < to) {
                    m_runs.push_back({ from, y, to - from, m_around.size() });
                    m_around.insert(m_around.end(), row + from, row + to);
                }
            };
            const int end = x + count;
            int own = x; // where the pixels not yet kept begin
            for (int at = x; at < end;) {
                if (row[at] != background) {
                    ++at;
                    continue;
                }
                int stop = at;
                while (stop < end && row[stop] == background)
                    ++stop;
                if (stop - at >= kLongStretch) {
                    copy(own, at);
                    m_runs.push_back({ at, y, stop - at, std::nullopt });
                    own = stop;
                }
                at = stop;
            }
            copy(own, end);
        };
        // Rows above or below the plot are kept whole. Plot rows keep only the left strip up to
        // plot.left() - 1 and the right strip from plot.right() + 1 to bounds.right().
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            if (y < m_plot.top() || y > m_plot.bottom()) {
                keep(bounds.left(), y, bounds.width());
                continue;
            }
            keep(bounds.left(), y, m_plot.left() - bounds.left());
            keep(m_plot.right() + 1, y, bounds.right() - m_plot.right());
        }
    }

    // Over the plot: the border and axis lines alone, on nothing, where they reach into it.
    {
        // Filled with 0, so only the pixels the lines touch are nonzero.
        QImage over = canvas(m_plot.size(), m_look.dpiX, m_look.dpiY, 0);
        {
            auto painter = painterOn(over, m_plot.topLeft());
            AxisPainter::drawAxisLines(*painter, frame, L);
        }
        m_over.clear();
        m_overColors.clear();
        // Starts with 0 and gains one entry per row, so row j's runs are m_over[m_overRows[j]] up
        // to m_overRows[j + 1], and the size is the plot height + 1.
        m_overRows.assign(1, 0);
        for (int y = 0; y < over.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(over.constScanLine(y));
            for (int x = 0; x < over.width();) {
                if (row[x] == 0) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < over.width() && row[x] != 0)
                    ++x;
                m_over.push_back({ start, x - start, m_overColors.size() });
                m_overColors.insert(m_overColors.end(), row + start, row + x);
            }
            m_overRows.push_back(m_over.size());
        }
    }

    // Inside the plot: the background and grid lines. Most rows are alike (the vertical grid
    // lines on the background); the rows a horizontal grid line crosses are kept whole.
    {
        QImage base = canvas(m_plot.size(), m_look.dpiX, m_look.dpiY, background);
        {
            auto painter = painterOn(base, m_plot.topLeft());
            AxisPainter::drawGrid(*painter, frame, L);
        }
        m_rowWidth = static_cast<std::size_t>(base.width());
        const std::size_t bytes = m_rowWidth * sizeof(QRgb);
        auto row = [&](int y) { return reinterpret_cast<const QRgb*>(base.constScanLine(y)); };
        // Rows are counted by a hash of their bytes. The first row to reach the top count becomes
        // the plain row. Rows that don't match it byte for byte are stored whole below, so this
        // choice only sets how much is stored.
        std::unordered_map<std::size_t, int> counts;
        int plain = 0, most = 0;
        for (int y = 0; y < base.height(); ++y) {
            const int n = ++counts[qHashBits(row(y), bytes)];
            if (n > most) {
                most = n;
                plain = y;
            }
        }
        m_plainRow.assign(row(plain), row(plain) + m_rowWidth);
        // Most plain rows are the background with a vertical grid line here and there: those are
        // written without reading the row.
        m_plainOthers.clear();
        for (std::size_t x = 0; x < m_rowWidth; ++x)
            if (m_plainRow[x] != background)
                m_plainOthers.push_back(static_cast<int>(x));
        // Set only when fewer than one pixel in eight differs from the background. A 400-pixel row
        // with 40 others qualifies (320 < 400); one with 50 does not.
        m_plainColor = m_plainOthers.size() * 8 < m_rowWidth ? std::optional(background) : std::nullopt;
        // -1 marks rows equal to the plain row. Other rows get consecutive indices into
        // m_otherRows, each m_rowWidth pixels long.
        m_rowKinds.assign(static_cast<std::size_t>(base.height()), -1);
        m_otherRows.clear();
        int others = 0;
        for (int y = 0; y < base.height(); ++y) {
            if (std::memcmp(row(y), m_plainRow.data(), bytes) == 0)
                continue;
            m_rowKinds[static_cast<std::size_t>(y)] = others++;
            m_otherRows.insert(m_otherRows.end(), row(y), row(y) + m_rowWidth);
        }
    }
}

// Each run is moved by dx/dy and clipped to target.clip. Runs on rows outside the clip are
// skipped. A copied run cut on its left reads from further into its pixels: a run at x 5 with dx 0
// and clip left 8 starts at offset + 3.
void ChartBackdrop::drawAround(const PixelTarget& target) const
{
    const qsizetype stride = target.image->bytesPerLine();
    uchar* const bits = target.image->bits();
    for (const Run& run : m_runs) {
        const int y = run.y + target.dy;
        const int from = std::max(run.x + target.dx, target.clip.left());
        const int to = std::min(run.x + target.dx + run.count, target.clip.right() + 1);
        if (y < target.clip.top() || y > target.clip.bottom() || from >= to)
            continue;
        auto* dst = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride) + from;
        if (run.offset)
            std::memcpy(dst, m_around.data() + *run.offset + (from - run.x - target.dx),
                static_cast<std::size_t>(to - from) * sizeof(QRgb));
        else
            SpanRows::fill(dst, m_background, to - from);
    }
}

void ChartBackdrop::drawOverPlotRow(int j, QRgb* row, int from, int count) const
{
    const auto first = m_over.begin() + static_cast<std::ptrdiff_t>(m_overRows[static_cast<std::size_t>(j)]);
    const auto last = m_over.begin() + static_cast<std::ptrdiff_t>(m_overRows[static_cast<std::size_t>(j) + 1]);
    // Each stored run is clipped to columns from to from + count - 1, and the offset skips the
    // pixels cut off on the run's left.
    for (auto run = first; run != last; ++run) {
        const int begin = std::max(run->x, from);
        const int end = std::min(run->x + run->count, from + count);
        if (begin < end)
            overRun(row + begin, m_overColors.data() + run->offset + (begin - run->x), end - begin);
    }
}

void ChartBackdrop::drawOverPlot(const PixelTarget& target) const
{
    // The row pointer starts at the plot's left even when the clip starts further right. The
    // clip's offset from the plot's left is passed as from.
    const QRect plot = m_plot.translated(target.dx, target.dy);
    const QRect area = plot & target.clip;
    if (area.isEmpty())
        return;
    const qsizetype stride = target.image->bytesPerLine();
    uchar* const bits = target.image->bits();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* const row = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride) + plot.left();
        drawOverPlotRow(y - plot.top(), row, area.left() - plot.left(), area.width());
    }
}

} // namespace chartkit::detail
