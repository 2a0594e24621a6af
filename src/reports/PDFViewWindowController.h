#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

// A window that shows any view in a scroll view (a report's pages put on screen instead of
// printed).
class PDFViewWindowController : public QWidget {
    Q_OBJECT
public:
    explicit PDFViewWindowController(QWidget* parent = nullptr);

    QScrollArea* scrollView() const { return m_scrollView; }
    // Makes `view` the scroll view's document view; the window takes it over.
    void addViewToScrollView(QWidget* view);

private:
    QScrollArea* m_scrollView;
};
