// A vertical slider with a number box under it that shows the slider's value. Positions run from 0 at the
// top, which shows MaxValue, to NumIntervals at the bottom, which shows MinValue.
#pragma once

#include <QWidget>

#include <cstdint>

class QSlider;

namespace corvaline {

class MessageSeam;
class NumberTextBox;
class PropertyBag;

class SliderNumber : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(qint16 NumIntervals READ NumIntervals WRITE SetNumIntervals)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    static constexpr const char* RegisteredName = "CORVALINE.SliderNumber";

    explicit SliderNumber(MessageSeam& messages, QWidget* parent = nullptr);

    double MaxValue() const { return maxValue_; }
    /// The slider keeps its position; the value follows from it in the new range.
    void SetMaxValue(double value);
    double MinValue() const { return minValue_; }
    /// The slider keeps its position; the value follows from it in the new range.
    void SetMinValue(double value);
    std::int16_t NumIntervals() const { return numIntervals_; }
    /// The slider keeps its relative position (a negative number counts as no intervals).
    void SetNumIntervals(std::int16_t n);
    double Value() const { return value_; }
    /// Kept within MinValue..MaxValue with a message, then shown in the box and by the slider.
    void SetValue(double value);

    /// Takes the persisted properties; the box is not refreshed until Value is set.
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    /// The slider's position, 0 at the top.
    int Position() const;
    QSlider* Slider() const { return slider_; }
    NumberTextBox* NTB() const { return ntb_; }

signals:
    /// A property changed (the name of the property).
    void PropertyChanged(const QString& name);

private:
    void SliderChange(int sliderValue);
    void NTBLostFocus();
    void TakeValueFromPosition(int position);
    void MoveSliderTo(int position);
    void SetSliderRange();

    MessageSeam& messages_;
    QSlider* slider_;
    NumberTextBox* ntb_;
    double maxValue_ = 1;
    double minValue_ = 0;
    std::int16_t numIntervals_ = 1000;
    double value_ = 0.5;
    bool movingSlider_ = false;
};

} // namespace corvaline
