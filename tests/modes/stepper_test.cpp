/*
 * Checks Stepper, a pair of up and down buttons that holds a value within a range. One test draws
 * it on a dark panel and measures its arrows' contrast pixel by pixel. The other clicks its
 * buttons and sets values, checking clamping, each button's enabled state at the ends, the clicked
 * signal and stepping near the int limits.
 */
#include "modes/Stepper.h"

#include <QImage>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The middle of a button as drawn, where its arrow is.
QImage arrowArea(QToolButton* button)
{
    const QImage image = button->grab().toImage();
    // Only the middle half of each side is kept, so contrast is measured where the arrow is drawn
    // rather than at the button's edges.
    return image.copy(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
}

// The difference between the lightest and the darkest pixel.
int contrast(const QImage& image)
{
    // Starting from opposite ends of the gray range lets the first pixel set both bounds. An image
    // with no pixels would give -255.
    int lightest = 0;
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            lightest = std::max(lightest, gray);
            darkest = std::min(darkest, gray);
        }
    }
    return lightest - darkest;
}

// On the modes' dark panels (white text everywhere) the arrows stand out from their buttons, and a
// disabled stepper is drawn differently from an enabled one.
TEST(Stepper, ArrowsShowOnADarkPanelAndShowTheDisabledState)
{
    QWidget panel;
    QPalette dark = panel.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    panel.setPalette(dark);
    auto* stepper = new Stepper(&panel);
    stepper->setRange(-80, 0);
    stepper->setValue(-40);
    stepper->resize(18, 44);
    panel.resize(40, 60);
    panel.show();

    const QImage up = arrowArea(stepper->upButton());
    const QImage down = arrowArea(stepper->downButton());
    // A spread of more than 96 of the 256 gray levels counts as an arrow that stands out.
    EXPECT_GT(contrast(up), 96);
    EXPECT_GT(contrast(down), 96);
    stepper->setEnabled(false);
    EXPECT_NE(arrowArea(stepper->upButton()), up);
    EXPECT_NE(arrowArea(stepper->downButton()), down);
}

TEST(Stepper, ClicksStepWithinTheRangeAndReportOnlyClicks)
{
    Stepper stepper;
    stepper.setRange(-120, 0);
    stepper.setSingleStep(5);
    QSignalSpy clicks(&stepper, &Stepper::clicked);
    stepper.setValue(-3);
    // Setting the value from code emits no click.
    EXPECT_EQ(clicks.count(), 0);
    stepper.upButton()->click();
    // -3 plus the step of 5 would be 2, which is above the maximum, so the value stops at 0 and
    // the up button turns off.
    EXPECT_EQ(stepper.value(), 0); // held at the maximum
    EXPECT_FALSE(stepper.upButton()->isEnabled());
    stepper.downButton()->click();
    stepper.downButton()->click();
    EXPECT_EQ(stepper.value(), -10);
    // Three clicks: the up click and two down clicks of 5 from 0, so the last one carries -10.
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), -10);
    stepper.setValue(-500);
    EXPECT_EQ(stepper.value(), -120);
    EXPECT_FALSE(stepper.downButton()->isEnabled());
    // A minimum above the maximum raises the maximum to meet it, which leaves a single allowed
    // value.
    stepper.setRange(10, 5);
    EXPECT_EQ(stepper.minimum(), 10);
    EXPECT_EQ(stepper.maximum(), 10);
    EXPECT_EQ(stepper.value(), 10);

    Stepper wide;
    wide.setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    wide.setSingleStep(std::numeric_limits<int>::max());
    wide.setValue(std::numeric_limits<int>::max() - 1);
    // max - 1 plus a step of max would overflow an int, so the value has to stop at the maximum
    // rather than wrap.
    wide.stepUp();
    EXPECT_EQ(wide.value(), std::numeric_limits<int>::max());
}

} // namespace
