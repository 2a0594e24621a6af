#pragma once

#include "settings/ExportTraceFormat.h"

#include <QFileDialog>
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

    // The save chooser that shows this choice; none before it is shown in one.
    QFileDialog* savePanel() const { return qobject_cast<QFileDialog*>(window()); }

private:
    QComboBox* traceFormatPopUpButton_ = nullptr;
};
