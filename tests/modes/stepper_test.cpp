#include "modes/Stepper.h"

#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Stepper, ClicksStepWithinTheRangeAndReportOnlyClicks)
{
    Stepper stepper;
    stepper.setRange(-120, 0);
    stepper.setSingleStep(5);
    QSignalSpy clicks(&stepper, &Stepper::clicked);
    stepper.setValue(-3);
    EXPECT_EQ(clicks.count(), 0);
    stepper.upButton()->click();
    EXPECT_EQ(stepper.value(), 0); // held at the maximum
    EXPECT_FALSE(stepper.upButton()->isEnabled());
    stepper.downButton()->click();
    stepper.downButton()->click();
    EXPECT_EQ(stepper.value(), -10);
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), -10);
    stepper.setValue(-500);
    EXPECT_EQ(stepper.value(), -120);
    EXPECT_FALSE(stepper.downButton()->isEnabled());
    stepper.setRange(10, 5);
    EXPECT_EQ(stepper.minimum(), 10);
    EXPECT_EQ(stepper.maximum(), 10);
    EXPECT_EQ(stepper.value(), 10);

    Stepper wide;
    wide.setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    wide.setSingleStep(std::numeric_limits<int>::max());
    wide.setValue(std::numeric_limits<int>::max() - 1);
    wide.stepUp();
    EXPECT_EQ(wide.value(), std::numeric_limits<int>::max());
}

} // namespace
