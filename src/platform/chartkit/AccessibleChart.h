#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <cstddef>

namespace chartkit {

class ChartView;
namespace detail {
struct ChartFrame;
}

// What assistive technology is told of a chart view: a chart, named by the view's accessible name
// (the chart's title, given by whoever places the view) and described by the captions and ranges
// its axes show. The description is worked out when asked for, never while painting; while
// assistive technology listens, a painted frame costs one hash of the axes' settings, to announce
// that the description changed.
class AccessibleChart : public QAccessibleWidget {
public:
    explicit AccessibleChart(ChartView* view);

    // The view's own accessible description, when it has one, else the axes of the shown frame.
    QString text(QAccessible::Text t) const override;

    // "Frequency (MHz) from 88.0 to 107.0, Amplitude (dBm) from -120 to 0": each axis' caption
    // and the ends of its visible range in its own tick texts.
    static QString describe(const detail::ChartFrame& frame);

    // Makes QAccessible use this class for every chart view, and AccessibleTabBar for every tab
    // bar (once per process).
    static void install();

    // A view paints `frame`: when what the description is made of differs from `described` (as
    // last announced), the view announces a new description. Whether it did.
    static bool frameShown(ChartView* view, const detail::ChartFrame& frame, std::size_t& described);
};

} // namespace chartkit
