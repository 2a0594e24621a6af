#include "ShellFixture.h"
#include "modes/ChildViewController.h"
#include "platform/chartkit/ChartView.h"
#include "support/WidgetLookup.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The controls of a mode: its control column, or for a mode without one everything but its charts.
QList<QWidget*> controlsOf(QWidget* view)
{
    QWidget* column = view->findChild<QWidget*>(QStringLiteral("controlsView"));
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

// Whatever the window's size allows, the column's controls get their room: at the minimum size no
// control lies past the mode's edge or is squeezed below its own minimum, and the wrapped range
// labels get every line.
TEST_F(Shell, AtTheWindowsMinimumSizeNoControlIsCut)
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
        for (QWidget* control : controls) {
            const QRect place(control->mapTo(view, QPoint(0, 0)), control->size());
            const QString name = control->objectName().isEmpty()
                ? QString::fromLatin1(control->metaObject()->className())
                : control->objectName();
            EXPECT_TRUE(view->rect().contains(place))
                << "mode " << mode << ": " << name.toStdString() << " at " << place.y() << "+"
                << place.height() << " in " << view->height();
            if (control->sizePolicy().verticalPolicy() != QSizePolicy::Ignored
                && control->parentWidget()->layout()) {
                EXPECT_GE(control->height(), control->minimumSizeHint().height())
                    << "mode " << mode << ": " << name.toStdString();
            }
            if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << "mode " << mode << ": " << name.toStdString();
            }
        }
    }
    auto* rangeLabel
        = childNamed<QLabel>(parent->childViewController(0)->view(), "rfeFrequencyRangeTextField");
    EXPECT_FALSE(rangeLabel->text().isEmpty());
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
