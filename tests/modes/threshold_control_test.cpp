#include "modes/Stepper.h"
#include "modes/ThresholdControl.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ThresholdControl, ReadsOnlyAWholeDecimalNumberInRange)
{
    struct Case {
        const char16_t* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        { u"-70", -70 },
        { u"-70.5", -70 },
        { u"-50.9", -50 },
        { u"-50.", -50 },
        { u"-0.9", 0 },
        { u"-0", 0 },
        { u"0", 0 },
        { u"-120", -120 },
        { u"-7e1", -70 },
        { u"-1.2E+2", -120 },
        { u"+0", 0 },
        { u"1e-400", 0 },
        { u"-.5", 0 },
        // A typographic minus sign, as pasted from a document.
        { u"\u221250", -50 },
        // Range checked before truncation.
        { u"-120.5", std::nullopt },
        { u"-121", std::nullopt },
        { u"0.5", std::nullopt },
        { u"5", std::nullopt },
        { u"-1e400", std::nullopt },
        // Not one decimal number.
        { u"", std::nullopt },
        { u"-", std::nullopt },
        { u"\u2212", std::nullopt },
        { u"abc", std::nullopt },
        { u" -70", std::nullopt },
        { u"-70 ", std::nullopt },
        { u"-70dBm", std::nullopt },
        { u"-70,5", std::nullopt },
        { u"--70", std::nullopt },
        { u"-\u221270", std::nullopt },
        { u"-inf", std::nullopt },
        { u"nan", std::nullopt },
        { u"-0x10", std::nullopt },
        { u"-\uFF17\uFF10", std::nullopt },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ThresholdControl::valueFromText(text, -120, 0), c.value) << text.toStdString();
    }
    EXPECT_EQ(ThresholdControl::valueFromText(QStringLiteral("-81"), -80, 0), std::nullopt);
    EXPECT_EQ(ThresholdControl::valueFromText(QStringLiteral("-80"), -80, 0), -80);
}

// A control whose owner puts every chosen value in effect, as the modes do.
struct Owned {
    ThresholdControl control { QStringLiteral("threshold"), -120, 0 };
    std::int64_t inEffect = -70;
    Owned()
    {
        QObject::connect(&control, &ThresholdControl::valueChosen, &control, [this](std::int64_t value) {
            inEffect = value;
            control.showValue(value);
        });
        control.showValue(inEffect);
    }
};

enum class Entry { keys, paste };
enum class Ending { returnKey, focusOut };

// The field never disagrees with the value in effect once editing ends: a value in range goes
// into effect as it is typed (the fraction dropped), anything else is marked and changes nothing,
// and the end of editing shows the value in effect.
TEST(ThresholdControl, FieldShowsTheValueInEffectOnceEditingEnds)
{
    struct Case {
        const char16_t* text;
        Entry entry;
        Ending ending;
        std::int64_t inEffect;
        bool markedWhileTyping;
        const char* shownAfter;
    };
    const Case cases[] = {
        // -1, -12 go into effect on the way; -121 is out of range.
        { u"-121", Entry::keys, Ending::returnKey, -12, true, "-12" },
        { u"-121", Entry::keys, Ending::focusOut, -12, true, "-12" },
        // "-50." reads as -50; the field is not rewritten under the typing, so no "-509".
        { u"-50.9", Entry::keys, Ending::returnKey, -50, false, "-50" },
        { u"-50.9", Entry::paste, Ending::focusOut, -50, false, "-50" },
        { u"\u221250", Entry::paste, Ending::returnKey, -50, false, "-50" },
        { u"-0.9", Entry::keys, Ending::returnKey, 0, false, "0" },
        { u"-120", Entry::keys, Ending::returnKey, -120, false, "-120" },
        { u"-120.5", Entry::paste, Ending::returnKey, -70, true, "-70" },
        { u"5", Entry::keys, Ending::returnKey, -70, true, "-70" },
        { u"abc", Entry::paste, Ending::focusOut, -70, true, "-70" },
        { u"-", Entry::keys, Ending::returnKey, -70, true, "-70" },
        { u"", Entry::paste, Ending::focusOut, -70, true, "-70" },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        Owned owned;
        QLineEdit* field = owned.control.field();
        field->selectAll();
        if (c.entry == Entry::keys) {
            field->del();
            QTest::keyClicks(field, text);
        } else {
            field->insert(text);
        }
        EXPECT_EQ(owned.inEffect, c.inEffect);
        EXPECT_EQ(owned.control.slider()->value(), c.inEffect);
        EXPECT_EQ(owned.control.stepper()->value(), c.inEffect);
        EXPECT_EQ(field->text(), text) << "the typed text stays while typing";
        EXPECT_EQ(owned.control.isTextMarked(), c.markedWhileTyping);

        if (c.ending == Ending::returnKey) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(field, &out);
        }
        EXPECT_EQ(owned.inEffect, c.inEffect);
        EXPECT_EQ(field->text().toStdString(), c.shownAfter);
        EXPECT_FALSE(owned.control.isTextMarked());
    }
}

// The field's context menu takes the focus on its way up; its Paste must still go into the field
// as the user left it, not into a field already reset to the value in effect.
TEST(ThresholdControl, ContextMenuPasteGoesIntoTheFieldBeingEdited)
{
    Owned owned;
    QLineEdit* field = owned.control.field();
    field->selectAll();
    field->insert(QStringLiteral("abc"));
    ASSERT_TRUE(owned.control.isTextMarked());

    // As the field's own context menu comes up: a popup of the field takes the focus.
    owned.control.show();
    QMenu menu(field);
    menu.addAction(QStringLiteral("Paste"));
    menu.popup(QPoint());
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(field, &toMenu);
    menu.close();
    EXPECT_EQ(field->text(), "abc") << "the menu coming up ends nothing";
    EXPECT_TRUE(owned.control.isTextMarked());

    QApplication::clipboard()->setText(QStringLiteral("-45"));
    field->selectAll();
    field->paste();
    EXPECT_EQ(owned.inEffect, -45);
    EXPECT_EQ(field->text(), "-45");
    EXPECT_FALSE(owned.control.isTextMarked());
}

TEST(ThresholdControl, MarkIsDrawnAndCleared)
{
    Owned owned;
    QLineEdit* field = owned.control.field();
    const QColor plain = field->palette().color(QPalette::Base);
    field->selectAll();
    field->insert(QStringLiteral("-121"));
    EXPECT_NE(field->palette().color(QPalette::Base), plain);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->palette().color(QPalette::Base), plain);
}

TEST(ThresholdControl, SliderAndStepperChooseCodeOnlyShows)
{
    Owned owned;
    QSignalSpy chosen(&owned.control, &ThresholdControl::valueChosen);
    owned.control.showValue(-30);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(owned.control.field()->text(), "-30");

    owned.control.slider()->setValue(-40);
    EXPECT_EQ(owned.inEffect, -40);
    EXPECT_EQ(owned.control.field()->text(), "-40");
    EXPECT_EQ(owned.control.stepper()->value(), -40);
    owned.control.stepper()->stepUp();
    EXPECT_EQ(owned.inEffect, -39);
    EXPECT_EQ(owned.control.slider()->value(), -39);
    EXPECT_EQ(chosen.count(), 2);

    // A marked text is replaced when the value changes by another control.
    owned.control.field()->selectAll();
    owned.control.field()->insert(QStringLiteral("x"));
    EXPECT_TRUE(owned.control.isTextMarked());
    owned.control.stepper()->stepDown();
    EXPECT_EQ(owned.control.field()->text(), "-40");
    EXPECT_FALSE(owned.control.isTextMarked());
}

} // namespace
