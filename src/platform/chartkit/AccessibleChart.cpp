/*
 * Gives each ChartView an accessible description built from the axes of its current frame, and
 * announces when that description changes. A QAccessible factory, installed once, maps every
 * ChartView to AccessibleChart. frameShown compares a hash of each axis' bounds, zoom and caption
 * with the last one announced, and sends DescriptionChanged only when they differ.
 */
#include "platform/chartkit/AccessibleChart.h"

#include "platform/chartkit/AccessibleTabBar.h"
#include "platform/chartkit/AxisScale.h"
#include "platform/chartkit/ChartFrame.h"
#include "platform/chartkit/ChartView.h"

#include <QCoreApplication>
#include <QHash>
#include <cmath>

namespace chartkit {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("chartkit::AccessibleChart", text);
}

QString describeAxis(const detail::ChartFrame& frame, const detail::AxisFrame& axis, const QString& unnamed)
{
    // Fixed bounds count only when both ends are set and finite; otherwise the data range for this
    // axis' kind is passed to resolveAxis.
    const bool given = axis.min && std::isfinite(*axis.min) && axis.max && std::isfinite(*axis.max);
    const detail::AxisScale scale
        = detail::resolveAxis(axis, given ? std::nullopt : detail::dataRange(frame, axis.kind));
    // A zoomed axis shows its zoom region; otherwise the range in force, without the offset room.
    const double from = axis.zoom ? scale.from : scale.min;
    const double to = axis.zoom ? scale.to : scale.max;
    auto text = [&](double value) {
        // An axis object formats its own values; without one, the default tick format at the
        // scale's step is used.
        return axis.axis ? axis.axis->textForValue(value, scale.step) : detail::formatTickValue(value, scale.step);
    };
    return tr("%1 from %2 to %3").arg(axis.caption.isEmpty() ? unnamed : axis.caption, text(from), text(to));
}

size_t axesKey(const detail::ChartFrame& frame)
{
    auto key = [](const detail::AxisFrame& a) {
        // A missing zoom hashes as (0, 0), but its has_value flag is hashed too, so it differs
        // from a real zoom of (0, 0).
        const auto zoom = a.zoom.value_or(std::pair(0.0, 0.0));
        return qHashMulti(0, a.min.has_value(), a.min.value_or(0), a.max.has_value(), a.max.value_or(0),
            a.zoom.has_value(), zoom.first, zoom.second, a.caption);
    };
    return qHashMulti(0, key(frame.x), key(frame.y));
}

QAccessibleInterface* chartFactory(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<ChartView*>(object))
        return new AccessibleChart(view);
    return nullptr;
}

} // namespace

AccessibleChart::AccessibleChart(ChartView* view)
    : QAccessibleWidget(view, QAccessible::Chart)
{
}

QString AccessibleChart::text(QAccessible::Text t) const
{
    // Every text but Description, and any description set on the widget itself, comes from the
    // base class.
    if (t != QAccessible::Description || !widget()->accessibleDescription().isEmpty())
        return QAccessibleWidget::text(t);
    return describe(*static_cast<const ChartView*>(widget())->chart()->frame());
}

QString AccessibleChart::describe(const detail::ChartFrame& frame)
{
    return tr("%1, %2").arg(
        describeAxis(frame, frame.x, tr("Horizontal axis")), describeAxis(frame, frame.y, tr("Vertical axis")));
}

void AccessibleChart::install()
{
    // A function-local static, so installFactory runs on the first call only.
    static const bool installed = (QAccessible::installFactory(chartFactory), true);
    Q_UNUSED(installed);
    // Tabs choose among charts (spectrum analysis's lower charts, the combined report), and the
    // toolkit's tabs would tell every current one as focused.
    AccessibleTabBar::install();
}

bool AccessibleChart::frameShown(ChartView* view, const detail::ChartFrame& frame, std::size_t& described)
{
    const std::size_t key = axesKey(frame);
    // Same key as the one last announced: nothing to tell.
    if (key == described)
        return false;
    described = key;
    QAccessibleEvent event(view, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    return true;
}

} // namespace chartkit
