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

TEST(CustomDividerSplitView, FirstDividerIsPlacedExactlyOrHalfwayWhenItDoesNotFit)
{
    const int handle = CustomDividerSplitView(Qt::Vertical).handleWidth();
    struct Case {
        const char* name;
        int height, firstMinimum, secondMinimum;
        int expected; // -1: halfway
    };
    const Case cases[] = {
        { "tall view", 1000, 0, 100, 375 },
        { "under twice the position: not scaled", 663, 0, 100, 375 },
        { "second pane keeps exactly its minimum", 375 + 100 + handle, 0, 100, 375 },
        { "second pane one pixel short", 375 + 100 + handle - 1, 0, 100, -1 },
        { "view shorter than the position", 300, 0, 0, -1 },
        { "first pane's minimum above the position", 1000, 400, 0, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Split split(c.height, c.firstMinimum, c.secondMinimum);
        split.view.setFirstDividerPosition(375);
        const int available = c.height - handle;
        const int expected = c.expected < 0 ? available / 2 : c.expected;
        const QList<int> sizes = split.view.sizes();
        ASSERT_EQ(sizes.size(), 2);
        EXPECT_EQ(sizes[0], expected);
        EXPECT_EQ(sizes[0] + sizes[1], available);
    }
}

} // namespace
