#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of joined, mutually exclusive buttons: the main window's mode switcher.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& labels, QWidget* parent = nullptr);

    int segmentCount() const;
    // The selected segment, or -1.
    int selectedSegment() const;
    void setSelectedSegment(int segment);
    QAbstractButton* segment(int index) const;

signals:
    // The user clicked a segment (after it became the selected one).
    void segmentClicked(int segment);

private:
    QButtonGroup* group_ = nullptr;
};
