#include "slidernumber.h"

#include "messageseam.h"
#include "numbertext.h"
#include "numbertextbox.h"
#include "propertybag.h"
#include "slidermapping.h"

#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace corvaline {

SliderNumber::SliderNumber(MessageSeam& messages, QWidget* parent)
    : QWidget(parent), messages_(messages), slider_(new QSlider(Qt::Vertical, this)),
      ntb_(new NumberTextBox(messages, this)) {
    slider_->setObjectName(QStringLiteral("Slider"));
    ntb_->setObjectName(QStringLiteral("NTB"));
    // The QSlider counts from the bottom (so its groove fills up to the value); positions count from the
    // top: position p is the QSlider value NumIntervals - p.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(slider_, 1, Qt::AlignHCenter);
    layout->addWidget(ntb_);
    ntb_->SetNumberOfDigits(3);
    SetSliderRange();
    ntb_->SetValue(value_);
    MoveSliderTo(PositionFromValue(value_, numIntervals_, minValue_, maxValue_));
    connect(slider_, &QSlider::valueChanged, this, &SliderNumber::SliderChange);
    connect(slider_, &QSlider::sliderReleased, this, [this] { slider_->setToolTip(QString()); });
    connect(ntb_, &NumberTextBox::LostFocus, this, &SliderNumber::NTBLostFocus);
}

void SliderNumber::SetMaxValue(double value) {
    maxValue_ = value;
    TakeValueFromPosition(Position());
    emit PropertyChanged(QStringLiteral("MaxValue"));
}

void SliderNumber::SetMinValue(double value) {
    minValue_ = value;
    TakeValueFromPosition(Position());
    emit PropertyChanged(QStringLiteral("MinValue"));
}

void SliderNumber::SetNumIntervals(std::int16_t n) {
    const std::int16_t newN = std::max<std::int16_t>(n, 0);
    // The new position is used as computed; the slider is moved only once its range fits it.
    const int position = RelativePosition(Position(), numIntervals_, newN);
    numIntervals_ = newN;
    ntb_->SetValue(ValueFromPosition(position, numIntervals_, minValue_, maxValue_));
    SetSliderRange();
    MoveSliderTo(PositionFromValue(ntb_->Value(), numIntervals_, minValue_, maxValue_));
    value_ = ntb_->Value();
    emit PropertyChanged(QStringLiteral("NumIntervals"));
}

void SliderNumber::SetValue(double value) {
    if (value > maxValue_) {
        messages_.ShowMessage(QStringLiteral("Value must be lower than the Maximum Value!"));
        value = maxValue_;
    } else if (value < minValue_) {
        messages_.ShowMessage(QStringLiteral("Value must be higher than the Minimum Value!"));
        value = minValue_;
    }
    ntb_->SetValue(value);
    MoveSliderTo(PositionFromValue(ntb_->Value(), numIntervals_, minValue_, maxValue_));
    value_ = ntb_->Value();
    emit PropertyChanged(QStringLiteral("Value"));
}

int SliderNumber::Position() const {
    return numIntervals_ - slider_->value();
}

void SliderNumber::ReadProperties(const PropertyBag& bag) {
    const std::int32_t n = bag.ReadInt("NumIntervals", 1000);
    numIntervals_ =
        static_cast<std::int16_t>(std::clamp<std::int32_t>(n, 0, std::numeric_limits<std::int16_t>::max()));
    maxValue_ = bag.ReadDouble("MaxValue", 1);
    minValue_ = bag.ReadDouble("MinValue", 0);
    value_ = bag.ReadDouble("Value", 0.5);
    SetSliderRange();
}

void SliderNumber::WriteProperties(PropertyBag& bag) const {
    bag.WriteProperty("NumIntervals", static_cast<std::int32_t>(numIntervals_));
    bag.WriteProperty("MaxValue", maxValue_);
    bag.WriteProperty("MinValue", minValue_);
    bag.WriteProperty("Value", value_);
}

// The user moved the slider (a click, a key, the wheel, or dragging).
void SliderNumber::SliderChange(int sliderValue) {
    if (movingSlider_)
        return;
    TakeValueFromPosition(numIntervals_ - sliderValue);
    if (slider_->isSliderDown()) {
        const QString tip = QString::fromStdString(SignificantText(value_, 15));
        slider_->setToolTip(tip);
        QToolTip::showText(slider_->mapToGlobal(QPoint(slider_->width(), 0)), tip, slider_);
    }
    emit PropertyChanged(QStringLiteral("Value"));
}

void SliderNumber::NTBLostFocus() {
    // The box takes any number its own range allows; a typed value outside the slider's range is held
    // at the limit with the slider's message, as a value set from outside is.
    if (ntb_->Value() > maxValue_ || ntb_->Value() < minValue_) {
        SetValue(ntb_->Value());
        return;
    }
    MoveSliderTo(PositionFromValue(ntb_->Value(), numIntervals_, minValue_, maxValue_));
    value_ = ntb_->Value();
    emit PropertyChanged(QStringLiteral("Value"));
}

void SliderNumber::TakeValueFromPosition(int position) {
    ntb_->SetValue(ValueFromPosition(position, numIntervals_, minValue_, maxValue_));
    value_ = ntb_->Value();
}

// Moves the slider without taking the value from its new position.
void SliderNumber::MoveSliderTo(int position) {
    movingSlider_ = true;
    slider_->setValue(numIntervals_ - position);
    movingSlider_ = false;
}

void SliderNumber::SetSliderRange() {
    movingSlider_ = true;
    slider_->setRange(0, numIntervals_);
    slider_->setPageStep(std::max(1, numIntervals_ / 10));
    movingSlider_ = false;
}

} // namespace corvaline
