#pragma once

#include "platform/chartkit/Brush.h"
#include "platform/chartkit/Margin.h"
#include "platform/chartkit/RepaintLink.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <mutex>

namespace chartkit {

class Chart;

// A box of text shown next to the point it is attached to (Point::setTooltip). Thread-safe; a
// change repaints the chart of the point it was last attached to. Line breaks ("\r\n", "\n" or
// "\r") start new lines. Show and hide happen at once; the animation time is accepted and unused.
class Tooltip {
public:
    Tooltip();

    struct Style {
        Brush background { QColor(Qt::white) };
        Margin padding { 4, 4, 4, 4 };
        QColor borderColor { Qt::gray };
        double borderThickness = 1.0;
        QFont font;
        QColor textColor { Qt::black };
        int verticalAlignment = 0; // stored; the box is drawn above its point
        int arrowOrientation = 0; // stored; no arrow is drawn
    };

    Style style() const;
    QString text() const;
    bool isVisible() const;

    void setBackground(const Brush& brush);
    void setPadding(const Margin& padding);
    void setBorderColor(const QColor& color);
    void setBorderThickness(double thickness);
    void setFont(const QFont& font);
    void setTextColor(const QColor& color);
    void setVerticalAlignment(int alignment);
    void setArrowOrientation(int orientation);
    void setText(const QString& text);
    void setVisible(bool visible, double animationSeconds = 0.0);

    // Used by the kit when the tooltip is attached to a point of a chart.
    void attachTo(const std::weak_ptr<Chart>& chart);

private:
    void changed();

    mutable std::mutex m_mutex;
    Style m_style;
    QString m_text;
    bool m_visible = false;
    RepaintLink m_chart;
};

} // namespace chartkit
