/*
 * Builds a top-level window whose only content is a scroll area that fills it edge to edge.
 * addViewToScrollView hands a view to that scroll area, which then shows it and takes it over.
 */
#include "reports/PDFViewWindowController.h"

#include "platform/dialogs/AccessibleWindow.h"
#include "platform/dialogs/KeyboardClose.h"

#include <QVBoxLayout>

PDFViewWindowController::PDFViewWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_scrollView(new QScrollArea)
{
    setObjectName(QStringLiteral("PDFViewWindowController"));
    setWindowTitle(tr("Report Pages"));
    AccessibleWindow::install();
    KeyboardClose::install(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setAccessibleName(windowTitle());
    m_scrollView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
    resize(700, 800);
}

void PDFViewWindowController::addViewToScrollView(QWidget* view)
{
    // A second call replaces the shown view, and the scroll area deletes the view it held before.
    m_scrollView->setWidget(view);
}
