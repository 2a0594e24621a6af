/*
 * Holds one axis's settings and the range its data source gave, guarded by the owning chart's
 * mutex, and hands them to the chart as an AxisFrame. Setters change a field under that lock and
 * then notify the chart. refresh() asks the data source with no lock held, then stores the answers
 * under the lock and empties the tick-text cache. Tick texts have a separate mutex so that
 * painting never waits on the chart's lock.
 */
#include "platform/chartkit/ValueAxis.h"

#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/Chart.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ValueAxisDataSource.h"

#include <cmath>
#include <limits>

namespace chartkit {

ValueAxis::ValueAxis(Chart& chart, AxisKind kind)
    : m_chart(chart)
    , m_kind(kind)
{
}

// The change runs under the chart's mutex, but changed() is called only after that lock is
// released, so the chart is never notified with it held.
void ValueAxis::set(const std::function<void()>& change)
{
    {
        std::lock_guard lock(m_chart.m_mutex);
        change();
    }
    m_chart.changed();
}

// The data source is held weakly: the axis does not keep it alive, and dataSource() returns null
// once it is gone.
void ValueAxis::setDataSource(const std::shared_ptr<ValueAxisDataSource>& dataSource)
{
    std::lock_guard lock(m_chart.m_mutex);
    m_dataSource = dataSource;
}

std::shared_ptr<ValueAxisDataSource> ValueAxis::dataSource() const
{
    std::lock_guard lock(m_chart.m_mutex);
    return m_dataSource.lock();
}

// Each setter goes through set(), so it locks and then notifies. Each getter reads under the lock;
// std::decay_t turns const QColor& into QColor, so a copy taken while locked is returned.
#define AXIS_PROPERTY(getter, setter, type, field)                                                           \
    void ValueAxis::setter(type v)                                                                           \
    {                                                                                                        \
        set([&] { field = v; });                                                                             \
    }                                                                                                        \
    std::decay_t<type> ValueAxis::getter() const                                                             \
    {                                                                                                        \
        std::lock_guard lock(m_chart.m_mutex);                                                               \
        return field;                                                                                        \
    }

AXIS_PROPERTY(shouldBeautifyMinAndMax, setShouldBeautifyMinAndMax, bool, m_beautify)
AXIS_PROPERTY(hasOffset, setHasOffset, bool, m_hasOffset)
AXIS_PROPERTY(minimumAutomaticStep, setMinimumAutomaticStep, double, m_minimumAutomaticStep)
AXIS_PROPERTY(color, setColor, const QColor&, m_color)
AXIS_PROPERTY(textColor, setTextColor, const QColor&, m_textColor)
AXIS_PROPERTY(font, setFont, const QFont&, m_font)
AXIS_PROPERTY(captionFont, setCaptionFont, const QFont&, m_captionFont)
AXIS_PROPERTY(captionTextColor, setCaptionTextColor, const QColor&, m_captionColor)
AXIS_PROPERTY(majorTickColor, setMajorTickColor, const QColor&, m_majorTickColor)
AXIS_PROPERTY(minorTickColor, setMinorTickColor, const QColor&, m_minorTickColor)
#undef AXIS_PROPERTY

void ValueAxis::zoomToRegion(double from, double to, double, double)
{
    // NaN or infinite ends leave the current zoom as it is; zoomToRegion(5, 2) stores (2, 5).
    if (!std::isfinite(from) || !std::isfinite(to))
        return;
    if (from > to)
        std::swap(from, to);
    set([&] { m_zoom = std::make_pair(from, to); });
}

std::optional<std::pair<double, double>> ValueAxis::zoomRegion() const
{
    std::lock_guard lock(m_chart.m_mutex);
    return m_zoom;
}

double ValueAxis::minimum() const
{
    {
        std::lock_guard lock(m_chart.m_mutex);
        // A finite minimum from the last refresh wins. Otherwise the lock is released before the
        // chart's frame is asked for, and the range is computed from the data.
        if (m_min && std::isfinite(*m_min))
            return *m_min;
    }
    auto frame = m_chart.frame();
    auto range = frame ? detail::dataRange(*frame, m_kind) : std::nullopt;
    // Without a frame, or with no range in it, the answer is NaN.
    return range ? range->first : std::numeric_limits<double>::quiet_NaN();
}

double ValueAxis::maximum() const
{
    {
        std::lock_guard lock(m_chart.m_mutex);
        if (m_max && std::isfinite(*m_max))
            return *m_max;
    }
    auto frame = m_chart.frame();
    auto range = frame ? detail::dataRange(*frame, m_kind) : std::nullopt;
    return range ? range->second : std::numeric_limits<double>::quiet_NaN();
}

QString ValueAxis::caption() const
{
    std::lock_guard lock(m_chart.m_mutex);
    return m_caption;
}

// The cache is keyed by the exact value only, so the first text made for a value is kept whatever
// `step` later calls pass, until refresh() or the size limit empties it.
QString ValueAxis::textForValue(double value, double step) const
{
    {
        std::lock_guard lock(m_textMutex);
        auto it = m_texts.find(value);
        if (it != m_texts.end())
            return it->second;
    }
    std::shared_ptr<ValueAxisDataSource> ds;
    {
        // Only the weak pointer is locked under the chart's mutex; the data source itself is asked
        // outside every lock.
        std::lock_guard lock(m_chart.m_mutex);
        ds = m_dataSource.lock();
    }
    std::optional<QString> answer;
    if (ds)
        answer = ds->textForValue(value, *this);
    QString text = answer ? *answer : detail::formatTickValue(value, step);
    std::lock_guard lock(m_textMutex);
    // The cache is bounded by dropping it all: once it holds more than 4096 texts, it is emptied
    // before the next one is added.
    if (m_texts.size() > 4096)
        m_texts.clear();
    m_texts.emplace(value, text);
    return text;
}

void ValueAxis::refresh()
{
    // An absent or expired source leaves min, max and step empty, which means automatic, and the
    // caption empty.
    auto ds = dataSource();
    std::optional<double> min, max, step;
    std::optional<QString> name;
    if (ds) {
        min = ds->minimumForAxis(*this);
        max = ds->maximumForAxis(*this);
        step = ds->stepForAxis(*this);
        name = ds->nameForAxis(*this);
    }
    {
        std::lock_guard lock(m_chart.m_mutex);
        m_min = min;
        m_max = max;
        m_step = step;
        m_caption = name.value_or(QString());
    }
    // Cleared so that texts from the old answers are not reused.
    std::lock_guard lock(m_textMutex);
    m_texts.clear();
}

// Copies fields without locking; the caller must hold the chart's mutex.
void ValueAxis::fillFrame(detail::AxisFrame& f) const
{
    f.axis = this;
    f.kind = m_kind;
    f.min = m_min;
    f.max = m_max;
    f.step = m_step;
    f.caption = m_caption;
    f.hasOffset = m_hasOffset;
    f.minimumAutomaticStep = m_minimumAutomaticStep;
    f.color = m_color;
    f.textColor = m_textColor;
    f.captionColor = m_captionColor;
    f.majorTickColor = m_majorTickColor;
    f.minorTickColor = m_minorTickColor;
    f.font = m_font;
    f.captionFont = m_captionFont;
    f.zoom = m_zoom;
}

} // namespace chartkit
