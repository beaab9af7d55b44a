/*
 * Tests NumberTextBox, a widget whose inner line edit (Text1) shows a value kept within a minimum
 * and maximum. The fixture shows it beside a second field so focus can really leave the box.
 * Setter range errors are captured as message strings by ScriptedMessageSeam. Key filtering is
 * checked through BadKey, out-of-range entries through BadValue and its by-reference flag.
 * Property-bag persistence and PropertyChanged notifications are also covered.
 */
#include "numbertextbox.h"

#include "propertybag.h"
#include "scriptedmessageseam.h"
#include "windowtest.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace corvaline;
using namespace corvaline::test;

namespace {

// A box in a window with a second field to move the focus to.
class NumberTextBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        box = new NumberTextBox(messages, &window);
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        // The window is shown and activated so that focus changes and key events reach the edit.
        ShowActive(window);
    }
    QString Text() const { return box->Text1()->text(); }
    // Tabbing away from the inner edit triggers the box's lost-focus handling.
    void Leave() { TabAway(box->Text1()); }

    // Declared before window, so it is destroyed after the window and the box and field that the
    // window owns as children.
    ScriptedMessageSeam messages;
    QWidget window;
    NumberTextBox* box = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

TEST_F(NumberTextBoxTest, propertiesInOrderWithTheirDefaults) {
    const QMetaObject* meta = box->metaObject();
    QStringList names;
    // Starting at propertyOffset lists only the properties NumberTextBox declares, not those
    // inherited from QWidget.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(names, QStringList({"MaximumValue", "MinimumValue", "Value", "Enabled", "NumberOfDigits"}));
    EXPECT_EQ(box->MaximumValue(), 100);
    EXPECT_EQ(box->MinimumValue(), -100);
    EXPECT_EQ(box->Value(), 0);
    EXPECT_TRUE(box->Enabled());
    EXPECT_EQ(box->NumberOfDigits(), 6);
}

TEST_F(NumberTextBoxTest, settersCheckTheRangeWithTheirMessages) {
    // A limit that would cross the other is refused and leaves the old limit. An out-of-range
    // value is clamped to the limit yet still reported. Each case adds one message, in call order,
    // and an in-range value adds none.
    box->SetMinimumValue(200);
    EXPECT_EQ(box->MinimumValue(), -100);
    box->SetMaximumValue(-200);
    EXPECT_EQ(box->MaximumValue(), 100);
    box->SetValue(150);
    EXPECT_EQ(box->Value(), 100);
    EXPECT_EQ(Text(), "100");
    box->SetValue(-150.5);
    EXPECT_EQ(box->Value(), -100);
    box->SetValue(42.25);
    EXPECT_EQ(box->Value(), 42.25);
    EXPECT_EQ(messages.Messages, QStringList({"Minimum Value cannot exceed Maximum Value!",
                                              "Maximum Value cannot be less than Minimum Value!",
                                              "Entered Value is Greater Than the Maximum Value!",
                                              "Entered Value is Less Than the Minimum Value!"}));
    box->SetMinimumValue(100); // equal limits are accepted
    EXPECT_EQ(box->MinimumValue(), 100);
}

TEST_F(NumberTextBoxTest, numberOfDigitsChoosesTheDisplayPattern) {
    box->SetValue(2.675);
    const struct {
        int digits;
        const char* text;
    } cases[] = {{0, "3"},       {1, "2.7"},   {2, "2.68"},  {3, "2.675"},
                 {5, "2.67500"}, {6, "2.675"}, {-3, "2.675"}};
    // Only the shown text follows the digit count while Value stays 2.675. Here 3 digits are
    // exact, and 6 or a negative count give the shortest text.
    for (const auto& c : cases) {
        box->SetNumberOfDigits(c.digits);
        EXPECT_EQ(Text(), c.text) << c.digits;
        EXPECT_EQ(box->Value(), 2.675);
    }
}

TEST_F(NumberTextBoxTest, typedCharactersFollowTheCaretRules) {
    QSignalSpy badKeys(box, &NumberTextBox::BadKey);
    QLineEdit* edit = box->Text1();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, "-1.5");
    EXPECT_EQ(Text(), "-1.5");
    // The second point, a minus not at the start and the letter are each refused, and each emits
    // one BadKey.
    QTest::keyClicks(edit, ".-a");
    EXPECT_EQ(Text(), "-1.5");
    EXPECT_EQ(badKeys.count(), 3);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "-");
    EXPECT_EQ(Text(), "--1.5"); // at the start "-" is taken again
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, ".");
    EXPECT_EQ(Text(), ".--1.5"); // and "." although the text holds one
    QTest::keyClick(edit, Qt::Key_End);
    // Backspace is accepted and emits no BadKey, so the count stays at 3.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(Text(), ".--1.7");
    EXPECT_EQ(badKeys.count(), 3);
}

