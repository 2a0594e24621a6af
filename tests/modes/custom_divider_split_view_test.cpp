#include "modes/CustomDividerSplitView.h"

#include <gtest/gtest.h>

namespace {

// Two panes whose minimum heights are known, in a split view of a given height.
struct Split {
    Split(int height, int firstMinimum, int secondMinimum)
    {
        auto* first = new QWidget;
        first->setMinimumHeight(firstMinimum);
        auto* second = new QWidget;
        second->setMinimumHeight(secondMinimum);
        view.addWidget(first);
        view.addWidget(second);
        view.resize(400, height);
    }
    CustomDividerSplitView view { Qt::Vertical };
};

// The divider stays where it is asked to be while the second pane keeps a third of the height; on a
// shorter view (a scaled screen) the second pane gets that third, not whatever is left.
TEST(CustomDividerSplitView, FirstDividerIsPlacedExactlyOrLeavesTheSecondPaneAThird)
{
    const int handle = CustomDividerSplitView(Qt::Vertical).handleWidth();
    enum class First { atPosition, leavesAThird, leavesSecondsMinimum, halfway };
    struct Case {
        const char* name;
        int available, firstMinimum, secondMinimum;
        First expected;
    };
    const Case cases[] = {
        { "tall view", 1000, 0, 100, First::atPosition },
        { "under twice the position: not scaled", 663, 0, 100, First::atPosition },
        { "second pane keeps exactly a third", 563, 0, 100, First::atPosition },
        { "second pane one pixel short of a third", 562, 0, 100, First::leavesAThird },
        { "twice the scale on a 1080-line screen", 430, 0, 30, First::leavesAThird },
        { "view shorter than the position", 300, 0, 0, First::leavesAThird },
        { "second pane's minimum above a third", 1000, 0, 700, First::leavesSecondsMinimum },
        { "first pane's minimum above the position", 1000, 400, 0, First::halfway },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Split split(c.available + handle, c.firstMinimum, c.secondMinimum);
        split.view.setFirstDividerPosition(375);
        const int third = (c.available + 2) / 3;
        const int expected = c.expected == First::atPosition ? 375
            : c.expected == First::leavesAThird              ? c.available - third
            : c.expected == First::leavesSecondsMinimum      ? c.available - c.secondMinimum
                                                             : c.available / 2;
        const QList<int> sizes = split.view.sizes();
        ASSERT_EQ(sizes.size(), 2);
        EXPECT_EQ(sizes[0], expected);
        EXPECT_EQ(sizes[0] + sizes[1], c.available);
        EXPECT_GE(sizes[1] * 3, c.available);
    }
}

} // namespace
