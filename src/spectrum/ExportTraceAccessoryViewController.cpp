/*
 * Builds a labelled two-item format combo box laid out in a row, with the first item selected, and
 * reads the chosen item back as an ExportTraceFormat.
 */
#include "spectrum/ExportTraceAccessoryViewController.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>

ExportTraceAccessoryViewController::ExportTraceAccessoryViewController(QWidget* parent)
    : QWidget(parent)
    , traceFormatPopUpButton_(new QComboBox(this))
{
    setObjectName(QStringLiteral("ExportTraceAccessoryView"));
    traceFormatPopUpButton_->setObjectName(QStringLiteral("traceFormatPopUpButton"));
    traceFormatPopUpButton_->addItem(tr("IAS"));
    traceFormatPopUpButton_->addItem(tr("Wireless Workbench"));
    traceFormatPopUpButton_->setCurrentIndex(0);
    auto* label = new QLabel(tr("Format:"), this);
    label->setBuddy(traceFormatPopUpButton_);
    auto* layout = new QHBoxLayout(this);
    // Zero margins keep the row flush with whatever hosts it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(traceFormatPopUpButton_);
    // The trailing stretch keeps the label and combo box at their natural width on the left
    // instead of spreading them over the row.
    layout->addStretch(1);
}

ExportTraceFormat ExportTraceAccessoryViewController::selectedFormat() const
{
    return traceFormatPopUpButton_->currentIndex() == 1 ? ExportTraceFormat::Wireless_Workbench
                                                        : ExportTraceFormat::IAS;
}
