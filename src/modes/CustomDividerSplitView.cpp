#include "modes/CustomDividerSplitView.h"

#include <QPainter>
#include <QSplitterHandle>

namespace {

class GrayHandle final : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), CustomDividerSplitView::dividerColor());
    }
};

} // namespace

CustomDividerSplitView::CustomDividerSplitView(QWidget* parent)
    : QSplitter(parent)
{
}

CustomDividerSplitView::CustomDividerSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
}

QColor CustomDividerSplitView::dividerColor()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

QSplitterHandle* CustomDividerSplitView::createHandle()
{
    return new GrayHandle(orientation(), this);
}
