/*
 * Paints a split view's dividers as a flat gray fill and presents them to assistive technology as
 * separators, through an accessibility factory that either constructor installs once per process.
 * setFirstDividerPosition places the single divider of a two-pane view so the second pane keeps at
 * least a third of the extent.
 */
#include "modes/CustomDividerSplitView.h"

#include <QAccessibleWidget>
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

// The toolkit's handle is a "grip", which assistive technology knows no role for; it is the
// separator between the panes.
QAccessibleInterface* handleFactory(const QString& className, QObject* object)
{
    // Only toolkit handles whose splitter is one of these views get the separator role; for any
    // other object a null return lets the toolkit's default interface apply.
    auto* handle = className == QLatin1String("QSplitterHandle") ? qobject_cast<QSplitterHandle*>(object) : nullptr;
    if (!handle || !qobject_cast<CustomDividerSplitView*>(handle->splitter()))
        return nullptr;
    return new QAccessibleWidget(handle, QAccessible::Separator);
}

void installHandleFactory()
{
    // A function-local static is initialized only once, so however many views are built, the
    // factory is installed a single time.
    static const bool installed = (QAccessible::installFactory(handleFactory), true);
    Q_UNUSED(installed);
}

} // namespace

CustomDividerSplitView::CustomDividerSplitView(QWidget* parent)
    : QSplitter(parent)
{
    installHandleFactory();
}

CustomDividerSplitView::CustomDividerSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    installHandleFactory();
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
    // If capping pushed the first pane below its own minimum, both panes get half instead.
    if (first < minimumOf(widget(0)))
        first = available / 2;
    setSizes({ first, available - first });
}

QSplitterHandle* CustomDividerSplitView::createHandle()
{
    auto* handle = new GrayHandle(orientation(), this);
    handle->setAccessibleName(tr("Divider"));
    return handle;
}
