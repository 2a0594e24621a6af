#include "platform/dialogs/WindowPlacement.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// Centred on the window it belongs to, as far as the screen allows; never off the screen's
// top-left, where the title bar is.
TEST(WindowPlacement, CentresOnTheWindowAndKeepsTheFrameOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const struct {
        QSize size;
        QRect over;
        QRect expected;
    } cases[] = {
        { { 400, 200 }, { 100, 100, 1000, 800 }, { 400, 400, 400, 200 } },
        { { 400, 200 }, screen, { 760, 440, 400, 200 } },
        { { 1344, 756 }, { 0, 0, 1000, 700 }, { 0, 0, 1344, 756 } }, // would start left of and above the screen
        { { 400, 200 }, { 1700, 950, 400, 300 }, { 1520, 880, 400, 200 } }, // would end past the right and bottom
        { { 2000, 1200 }, { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1080 } }, // larger than the screen
        { { 400, 200 }, { 2020, 100, 1000, 800 }, { 2320, 400, 400, 200 } }, // on a second screen
    };
    for (const auto& c : cases) {
        const QRect& s = c.over.left() >= 1920 ? QRect(1920, 0, 1920, 1080) : screen;
        EXPECT_EQ(WindowPlacement::centred(c.size, c.over, s), c.expected) << c.over.x() << "," << c.over.y();
    }
}

// A second window of a kind steps down and right of the first instead of hiding it; past the
// screen's edge the steps start again at its top-left corner.
TEST(WindowPlacement, CascadesPastTakenCornersAndWrapsAtTheScreenEdge)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect frame(288, 162, 1344, 756);
    EXPECT_EQ(WindowPlacement::cascaded(frame, {}, screen), frame);
    EXPECT_EQ(WindowPlacement::cascaded(frame, { { 288, 162 } }, screen).topLeft(), QPoint(312, 186));
    EXPECT_EQ(WindowPlacement::cascaded(frame, { { 312, 186 }, { 288, 162 } }, screen).topLeft(), QPoint(336, 210));
    // A gap in the cascade is taken first.
    EXPECT_EQ(WindowPlacement::cascaded(frame, { { 288, 162 }, { 336, 210 } }, screen).topLeft(), QPoint(312, 186));

    QList<QPoint> taken;
    for (int step = 0; step <= 6; ++step)
        taken.append(QPoint(288, 162) + step * QPoint(24, 24));
    // The seventh step would end below the screen: back to its corner.
    EXPECT_EQ(WindowPlacement::cascaded(frame, taken, screen).topLeft(), QPoint(0, 0));
    taken.append(QPoint(0, 0));
    EXPECT_EQ(WindowPlacement::cascaded(frame, taken, screen).topLeft(), QPoint(24, 24));
}

// A window larger than the area, or whose smallest size is, is made as large as the area allows
// with room for its frame (not known before the window is shown); one that fits keeps its size. A
// window of fixed size stays fixed.
TEST(WindowPlacement, FitsAWindowIntoTheAreaWithItsFrame)
{
    const QRect area(0, 0, 1280, 720);
    const QSize room = area.size() - WindowPlacement::kFrameRoom;
    const struct {
        const char* name;
        QSize size;
        QSize smallest; // of its layout
        bool fixed;
        QSize expected;
    } cases[] = {
        { "fits", { 620, 560 }, { 100, 100 }, false, { 620, 560 } },
        { "too tall", { 1100, 800 }, { 100, 100 }, false, { 1100, room.height() } },
        { "too large, fixed", { 1300, 800 }, { 100, 100 }, true, room },
        { "smallest too large", { 1400, 900 }, { 1400, 900 }, false, room },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* content = new QWidget;
        content->setMinimumSize(c.smallest);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        if (c.fixed)
            window.setFixedSize(c.size);
        else
            window.resize(c.size);
        // As when shown: the layout gives the window its smallest size.
        layout->activate();
        EXPECT_EQ(WindowPlacement::fitInto(&window, area), c.expected);
        EXPECT_EQ(window.size(), c.expected);
        EXPECT_LE(window.minimumSize().width(), room.width());
        EXPECT_LE(window.minimumSize().height(), room.height());
        EXPECT_EQ(window.minimumSize() == window.maximumSize(), c.fixed);
    }
}
