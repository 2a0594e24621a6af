/*
 * Computes the drawing scale of one axis. dataRange scans every series of a frame for the lowest
 * and highest finite coordinate along X or Y. resolveAxis merges that range with the axis's
 * explicit min, max, zoom and step into the range in force, the visible range, and a tick step
 * with its anchor. When no usable step is given, or the given one would give too many ticks, a
 * round step from niceStep takes its place. ticks() then lists the tick positions and
 * formatTickValue writes each one with as many decimals as the step needs.
 */
#include "platform/chartkit/AxisScale.h"

#include "platform/chartkit/ChartFrame.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

namespace chartkit::detail {

namespace {

bool finite(double v)
{
    return std::isfinite(v);
}

// Number of ticks anchor + k x step inside [from, to].
double tickCount(double anchor, double step, double from, double to)
{
    // A margin of a billionth of a step lets a tick that lands on `from` or `to` through rounding
    // still count.
    const double eps = step * 1e-9;
    // Example: anchor 0, step 0.5, range [0.2, 2.0] gives floor(4) - ceil(0.4) + 1 = 4 - 1 + 1 = 4
    // ticks (0.5, 1, 1.5, 2).
    return std::floor((to - anchor + eps) / step) - std::ceil((from - anchor - eps) / step) + 1;
}

} // namespace

std::vector<double> AxisScale::ticks() const
{
    std::vector<double> out;
    // The negated test also rejects a NaN step, and an empty or inverted range gives no ticks.
    if (!(step > 0) || !finite(step) || !(to > from))
        return out;
    const double eps = step * 1e-9;
    const double kFirst = std::ceil((from - anchor - eps) / step);
    const double kLast = std::floor((to - anchor + eps) / step);
    // Too many ticks yields an empty list rather than a huge one; the bound here is one above the
    // one resolveAxis checks.
    if (kLast - kFirst + 1 > maxTicks + 1)
        return out;
    // The index is a double, so a far-off anchor cannot overflow an integer counter.
    for (double k = kFirst; k <= kLast; k += 1) {
        double v = anchor + k * step;
        // Values within eps of zero become exactly 0, so a tick at zero is never written as a tiny
        // residue.
        if (std::abs(v) < eps)
            v = 0;
        out.push_back(v);
    }
    return out;
}

double niceStep(double span, int target)
{
    // Returns 1 for a zero, negative, NaN or infinite span.
    if (!(span > 0) || !finite(span))
        return 1;
    const double raw = span / target;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    // Example: span 37 with target 8 gives raw 4.625, mag 1, norm 4.625, so the step is 5. Span
    // 0.3 gives raw 0.0375, mag 0.01, norm 3.75, so the step is 0.05.
    const double nice = norm < 1.5 ? 1 : norm < 3.5 ? 2 : norm < 7.5 ? 5 : 10;
    return nice * mag;
}

std::optional<std::pair<double, double>> dataRange(const ChartFrame& frame, AxisKind kind)
{
    // lo starts at +infinity and hi at -infinity, so the first finite value sets both.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    auto take = [&](double v) {
        // Non-finite values are skipped, so a NaN gap in the data does not poison the range.
        if (finite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    for (const auto& sp : frame.series) {
        const SeriesFrame& s = *sp;
        if (s.kind == SeriesKind::Heatmap) {
            // A heatmap contributes its column X or row Y coordinates; every other series goes
            // through its x or y values chunk by chunk.
            const auto& v = kind == AxisKind::X ? s.grid.columnXs() : s.grid.rowYs();
            for (double d : v)
                take(d);
        } else {
            const auto& values = kind == AxisKind::X ? s.points.xs() : s.points.ys();
            for (std::size_t k = 0; k < values.chunkCount(); ++k)
                for (double v : values.chunk(k))
                    take(v);
        }
    }
    // No finite value at all leaves lo above hi, which yields no range.
    if (!(lo <= hi))
        return std::nullopt;
    return std::make_pair(lo, hi);
}

AxisScale resolveAxis(const AxisFrame& axis, const std::optional<std::pair<double, double>>& data)
{
    AxisScale s;
    // An explicit bound counts only when present and finite. Each missing side falls back to the
    // data, then to 0 or 1.
    const bool haveMin = axis.min && finite(*axis.min);
    const bool haveMax = axis.max && finite(*axis.max);
    double min = haveMin ? *axis.min : data ? data->first : 0.0;
    double max = haveMax ? *axis.max : data ? data->second : 1.0;
    if (!haveMin && !haveMax && !data) {
        min = 0;
        max = 1;
    }
    // Mixed sources can cross: an explicit min 5 with a data max 3 becomes 3..5.
    if (min > max)
        std::swap(min, max);
    const bool stepGiven = axis.step && finite(*axis.step) && *axis.step > 0;
    const double minimumStep
        = finite(axis.minimumAutomaticStep) && axis.minimumAutomaticStep > 0 ? axis.minimumAutomaticStep : 0.0;
    bool degenerate = false;
    if (min == max) {
        // A single value: widen by half a step (or by 1, or by the smallest automatic step) on each side.
        const double half
            = stepGiven ? *axis.step / 2 : std::max({ std::abs(min) * 0.05, 0.5, minimumStep });
        min -= half;
        max += half;
        degenerate = true;
    }
    s.min = min;
    s.max = max;

    // Visible range.
    bool zoomed = false;
    // A finite zoom sets the visible range, ordered. A zero-width zoom is widened like a single
    // value, but without minimumStep.
    if (axis.zoom && finite(axis.zoom->first) && finite(axis.zoom->second)) {
        double a = std::min(axis.zoom->first, axis.zoom->second);
        double b = std::max(axis.zoom->first, axis.zoom->second);
        if (a == b) {
            const double half = stepGiven ? *axis.step / 2 : std::max(std::abs(a) * 0.05, 0.5);
            a -= half;
            b += half;
        }
        s.from = a;
        s.to = b;
        zoomed = true;
    } else {
        s.from = min;
        s.to = max;
    }

    // Step and anchor: the data source's when usable, else a round one.
    const double anchor = haveMin ? *axis.min : min;
    if (stepGiven) {
        double from = s.from;
        double to = s.to;
        // With an offset, half a step of margin is added on each side, but not when zoomed or
        // after widening a single value.
        if (axis.hasOffset && !zoomed && !degenerate) {
            from -= *axis.step / 2;
            to += *axis.step / 2;
        }
        // The given step is kept only if it yields at most maxTicks ticks over the range;
        // otherwise control falls through to a round step.
        if (tickCount(anchor, *axis.step, from, to) <= AxisScale::maxTicks) {
            s.step = *axis.step;
            s.anchor = anchor;
            s.from = from;
            s.to = to;
            return s;
        }
    }
    // The round step is computed over the visible span, is at least minimumStep, and is anchored
    // at 0, so ticks fall on its multiples.
    s.step = std::max(niceStep(s.to - s.from), minimumStep);
    s.anchor = 0;
    if (axis.hasOffset && !zoomed && !degenerate) {
        s.from -= s.step / 2;
        s.to += s.step / 2;
    }
    return s;
}

QString formatTickValue(double value, double step)
{
    int decimals = 0;
    if (step > 0 && finite(step) && step < 1)
        decimals = std::min(10, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    QString text = QString::number(value, 'f', decimals);
    // A small negative value can print as "-0.00"; text that reads as zero loses its minus sign.
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

} // namespace chartkit::detail
