/*
 * Tests SliderNumber, a QSlider joined to a NumberTextBox, through its Qt properties and as a user
 * drives it. Position counts from the top, so position p is the QSlider value maximum - p, and
 * position 0 shows MaxValue. Values out of range are limited and reported through the
 * ScriptedMessageSeam, whose Messages the tests check. Each test gets a fresh window holding the
 * SliderNumber and a QLineEdit to tab into.
 */
#include "slidernumber.h"

#include "numbertextbox.h"
#include "propertybag.h"
#include "scriptedmessageseam.h"
#include "windowtest.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QSlider>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace corvaline;
using namespace corvaline::test;

namespace {

class SliderNumberTest : public ::testing::Test {
protected:
    // The window owns the layout, slider and line edit through Qt parents; messages is declared
    // before window, so it is destroyed after the slider that uses it.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        slider = new SliderNumber(messages, &window);
        other = new QLineEdit(&window);
        layout->addWidget(slider);
        layout->addWidget(other);
        ShowActive(window);
    }
    QSlider* Bar() const { return slider->Slider(); }
    QString BoxText() const { return slider->NTB()->Text1()->text(); }

    ScriptedMessageSeam messages;
    QWidget window;
    SliderNumber* slider = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

TEST_F(SliderNumberTest, propertiesInOrderWithTheirDefaults) {
    const QMetaObject* meta = slider->metaObject();
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(names, QStringList({"MaxValue", "MinValue", "NumIntervals", "Value"}));
    EXPECT_EQ(slider->MaxValue(), 1);
    EXPECT_EQ(slider->MinValue(), 0);
    EXPECT_EQ(slider->NumIntervals(), 1000);
    EXPECT_EQ(slider->Value(), 0.5);
    EXPECT_EQ(Bar()->minimum(), 0);
    EXPECT_EQ(Bar()->maximum(), 1000);
    // Value 0.5 with 1000 intervals is position 500 from the top, and the box shows it with three
    // digits.
    EXPECT_EQ(slider->Position(), 500);
    EXPECT_EQ(slider->NTB()->NumberOfDigits(), 3);
    EXPECT_EQ(slider->NTB()->MinimumValue(), -100);
    EXPECT_EQ(slider->NTB()->MaximumValue(), 100);
    EXPECT_EQ(BoxText(), "0.500");
}

TEST_F(SliderNumberTest, fourIntervalsPositionZeroAtTheTopShowsTheMaximum) {
    slider->SetNumIntervals(4);
    const struct {
        int position;
        double value;
        const char* text;
    } cases[] = {{0, 1, "1.000"}, {4, 0, "0.000"}, {1, 0.75, "0.750"}};
    for (const auto& c : cases) {
        // maximum() - position turns the top-counted position into the QSlider value, as a click
        // sets it.
        Bar()->setValue(Bar()->maximum() - c.position); // as a click on the slider does
        EXPECT_EQ(slider->Value(), c.value) << c.position;
        EXPECT_EQ(BoxText(), c.text);
    }
    // Up moves the thumb up, towards the maximum.
    Bar()->setFocus();
    // From position 1, Up goes to position 0 and value 1; two Downs then reach position 2, value
    // 0.5.
    QTest::keyClick(Bar(), Qt::Key_Up);
    EXPECT_EQ(slider->Position(), 0);
    EXPECT_EQ(slider->Value(), 1);
    QTest::keyClick(Bar(), Qt::Key_Down);
    QTest::keyClick(Bar(), Qt::Key_Down);
    EXPECT_EQ(slider->Value(), 0.5);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(SliderNumberTest, valuesOutsideTheRangeAreClampedWithAMessage) {
    // 2 is above MaxValue 1, so it is set to 1 with a message, and -1 goes to 0 the same way; the
    // messages come in that order.
    slider->SetValue(2);
    EXPECT_EQ(slider->Value(), 1);
    EXPECT_EQ(slider->Position(), 0);
    slider->SetValue(-1);
    EXPECT_EQ(slider->Value(), 0);
    EXPECT_EQ(slider->Position(), 1000);
    EXPECT_EQ(messages.Messages, QStringList({"Value must be lower than the Maximum Value!",
                                              "Value must be higher than the Minimum Value!"}));
}

TEST_F(SliderNumberTest, theInnerBoxClampsToItsOwnRange) {
    // Position 500 on 0..500 would show 250, but the box accepts only -100 to 100, so it limits
    // the value to 100 with its own message. The slider then moves to (500 - 100) / 500 * 1000 =
    // 800.
    slider->SetMaxValue(500); // position 500 now stands for 250
    EXPECT_EQ(slider->Value(), 100);
    EXPECT_EQ(BoxText(), "100.000");
    // 300 fits the slider's range but not the box's, so the box limits it again, with the same
    // message.
    slider->SetValue(300);
    EXPECT_EQ(slider->Value(), 100);
    EXPECT_EQ(slider->Position(), 800);
    EXPECT_EQ(messages.Messages, QStringList({"Entered Value is Greater Than the Maximum Value!",
                                              "Entered Value is Greater Than the Maximum Value!"}));
}

TEST_F(SliderNumberTest, rangeChangesKeepThePosition) {
    // Position 500 stays put: on 0..2 it shows 1, and raising the minimum to 1 makes it the middle
    // of 1..2, which is 1.5.
    slider->SetMaxValue(2);
    EXPECT_EQ(slider->Value(), 1);
    slider->SetMinValue(1);
    EXPECT_EQ(slider->Value(), 1.5);
    EXPECT_EQ(slider->Position(), 500);
}

TEST_F(SliderNumberTest, numIntervalsKeepsTheRelativePosition) {
    slider->SetValue(0.3);
    EXPECT_EQ(slider->Position(), 700);
    // Position 700 of 1000 is 0.7, times 4 is 2.8, so position 3 of 4 and value 0.25; going back
    // to 1000 intervals gives 750 and keeps 0.25.
    slider->SetNumIntervals(4); // 2.8 rounds to position 3
    EXPECT_EQ(Bar()->maximum(), 4);
    EXPECT_EQ(slider->Position(), 3);
    EXPECT_EQ(slider->Value(), 0.25);
    slider->SetNumIntervals(1000);
    EXPECT_EQ(slider->Position(), 750);
    EXPECT_EQ(slider->Value(), 0.25);
}

TEST_F(SliderNumberTest, draggingShowsTheValueAsTip) {
    // While the thumb is held, the value follows it and shows as a tool tip, which is cleared on
    // release; QSlider value 750 is position 250, which shows 0.75.
    Bar()->setSliderDown(true);
    Bar()->setSliderPosition(750); // position 250 from the top
    EXPECT_EQ(slider->Value(), 0.75);
    EXPECT_EQ(Bar()->toolTip(), "0.75");
    Bar()->setSliderDown(false);
    EXPECT_TRUE(Bar()->toolTip().isEmpty());
}

TEST_F(SliderNumberTest, editingTheBoxMovesTheSlider) {
    // The typed text is taken when the focus leaves the box, and the slider follows it; the box
    // keeps the text as typed.
    TypeInto(slider->NTB(), "0.25");
    TabAway(slider->NTB()->Text1());
    EXPECT_EQ(slider->Value(), 0.25);
    EXPECT_EQ(slider->Position(), 750);
    EXPECT_EQ(BoxText(), "0.25"); // not reformatted
}

TEST_F(SliderNumberTest, zeroRangeAndZeroIntervalsStayFinite) {
    // On the range 0..0 every position shows 0, and SetValue(0) gives position 0 without dividing
    // by the zero width.
    slider->SetMaxValue(0); // range 0..0
    EXPECT_EQ(slider->Value(), 0);
    slider->SetValue(0);
    EXPECT_EQ(slider->Position(), 0);
    slider->SetNumIntervals(10);
    EXPECT_EQ(slider->Value(), 0);
    slider->SetMaxValue(1);
    // Zero intervals leave one position, which shows the maximum 1, yet SetValue(0.5) still keeps
    // 0.5 as the value.
    slider->SetNumIntervals(0);
    EXPECT_EQ(Bar()->maximum(), 0);
    EXPECT_EQ(slider->Value(), 1); // the single position shows the maximum
    slider->SetValue(0.5);
    EXPECT_EQ(slider->Value(), 0.5);
    // A negative count is stored as 0.
    slider->SetNumIntervals(-5);
    EXPECT_EQ(slider->NumIntervals(), 0);
    slider->SetNumIntervals(10);
    EXPECT_TRUE(std::isfinite(slider->Value()));
    EXPECT_EQ(Bar()->maximum(), 10);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(SliderNumberTest, persistedProperties) {
    PropertyBag written;
    slider->SetNumIntervals(80);
    // WriteProperties stores all four properties, with NumIntervals readable as the int 80.
    slider->WriteProperties(written);
    EXPECT_EQ(written.ReadInt("NumIntervals", 0), 80);
    EXPECT_EQ(written.ReadDouble("MaxValue", 0), 1);
    EXPECT_EQ(written.ReadDouble("MinValue", 1), 0);
    EXPECT_EQ(written.ReadDouble("Value", 0), 0.5);

    PropertyBag bag;
    bag.WriteProperty("MaxValue", 10.0);
    // The bag holds only MaxValue, so the other properties take their defaults, and the box shows
    // 0.500 again.
    slider->ReadProperties(bag);
    EXPECT_EQ(slider->MaxValue(), 10);
    EXPECT_EQ(slider->MinValue(), 0);
    EXPECT_EQ(slider->NumIntervals(), 1000);
    EXPECT_EQ(slider->Value(), 0.5);
    EXPECT_EQ(BoxText(), "0.500");
}
