#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace chartkit {

class Chart;
class ValueAxisDataSource;
namespace detail {
struct AxisFrame;
}

enum class AxisKind { X, Y };

// One value axis of a chart's cartesian system. Its range comes from its data source (asked at
// Chart::updateData / updateSeries) or, where the data source answers nothing, from the data.
// A zoom region, once set, decides the visible range until the next zoom, across reloads.
// Major ticks stand at minimum + k x step within the visible range; a step that is not positive,
// not finite, or would give more than 200 ticks is replaced by an automatic one.
class ValueAxis {
public:
    ValueAxis(Chart& chart, AxisKind kind);
    ValueAxis(const ValueAxis&) = delete;
    ValueAxis& operator=(const ValueAxis&) = delete;

    AxisKind kind() const { return m_kind; }

    void setDataSource(const std::shared_ptr<ValueAxisDataSource>& dataSource);
    std::shared_ptr<ValueAxisDataSource> dataSource() const;

    // Stored; data-source ranges are never rounded.
    void setShouldBeautifyMinAndMax(bool beautify);
    bool shouldBeautifyMinAndMax() const;
    // Empty room of half a step at both ends of the range (not of a zoom region).
    void setHasOffset(bool offset);
    bool hasOffset() const;
    // The smallest automatic step (0: none), for axes whose texts cannot tell finer ticks apart;
    // a single value then shows with the ticks a step below and above it.
    void setMinimumAutomaticStep(double step);
    double minimumAutomaticStep() const;

    void setColor(const QColor& color);
    QColor color() const;
    void setTextColor(const QColor& color);
    QColor textColor() const;
    void setFont(const QFont& font);
    QFont font() const;
    void setCaptionFont(const QFont& font);
    QFont captionFont() const;
    void setCaptionTextColor(const QColor& color);
    QColor captionTextColor() const;
    void setMajorTickColor(const QColor& color);
    QColor majorTickColor() const;
    void setMinorTickColor(const QColor& color);
    QColor minorTickColor() const;

    // Shows [from, to] (swapped when reversed; ignored when not finite). Duration and delay are
    // accepted and unused: the change is immediate, visible like any other chart change.
    void zoomToRegion(double from, double to, double duration = 0.0, double delay = 0.0);
    std::optional<std::pair<double, double>> zoomRegion() const;

    // The range in force: the data source's answers, else automatic from the visible data;
    // NaN when neither is known.
    double minimum() const;
    double maximum() const;
    // The caption: the data source's name at the last reload.
    QString caption() const;

    // Tick text for a value: the data source's answer (cached until the next reload), else the
    // kit's locale-free formatting. Called while painting, never under a kit lock.
    QString textForValue(double value, double step) const;

private:
    friend class Chart;
    friend class CartesianSystem;
    void refresh(); // asks the data source; no kit lock held
    void fillFrame(detail::AxisFrame& frame) const; // chart lock held
    void set(const std::function<void()>& change);

    Chart& m_chart;
    const AxisKind m_kind;
    // Guarded by the chart's lock.
    std::weak_ptr<ValueAxisDataSource> m_dataSource;
    bool m_beautify = true;
    bool m_hasOffset = false;
    double m_minimumAutomaticStep = 0;
    QColor m_color { Qt::white };
    QColor m_textColor { Qt::white };
    QFont m_font;
    QFont m_captionFont;
    QColor m_captionColor { Qt::white };
    QColor m_majorTickColor { Qt::white };
    QColor m_minorTickColor { Qt::white };
    std::optional<std::pair<double, double>> m_zoom;
    std::optional<double> m_min;
    std::optional<double> m_max;
    std::optional<double> m_step;
    QString m_caption;

    mutable std::mutex m_textMutex; // a leaf lock, for the text cache only
    mutable std::unordered_map<double, QString> m_texts;
};

} // namespace chartkit
