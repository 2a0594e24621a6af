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

protected:
    QSplitterHandle* createHandle() override;
};
