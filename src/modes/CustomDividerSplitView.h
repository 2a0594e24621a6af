#pragma once

#include <QColor>
#include <QSplitter>

// A split view whose dividers are drawn in plain gray, whatever the style.
class CustomDividerSplitView : public QSplitter {
    Q_OBJECT
public:
    explicit CustomDividerSplitView(QWidget* parent = nullptr);
    explicit CustomDividerSplitView(Qt::Orientation orientation, QWidget* parent = nullptr);

    static QColor dividerColor();

    // Puts the first divider `position` pixels from the top (or left) of a split view of two
    // panes where the second pane keeps a third of the extent and its minimum size there. Where it
    // would not, as on a short or scaled screen, the second pane gets that share and the first the
    // rest, or each half when the first would then fall below its own minimum. Sizes set in any
    // other way are scaled by the split view whenever they do not add up to its extent.
    void setFirstDividerPosition(int position);

protected:
    QSplitterHandle* createHandle() override;
};
