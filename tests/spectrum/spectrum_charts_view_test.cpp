#include "modes/CustomDividerSplitView.h"
#include "spectrum/SpectrumChartsView.h"

#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The view as the main window first shows it: the divider 375 pixels from the top (the view of
// 663 pixels had it at 330 when the split view scaled the sizes it was given) where the bottom
// charts keep a third of the height below it; else they get that third (on a 1920 x 1080 screen
// at twice the scale they had 30 pixels, their labels cut).
TEST(SpectrumChartsView, FirstAppearancePutsTheDivider375FromTheTopOrLeavesTheBottomAThird)
{
    for (const int height : { 900, 663, 420, 300 }) {
        SCOPED_TRACE(height);
        SpectrumChartsView view;
        view.resize(800, height);
        view.show();
        QApplication::processEvents();
        auto* split = view.findChild<CustomDividerSplitView*>(QStringLiteral("customDividerSplitView"));
        ASSERT_NE(split, nullptr);
        const int available = split->height() - split->handleWidth();
        const int bottom = std::max({ split->widget(1)->minimumSizeHint().height(), split->widget(1)->minimumHeight(),
            (available + 2) / 3 });
        const int expected = available - 375 >= bottom ? 375 : available - bottom;
        EXPECT_EQ(split->sizes().value(0), expected);
        if (height >= 663) {
            EXPECT_EQ(expected, 375);
        }
        if (height <= 420) {
            EXPECT_LT(expected, 375);
        }

        // Only the first appearance places it.
        split->setSizes({ 100, available - 100 });
        view.hide();
        view.show();
        QApplication::processEvents();
        EXPECT_EQ(split->sizes().value(0), 100);
    }
}

} // namespace
