/*
 * A number-only box: a child QLineEdit holds the text, and an event filter on it checks each
 * printable key with NumberKeyAccepted and reads the text back into the value when the focus
 * leaves. Values set from code are clamped into MinimumValue..MaximumValue with a message and
 * redrawn by PatternText with NumberOfDigits. A typed value outside the range instead emits
 * BadValue, whose handler picks the previous value or the violated limit. Each property change
 * goes out through PropertyChanged with the property's name, and ReadProperties and
 * WriteProperties carry the five properties through a PropertyBag.
 */
#include "numbertextbox.h"

#include "messageseam.h"
#include "numberkeys.h"
#include "numbertext.h"
#include "propertybag.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvaline {

// The focus proxy sends focus given to the widget (a label buddy, setFocus) into the line edit,
// and the filter sees its keys and focus changes before the line edit acts on them.
NumberTextBox::NumberTextBox(MessageSeam& messages, QWidget* parent)
    : QWidget(parent), messages_(messages), text1_(new QLineEdit(this)) {
    text1_->setObjectName(QStringLiteral("Text1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text1_);
    setFocusProxy(text1_);
    text1_->installEventFilter(this);
}

// A refused limit leaves the old one. Value is not re-clamped when a limit moves, so narrowing
// Maximum from 100 to 50 with Value 80 keeps 80.
void NumberTextBox::SetMaximumValue(double value) {
    if (value < minimumValue_) {
        messages_.ShowMessage(QStringLiteral("Maximum Value cannot be less than Minimum Value!"));
        return;
    }
    maximumValue_ = value;
    Announce("MaximumValue");
}

void NumberTextBox::SetMinimumValue(double value) {
    if (value > maximumValue_) {
        messages_.ShowMessage(QStringLiteral("Minimum Value cannot exceed Maximum Value!"));
        return;
    }
    minimumValue_ = value;
    Announce("MinimumValue");
}

// E.g. with the range -100..100, SetValue(250) shows the message, stores 100 and redraws the text.
void NumberTextBox::SetValue(double value) {
    if (value < minimumValue_) {
        messages_.ShowMessage(QStringLiteral("Entered Value is Less Than the Minimum Value!"));
        value = minimumValue_;
    } else if (value > maximumValue_) {
        messages_.ShowMessage(QStringLiteral("Entered Value is Greater Than the Maximum Value!"));
        value = maximumValue_;
    }
    value_ = value;
    text1_->setText(QString::fromStdString(PatternText(value_, numberOfDigits_)));
    Announce("Value");
}

void NumberTextBox::SetEnabled(bool enabled) {
    enabled_ = enabled;
    text1_->setEnabled(enabled);
    Announce("Enabled");
}

void NumberTextBox::SetNumberOfDigits(std::int32_t digits) {
    numberOfDigits_ = digits;
    Announce("NumberOfDigits");
    SetValue(value_);
}

void NumberTextBox::ReadProperties(const PropertyBag& bag) {
    minimumValue_ = bag.ReadDouble("MinimumValue", -100);
    maximumValue_ = bag.ReadDouble("MaximumValue", 100);
    value_ = bag.ReadDouble("Value", 0);
    enabled_ = bag.ReadBool("Enabled", true);
    text1_->setEnabled(enabled_);
    numberOfDigits_ = bag.ReadInt("NumberOfDigits", 6);
}

void NumberTextBox::WriteProperties(PropertyBag& bag) const {
    bag.WriteProperty("MinimumValue", minimumValue_);
    bag.WriteProperty("MaximumValue", maximumValue_);
    bag.WriteProperty("Value", value_);
    bag.WriteProperty("Enabled", enabled_);
    bag.WriteProperty("NumberOfDigits", numberOfDigits_);
}

// Returning true drops the key before the line edit sees it. Backspace is never checked, so
// deleting always works.
bool NumberTextBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text1_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Backspace && Text1KeyPress(key->text()))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // Switching to another window or opening a popup (a message box) is not leaving the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Text1LostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true when the typed character is swallowed.
bool NumberTextBox::Text1KeyPress(const QString& typed) {
    // Keys without a printable character (Return, Tab, arrows, Ctrl shortcuts) keep their usual meaning.
    if (typed.isEmpty() || typed.at(0).unicode() < 0x20 || typed.at(0).unicode() == 0x7f)
        return false;
    // With a selection, the check uses its start, where the typed character lands once it replaces
    // the selection.
    const int caret = text1_->hasSelectedText() ? text1_->selectionStart() : text1_->cursorPosition();
    const std::string text = text1_->text().toStdString();
    const char32_t key = typed.size() == 1 ? typed.at(0).unicode() : U'\0';
    if (NumberKeyAccepted(text, static_cast<std::size_t>(caret), key))
        return false;
    emit BadKey();
    return true;
}

// The replacement is drawn with GeneralText. E.g. range 0..10, typed 15, and a handler that sets
// SetToLimit: the text becomes 10.
void NumberTextBox::Text1LostFocus() {
    const double typed = LenientNumber(text1_->text().toStdString());
    if (typed < minimumValue_ || typed > maximumValue_) {
        bool SetToLimit = false;
        emit BadValue(SetToLimit);
        const double replacement =
            !SetToLimit ? value_ : (typed < minimumValue_ ? minimumValue_ : maximumValue_);
        text1_->setText(QString::fromStdString(GeneralText(replacement)));
    }
    // Parsed again from the shown text, so Value always matches what the box displays.
    value_ = LenientNumber(text1_->text().toStdString());
    Announce("Value");
    emit LostFocus();
}

void NumberTextBox::Announce(const char* name) {
    emit PropertyChanged(QString::fromLatin1(name));
}

} // namespace corvaline