TEST_F(NumberTextBoxTest, leavingReadsTheLeadingNumberWithoutReformatting) {
    box->SetNumberOfDigits(3);
    box->Text1()->setFocus();
    box->Text1()->setText("12abc");
    QSignalSpy left(box, &NumberTextBox::LostFocus);
    // On leaving, the leading number is read as Value but the typed text is kept. LostFocus fires
    // once, and text with no number gives 0.
    Leave();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(box->Value(), 12);
    EXPECT_EQ(Text(), "12abc");
    EXPECT_EQ(left.count(), 1);
    box->Text1()->setFocus();
    box->Text1()->setText("x");
    Leave();
    EXPECT_EQ(box->Value(), 0);
}

TEST_F(NumberTextBoxTest, aValueOutsideTheRangeRaisesBadValue) {
    box->SetValue(7.5);
    int badValues = 0;
    bool setToLimit = false;
    // The handler receives SetToLimit as false. Leaving it false restores the previous value and
    // text, and setting it true clamps to the nearer limit; neither path shows a message.
    QObject::connect(box, &NumberTextBox::BadValue, box, [&](bool& SetToLimit) {
        EXPECT_FALSE(SetToLimit);
        SetToLimit = setToLimit;
        ++badValues;
    });
    TypeInto(box, "500");
    Leave();
    EXPECT_EQ(badValues, 1);
    EXPECT_EQ(Text(), "7.5"); // the previous value
    EXPECT_EQ(box->Value(), 7.5);

    setToLimit = true;
    TypeInto(box, "500");
    Leave();
    EXPECT_EQ(Text(), "100");
    EXPECT_EQ(box->Value(), 100);
    TypeInto(box, "-500");
    Leave();
    EXPECT_EQ(Text(), "-100");
    EXPECT_EQ(box->Value(), -100);
    EXPECT_EQ(badValues, 3);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

TEST_F(NumberTextBoxTest, persistedPropertiesAreOnlyStoredUntilValueIsSet) {
    PropertyBag bag;
    bag.WriteProperty("MinimumValue", 1.0);
    bag.WriteProperty("MaximumValue", 7.0);
    bag.WriteProperty("Value", 5.0);
    bag.WriteProperty("NumberOfDigits", std::int32_t{2});
    box->Text1()->setText("old");
    // Reading the bag stores the values but leaves the text alone until SetValue reformats it with
    // two digits as "5.00". The absent Enabled key keeps its default.
    box->ReadProperties(bag);
    EXPECT_EQ(Text(), "old");
    EXPECT_EQ(box->Value(), 5);
    EXPECT_TRUE(box->Enabled()); // missing key: default
    box->SetValue(box->Value());
    EXPECT_EQ(Text(), "5.00");

    PropertyBag written;
    // Disabling the box also disables the inner edit, and all five properties are written back.
    box->SetEnabled(false);
    box->WriteProperties(written);
    EXPECT_EQ(written.ReadDouble("MinimumValue", 0), 1);
    EXPECT_EQ(written.ReadDouble("MaximumValue", 0), 7);
    EXPECT_EQ(written.ReadDouble("Value", 0), 5);
    EXPECT_FALSE(written.ReadBool("Enabled", true));
    EXPECT_EQ(written.ReadInt("NumberOfDigits", 0), 2);
    EXPECT_FALSE(box->Text1()->isEnabled());
}

TEST_F(NumberTextBoxTest, propertyChangesAreAnnounced) {
    QSignalSpy changes(box, &NumberTextBox::PropertyChanged);
    box->SetMaximumValue(50);
    box->SetNumberOfDigits(1);
    QStringList names;
    for (const auto& args : changes)
        names << args.at(0).toString();
    // Changing the digit count announces NumberOfDigits and then Value, while changing the maximum
    // announces only itself.
    EXPECT_EQ(names, QStringList({"MaximumValue", "NumberOfDigits", "Value"}));
}
