// A one-line box that takes numbers only and keeps its value within a range.
#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;

namespace corvaline {

class MessageSeam;
class PropertyBag;

class NumberTextBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double MaximumValue READ MaximumValue WRITE SetMaximumValue)
    Q_PROPERTY(double MinimumValue READ MinimumValue WRITE SetMinimumValue)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(qint32 NumberOfDigits READ NumberOfDigits WRITE SetNumberOfDigits)

public:
    static constexpr const char* RegisteredName = "CORVALINE.NumberTextBox";

    explicit NumberTextBox(MessageSeam& messages, QWidget* parent = nullptr);

    double MaximumValue() const { return maximumValue_; }
    /// Refused with a message when below MinimumValue.
    void SetMaximumValue(double value);
    double MinimumValue() const { return minimumValue_; }
    /// Refused with a message when above MaximumValue.
    void SetMinimumValue(double value);
    double Value() const { return value_; }
    /// Kept within the range (with a message when outside it) and shown in the display pattern.
    void SetValue(double value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::int32_t NumberOfDigits() const { return numberOfDigits_; }
    void SetNumberOfDigits(std::int32_t digits);

    /// Takes the persisted properties; the text is not refreshed until Value is set.
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    QLineEdit* Text1() const { return text1_; }

signals:
    /// The number typed lies outside the range. A handler setting SetToLimit puts the violated limit in
    /// the box instead of the previous value.
    void BadValue(bool& SetToLimit);
    /// A typed character was refused.
    void BadKey();
    /// A property changed (the name of the property).
    void PropertyChanged(const QString& name);
    /// The focus left the box and Value holds the number read from its text.
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Text1KeyPress(const QString& typed);
    void Text1LostFocus();
    void Announce(const char* name);

    MessageSeam& messages_;
    QLineEdit* text1_;
    double maximumValue_ = 100;
    double minimumValue_ = -100;
    double value_ = 0;
    bool enabled_ = true;
    std::int32_t numberOfDigits_ = 6;
};

} // namespace corvaline
