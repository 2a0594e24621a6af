#pragma once

// A mode that makes a PDF report of its charts ("Create Report..."). The main window sends the
// menu item to the shown mode when it offers this interface; otherwise the item does nothing.
class PDFReportSource {
public:
    virtual ~PDFReportSource() = default;
    virtual void createPDFReport() = 0;
};
