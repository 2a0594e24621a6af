#include "modes/CustomDividerSplitView.h"
#include "spectrum/SpectrumChartsView.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The view as the main window first shows it: the divider 375 pixels from the top (the view of
// 663 pixels had it at 330 when the split view scaled the sizes it was given), halfway when the
// bottom charts would not fit below it.
TEST(SpectrumChartsView, FirstAppearancePutsTheDivider375FromTheTopOrHalfway)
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
        const int bottomMinimum = std::max(split->widget(1)->minimumSizeHint().height(),
            split->widget(1)->minimumHeight());
        const int expected = available - 375 >= bottomMinimum ? 375 : available / 2;
        EXPECT_EQ(split->sizes().value(0), expected);
        if (height >= 663) {
            EXPECT_EQ(expected, 375);
        }
        if (height <= 300) {
            EXPECT_EQ(expected, available / 2);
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
