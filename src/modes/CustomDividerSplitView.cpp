#include "modes/CustomDividerSplitView.h"

#include <QPainter>
#include <QSplitterHandle>
#include <algorithm>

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

void CustomDividerSplitView::setFirstDividerPosition(int position)
{
    if (count() != 2)
        return;
    const bool vertical = orientation() == Qt::Vertical;
    const auto extent = [vertical](QSize size) { return vertical ? size.height() : size.width(); };
    const auto minimumOf = [&](const QWidget* pane) {
        return std::max(extent(pane->minimumSize()), extent(pane->minimumSizeHint()));
    };
    const int available = std::max(extent(size()) - handleWidth(), 0);
    // A second pane below a third of the extent is too small to read (a chart's axis labels are cut).
    const int usableSecond = std::max(minimumOf(widget(1)), (available + 2) / 3);
    int first = std::min(position, available - usableSecond);
    if (first < minimumOf(widget(0)))
        first = available / 2;
    setSizes({ first, available - first });
}

QSplitterHandle* CustomDividerSplitView::createHandle()
{
    return new GrayHandle(orientation(), this);
}
