#pragma once

#include "settings/ExportTraceFormat.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

class QComboBox;

// The format choice shown inside the export save panel: item 0 the IAS layout, item 1 the
// Wireless Workbench layout; every export starts with item 0.
class ExportTraceAccessoryViewController : public QWidget {
    Q_OBJECT
public:
    explicit ExportTraceAccessoryViewController(QWidget* parent = nullptr);

    QComboBox* traceFormatPopUpButton() const { return traceFormatPopUpButton_; }
    // Item 1 is Wireless Workbench; any other item, or none, IAS.
    ExportTraceFormat selectedFormat() const;

    QFileDialog* savePanel() const { return savePanel_; }
    void setSavePanel(QFileDialog* panel) { savePanel_ = panel; }

private:
    QComboBox* traceFormatPopUpButton_ = nullptr;
    QPointer<QFileDialog> savePanel_;
};
