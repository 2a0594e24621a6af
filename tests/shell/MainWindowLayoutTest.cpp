#include "ShellFixture.h"
#include "modes/ChildViewController.h"
#include "modes/CustomDividerSplitView.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "platform/chartkit/ChartView.h"
#include "support/SmallScreens.h"
#include "support/WidgetLookup.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QApplication>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The controls of a mode: its control column, or for a mode without one everything but its charts.
QList<QWidget*> controlsOf(QWidget* view)
{
    QWidget* column = view->findChild<QWidget*>(QStringLiteral("controlsView"));
    if (auto* scrolled = qobject_cast<QScrollArea*>(column))
        column = scrolled->widget();
    QList<QWidget*> controls;
    for (QWidget* widget : (column ? column : view)->findChildren<QWidget*>()) {
        bool inChart = false;
        for (QWidget* w = widget; w && w != view; w = w->parentWidget())
            inChart = inChart || qobject_cast<chartkit::ChartView*>(w) != nullptr;
        if (!inChart && widget->isVisibleTo(view))
            controls.append(widget);
    }
    return controls;
}

QScrollArea* scrollAreaOf(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    }
    return nullptr;
}

QRect placeIn(const QWidget* view, const QWidget* control)
{
    return { control->mapTo(view, QPoint(0, 0)), control->size() };
}

// What of `control` the footer under the mode's scrolled column covers, if any.
QRect underFooter(const QWidget* view, const QWidget* control)
{
    const QWidget* footer = view->findChild<QWidget*>(QStringLiteral("controlsFooter"));
    return footer ? placeIn(view, control).intersected(placeIn(view, footer)) : QRect();
}

std::string nameOf(QWidget* control)
{
    return (control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                            : control->objectName())
        .toStdString();
}

// The window's smallest size, frame included, fits a 1280 x 720 screen and a 1920 x 1080 screen at
// twice the scale (960 x 540 of the window's own pixels), in every mode.
TEST_F(Shell, TheWindowsMinimumSizeFitsASmallOrScaledScreen)
{
    startWithApplicationModes();
    const int count = static_cast<int>(parent->services().modes.size());
    for (int mode = 0; mode < count; ++mode) {
        clickSegment(mode);
        QCoreApplication::processEvents();
        const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize()) + WindowController::kFrameRoom;
        EXPECT_LE(smallest.width(), 960) << "mode " << mode;
        EXPECT_LE(smallest.height(), 540) << "mode " << mode;
    }
}

