#pragma once

#include <QWidget>

// A plain view whose origin is its top-left corner with y growing downwards (as every widget's is).
class FlippedView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool isFlipped() const { return true; }
};