// Whatever the window's size allows, every control of a mode's column can be reached: at the minimum
// size each one lies inside the mode once scrolled to, clear of the footer under a scrolled column,
// Tab scrolls to the control it reaches, no control is squeezed below its own minimum and the
// wrapped range labels get every line.
TEST_F(Shell, AtTheWindowsMinimumSizeEveryControlIsReachable)
{
    startWithApplicationModes();
    // Every mode, the first (shown at start) last.
    const int count = static_cast<int>(parent->services().modes.size());
    for (int next = 1; next <= count; ++next) {
        const int mode = next % count;
        clickSegment(mode);
        QCoreApplication::processEvents();
        window->resize(window->minimumSize());
        QCoreApplication::processEvents();
        ASSERT_EQ(window->size(), window->minimumSize());
        QWidget* view = parent->childViewController(mode)->view();
        const QList<QWidget*> controls = controlsOf(view);
        ASSERT_FALSE(controls.isEmpty()) << mode;
        if (mode == 0) {
            const QWidget* footer = view->findChild<QWidget*>(QStringLiteral("controlsFooter"));
            ASSERT_TRUE(footer && footer->isVisible());
        }
        for (QWidget* control : controls) {
            if (QScrollArea* area = scrollAreaOf(control)) {
                // Scrolled to as a user scrolls: the whole control into sight.
                const QRect inColumn(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
                area->ensureVisible(inColumn.center().x(), inColumn.center().y(), inColumn.width() / 2 + 1,
                    inColumn.height() / 2 + 1);
            }
            const QRect place = placeIn(view, control);
            EXPECT_TRUE(view->rect().contains(place)) << "mode " << mode << ": " << nameOf(control) << " at "
                                                      << place.y() << "+" << place.height() << " in " << view->height();
            EXPECT_TRUE(underFooter(view, control).isEmpty())
                << "mode " << mode << ": " << nameOf(control) << " at " << place.y() << "+" << place.height()
                << ", under the footer for " << underFooter(view, control).height();
            if (control->sizePolicy().verticalPolicy() != QSizePolicy::Ignored && control->parentWidget()->layout()) {
                EXPECT_GE(control->height(), control->minimumSizeHint().height()) << "mode " << mode << ": " << nameOf(control);
            }
            if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "mode " << mode << ": " << nameOf(control);
            }
        }
    }
    QWidget* view = parent->childViewController(0)->view();
    auto* rangeLabel = childNamed<QLabel>(view, "rfeFrequencyRangeTextField");
    EXPECT_FALSE(rangeLabel->text().isEmpty());

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // From the bottom of the column, where the last check left it scrolled.
    button()->setFocus(Qt::TabFocusReason);
    QWidget* focus = childNamed<QLineEdit>(view, "startFreqTextField");
    focus->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> column = controlsOf(view);
    QList<QWidget*> visited;
    while (focus && column.contains(focus) && !visited.contains(focus)) {
        visited << focus;
        EXPECT_TRUE(view->rect().contains(placeIn(view, focus))) << nameOf(focus);
        EXPECT_TRUE(underFooter(view, focus).isEmpty()) << nameOf(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
    }
    EXPECT_TRUE(visited.contains(childNamed<QWidget>(view, "autoScaleCheckBox")));
}

// Whether the whole of `widget` is drawn: shown, and cut by no scrolled column, pane or window edge.
bool wholeInSight(QWidget* widget)
{
    return widget->isVisible() && widget->visibleRegion() == QRegion(widget->rect());
}

// Opened on a screen smaller than the window would like, at scale 1 and 2, the window lies on the
// screen's available area whole, also as it is when not maximized. In every mode the scan progress
// and the cursor's read-out are in sight without scrolling, and in spectrum analysis the charts
// under the divider get a third of the height at least. Each screen is a fresh process of these
// tests, since the screens and the scale are fixed when the application starts.
TEST_F(Shell, OpensWithinTheScreenAtAnyScale)
{
    if (SmallScreens::current()) {
        startWithApplicationModes();
        const std::vector<ModeEntry>& entries = parent->services().modes;
        for (std::size_t mode = 0; mode < entries.size(); ++mode) {
            SCOPED_TRACE(entries[mode].title.toStdString());
            clickSegment(static_cast<int>(mode));
            QCoreApplication::processEvents();
            QWidget* view = parent->childViewController(static_cast<int>(mode))->view();
            QList<QWidget*> reports;
            for (QProgressBar* progress : view->findChildren<QProgressBar*>())
                reports.append(progress);
            for (QLineEdit* readOut : view->findChildren<QLineEdit*>(QStringLiteral("traceCoordinatesTextField")))
                reports.append(readOut);
            for (QWidget* report : reports)
                EXPECT_TRUE(wholeInSight(report)) << nameOf(report);
            if (entries[mode].type == typeid(SpectrumAnalysisController)) {
                EXPECT_EQ(reports.size(), 2);
                auto* split = childNamed<CustomDividerSplitView>(view, "customDividerSplitView");
                const QList<int> sizes = split->sizes();
                ASSERT_EQ(sizes.size(), 2);
                EXPECT_GE(3 * sizes[1], sizes[0] + sizes[1]) << sizes[0] << " over " << sizes[1];
            }
        }
        clickSegment(0);
        const QRect available = window->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window->normalGeometry()))
            << window->normalGeometry().width() << "x" << window->normalGeometry().height() << " in "
            << available.width() << "x" << available.height();
        EXPECT_TRUE(available.contains(window->frameGeometry()));
        window->showNormal();
        QCoreApplication::processEvents();
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        return;
    }
    SmallScreens::runEach("Shell.OpensWithinTheScreenAtAnyScale");
}

// What a running scan locks in the spectrum column is drawn as disabled: each control looks
// different from its enabled self.
TEST_F(Shell, TheSpectrumControlsAScanLocksLookDisabled)
{
    startWithApplicationModes();
    QWidget* view = parent->childViewController(0)->view();
    QList<QWidget*> locked { childNamed<QWidget>(view, "startFreqTextField"),
        childNamed<QWidget>(view, "stopFreqTextField"), childNamed<QWidget>(view, "presetPopUpButton") };
    for (QRadioButton* choice : view->findChildren<QRadioButton*>())
        locked.append(choice);
    ASSERT_EQ(locked.size(), 10);
    std::vector<QImage> enabled;
    for (QWidget* control : locked)
        enabled.push_back(control->grab().toImage());

    button()->click();
    link()->completeStart();
    ASSERT_TRUE(window->isCollectingData());
    for (qsizetype i = 0; i < locked.size(); ++i) {
        EXPECT_FALSE(locked[i]->isEnabled()) << locked[i]->objectName().toStdString();
        EXPECT_NE(locked[i]->grab().toImage(), enabled[static_cast<std::size_t>(i)])
            << locked[i]->objectName().toStdString();
    }
    // The text itself is dimmed, not only the radio buttons' circles.
    for (QWidget* control : locked) {
        const QPalette colors = control->palette();
        for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::ButtonText })
            EXPECT_NE(colors.color(QPalette::Disabled, role).name().toStdString(),
                colors.color(QPalette::Active, role).name().toStdString())
                << control->objectName().toStdString();
    }
    button()->click();
}

} // namespace
