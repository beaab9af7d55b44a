/*
 * Builds and drives the schedule dialog. The 24 sliders show only the current day type, while
 * ScheduleValues_ holds all three; SaveSliders copies the sliders into it before a tab switch, a
 * file read and the write on OK. Leaving the minimum, maximum or interval box updates every
 * slider, rescales the hidden day types with the schedulevalues functions and calls Commit for
 * undo. The applying_ flag marks slider changes the window makes itself, so they are not taken as
 * the user's edits. A file read clears the history and resets committed_, and OK closes only when
 * ReplaceFileContent reports no failure.
 */
#include "frmmain.h"

#include "commandline.h"
#include "filereplace.h"
#include "messageseam.h"
#include "numbertextbox.h"
#include "propertybag.h"
#include "schedulechart.h"
#include "schedulefile.h"
#include "slidermapping.h"
#include "slidernumber.h"

#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvaline {

namespace {

// The range of the minimum and maximum boxes.
constexpr double RangeLimit = 999999;

// A property bag holding the limits and the digit count, in the form ReadProperties takes.
PropertyBag BoxDefinition(double minimum, double maximum, std::int32_t digits) {
    PropertyBag bag;
    bag.WriteProperty("MinimumValue", minimum);
    bag.WriteProperty("MaximumValue", maximum);
    bag.WriteProperty("NumberOfDigits", digits);
    return bag;
}

// True only for a focus loss that really leaves the widget. Losing focus because the window was
// deactivated or a popup opened is ignored, so switching to another application does not re-read
// the file.
bool LeavesWidget(QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

frmMain::frmMain(const ScheduleArguments& args, MessageSeam& messages, QWidget* parent)
    : QDialog(parent), messages_(messages) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Multiple Schedules"));
    // The widgets must exist before ApplyDefinitions and the argument values below can reach them.
    BuildWindow();
    ApplyDefinitions();

    // decodeName turns the local 8-bit file name into a QString; encodeName turns it back when the
    // file is read or written.
    FileNameBox->setText(QFile::decodeName(QByteArray::fromStdString(args.FileName)));
    MinNTB->SetValue(args.Minimum);
    MaxNTB->SetValue(args.Maximum);
    IntNTB->SetValue(args.Intervals);
    // A range or step count given as an argument hides its box and label, so it cannot be edited;
    // the first-Monday box is hidden in every case.
    MinLabel->setVisible(!args.HasMinimum);
    MinNTB->setVisible(!args.HasMinimum);
    MaxLabel->setVisible(!args.HasMaximum);
    MaxNTB->setVisible(!args.HasMaximum);
    IntLabel->setVisible(!args.HasIntervals);
    IntNTB->setVisible(!args.HasIntervals);
    FirstMonLabel->hide();
    FirstMonNTB->hide();

    connect(TabStrip1, &QTabBar::currentChanged, this, &frmMain::TabStrip1Click);
    connect(MinNTB, &NumberTextBox::LostFocus, this, &frmMain::MinNTBLostFocus);
    connect(MaxNTB, &NumberTextBox::LostFocus, this, &frmMain::MaxNTBLostFocus);
    connect(IntNTB, &NumberTextBox::LostFocus, this, &frmMain::IntNTBLostFocus);
    // A QLineEdit has no focus-out signal of its own, so leaving the file name box is caught in
    // eventFilter.
    FileNameBox->installEventFilter(this);
    connect(BrowseButton, &QPushButton::clicked, this, &frmMain::BrowseButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &frmMain::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    for (SliderNumber* slider : SliderNumbers) {
        // Key and mouse events on each slider pass through eventFilter first, which hands them to
        // SliderKey and SliderMouse.
        slider->Slider()->installEventFilter(this);
        // A value the user set (a key, a click, a drag's end, a typed value) is a change to undo.
        connect(slider, &SliderNumber::PropertyChanged, this, [this, slider](const QString& name) {
            // Only the Value property counts, and not while applying_ is set, because then the
            // window is moving the slider itself.
            if (name != QStringLiteral("Value") || applying_)
                return;
            Chart->update();
            // Nothing is committed while a drawn stroke runs or the slider is held down; for a
            // held slider, sliderReleased commits once, so a whole drag is one undo step.
            if (!stroke_ && !slider->Slider()->isSliderDown())
                Commit();
        });
        connect(slider->Slider(), &QSlider::sliderReleased, this, [this] { Commit(); });
    }
    // The chart draws from the window's current state and the box range on each paint, so it keeps
    // no copy of the values.
    Chart->Source = [this] {
        ScheduleChart::Content content;
        content.Values = State().Values;
        content.ShownDay = CurrentDay_;
        content.Minimum = MinNTB->Value();
        content.Maximum = MaxNTB->Value();
        return content;
    };
    connect(Chart, &ScheduleChart::Drawn, this, [this](int hour, double place, bool first) {
        // place is a fraction of the slider height; multiplied by the intervals it becomes a
        // position, so 0.25 of 8 intervals is position 2.
        DrawAt(hour, static_cast<int>(std::lround(place * Intervals())), first);
    });
    connect(Chart, &ScheduleChart::StrokeEnded, this, &frmMain::EndStroke);
}

void frmMain::BuildWindow() {
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("Weekday"));
    TabStrip1->addTab(QStringLiteral("Saturday"));
    TabStrip1->addTab(QStringLiteral("Sunday"));
    // Clicking a tab takes the focus, so a value still being typed into a box is taken first.
    TabStrip1->setFocusPolicy(Qt::StrongFocus);

    auto* frames = new QVBoxLayout;
    // The AM frame fills SliderNumbers 0..11 and the PM frame 12..23, so index i is hour i + 1.
    frames->addWidget(BuildHourFrame(QStringLiteral("AM Hours"), 0));
    frames->addWidget(BuildHourFrame(QStringLiteral("PM Hours"), 12));

    Label1 = new QLabel(QStringLiteral("Output File Name (with full path)"), this);
    FileNameBox = new QLineEdit(this);
    FileNameBox->setObjectName(QStringLiteral("FileNameBox"));
    Label1->setBuddy(FileNameBox);
    BrowseButton = new QPushButton(QStringLiteral("Browse"), this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FileNameBox, 1);
    fileRow->addWidget(BrowseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    Chart = new ScheduleChart(this);
    Chart->setObjectName(QStringLiteral("Chart"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(TabStrip1);
    root->addWidget(Chart);
    root->addLayout(frames, 1);
    root->addWidget(BuildEditRow());
    root->addWidget(BuildRangeBoxes());
    root->addWidget(Label1);
    root->addLayout(fileRow);
    root->addLayout(buttons);
}

QWidget* frmMain::BuildHourFrame(const QString& caption, int firstSlider) {
    auto* frame = new QGroupBox(caption, this);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(4);
    for (int column = 0; column < 12; ++column) {
        auto* hour = new QLabel(QString::number(column + 1), frame);
        hour->setAlignment(Qt::AlignCenter);
        const int index = firstSlider + column;
        auto* slider = new SliderNumber(messages_, frame);
        slider->setObjectName(QStringLiteral("SliderNumber%1").arg(index));
        slider->setFixedWidth(64);
        slider->Slider()->setMinimumHeight(120);
        slider->Slider()->setAccessibleName(QStringLiteral("Hour %1").arg(index + 1));
        slider->NTB()->Text1()->setAccessibleName(QStringLiteral("Hour %1 value").arg(index + 1));
        // eventFilter, ShowCurrentDay and SaveSliders all rely on this hour order of the array.
        SliderNumbers[static_cast<std::size_t>(index)] = slider;
        grid->addWidget(hour, 0, column);
        grid->addWidget(slider, 1, column);
    }
    grid->setRowStretch(1, 1);
    return frame;
}

QWidget* frmMain::BuildRangeBoxes() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // Each call creates a label and a box in the panel and stores them through the member pointers
    // passed by reference.
    const auto addBox = [&](QLabel*& label, NumberTextBox*& box, const QString& caption,
                            const QString& name) {
        label = new QLabel(caption, panel);
        box = new NumberTextBox(messages_, panel);
        box->setObjectName(name);
        box->setFixedWidth(90);
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box);
        row->addSpacing(12);
    };
    addBox(MinLabel, MinNTB, QStringLiteral("Minimum Value"), QStringLiteral("MinNTB"));
    addBox(MaxLabel, MaxNTB, QStringLiteral("Maximum Value"), QStringLiteral("MaxNTB"));
    addBox(IntLabel, IntNTB, QStringLiteral("Number of Intervals"), QStringLiteral("IntNTB"));
    addBox(FirstMonLabel, FirstMonNTB, QStringLiteral("Day on Which 1st Monday Falls:"),
           QStringLiteral("FirstMonNTB"));
    row->addStretch(1);
    return panel;
}

// The design settings of the boxes, as the window definition keeps them.
void frmMain::ApplyDefinitions() {
    MinNTB->ReadProperties(BoxDefinition(-RangeLimit, RangeLimit, 6));
    MaxNTB->ReadProperties(BoxDefinition(-RangeLimit, RangeLimit, 6));
    // The interval box takes whole numbers from 1 to 1000; Intervals() still rounds whatever value
    // the box holds.
    IntNTB->ReadProperties(BoxDefinition(1, 1000, 0));
    FirstMonNTB->ReadProperties(BoxDefinition(1, 7, 0));
    HoursValueNTB->ReadProperties(BoxDefinition(-RangeLimit, RangeLimit, 6));
    // A slider's own box would hold its values within -100..100 and complain 24 times for a wider range;
    // it takes every value the minimum and maximum boxes allow.
    for (SliderNumber* slider : SliderNumbers) {
        PropertyBag bag;
        // The box's current properties are read out first, so only the two limits change and every
        // other setting is kept.
        slider->NTB()->WriteProperties(bag);
        bag.WriteProperty("MinimumValue", -RangeLimit);
        bag.WriteProperty("MaximumValue", RangeLimit);
        slider->NTB()->ReadProperties(bag);
    }
}

void frmMain::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate runs once, on the first show, when the boxes already hold the arguments. Later
    // shows leave the schedule alone.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FileNameBox && LeavesWidget(event))
        FileNameBoxLostFocus();
    // Finds the slider the event belongs to. A key or mouse event it handles is consumed, so the
    // slider does not act on it as well.
    for (int i = 0; i < Hours; ++i) {
        if (watched != SliderNumbers[static_cast<std::size_t>(i)]->Slider())
            continue;
        if (event->type() == QEvent::KeyPress && SliderKey(i, static_cast<QKeyEvent*>(event)))
            return true;
        if (SliderMouse(i, event))
            return true;
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmMain::FormActivate() {
    // applying_ covers the initial slider setup so it is not taken as an edit. It is lowered
    // before ReadScheduleFile, which guards its own slider updates.
    applying_ = true;
    const double maximum = MaxNTB->Value();
    const double minimum = MinNTB->Value();
    // Half the maximum, kept within the range so that a range such as 15 to 25 starts without messages.
    const double start = std::clamp(maximum * 0.5, std::min(minimum, maximum), std::max(minimum, maximum));
    const auto n = static_cast<std::int16_t>(Intervals());
    for (SliderNumber* slider : SliderNumbers) {
        slider->SetMaxValue(maximum);
        slider->SetMinValue(minimum);
        slider->SetNumIntervals(n);
        slider->SetValue(start);
    }
    // Tab index 0..2 maps to day type 1..3.
    CurrentDay_ = TabStrip1->currentIndex() + 1;
    ScheduleValues_.Fill(start);
    applying_ = false;
    // A readable file replaces the start values. The read also clears the history and sets
    // committed_, so the loaded state is the base for undo.
    ReadScheduleFile();
    UpdateOKButton();
}

void frmMain::TabStrip1Click(int index) {
    // The old day's slider values go back into ScheduleValues_ before CurrentDay_ changes;
    // otherwise they would be lost or stored under the new day.
    SaveSliders();
    CurrentDay_ = index + 1;
    ShowCurrentDay();
}

void frmMain::MinNTBLostFocus() {
    // All sliders share one range, so slider 0's minimum is the value in effect before this edit.
    const double old = SliderNumbers[0]->MinValue();
    // An inverted range is refused and the box restored. The minimum then equals old, and the
    // check below returns without moving anything.
    if (MaxNTB->Value() < MinNTB->Value()) {
        messages_.ShowMessage(QStringLiteral("Minimum Value cannot exceed Maximum Value!"));
        MinNTB->SetValue(old);
    }
    const double minimum = MinNTB->Value();
    // Leaving the box unchanged must not move anything.
    if (minimum == old)
        return;
    for (SliderNumber* slider : SliderNumbers)
        slider->SetMinValue(minimum);
    // Only the hidden day types are rescaled here. For example, a hidden value 5 in 0..10 becomes
    // 7 when the minimum moves to 4.
    RescaleToMinimum(ScheduleValues_, CurrentDay_, old, minimum, MaxNTB->Value());
    Commit();
}

void frmMain::MaxNTBLostFocus() {
    // Slider 0's maximum is the maximum before this edit, and the checks and rescaling mirror
    // MinNTBLostFocus.
    const double old = SliderNumbers[0]->MaxValue();
    if (MaxNTB->Value() < MinNTB->Value()) {
        messages_.ShowMessage(QStringLiteral("Maximum Value must be higher than the Minimum Value!"));
        MaxNTB->SetValue(old);
    }
    const double maximum = MaxNTB->Value();
    if (maximum == old)
        return;
    for (SliderNumber* slider : SliderNumbers)
        slider->SetMaxValue(maximum);
    RescaleToMaximum(ScheduleValues_, CurrentDay_, MinNTB->Value(), old, maximum);
    Commit();
}

void frmMain::IntNTBLostFocus() {
    // The rounded count from the box is compared with the sliders' count, so leaving the box
    // unchanged does nothing.
    const int n = Intervals();
    if (n == SliderNumbers[0]->NumIntervals())
        return;
    for (SliderNumber* slider : SliderNumbers)
        slider->SetNumIntervals(static_cast<std::int16_t>(n));
    // Hidden values snap to the new steps: 1.25 in 0..10 with 4 steps becomes 0.
    MoveOntoSteps(ScheduleValues_, CurrentDay_, MinNTB->Value(), MaxNTB->Value(), n);
    Commit();
}

void frmMain::FileNameBoxLostFocus() {
    // Only another name is read: passing through the box must not undo the user's changes.
    if (FileNameBox->text() != readFileName_) {
        // The shown day is saved before the read, so a file with fewer than 72 values leaves the
        // rest of the schedule as it is on screen.
        SaveSliders();
        ReadScheduleFile();
    }
    UpdateOKButton();
}

void frmMain::BrowseButtonClick() {
    const auto chosen =
        messages_.ChooseFile(QStringLiteral("Duduz7 Files |*.sl7;*.SL7"), FileNameBox->text());
    // Without a chosen file the name and the values stay as they are.
    if (!chosen)
        return;
    FileNameBox->setText(*chosen);
    UpdateOKButton();
    // The new name is read at once, which sets readFileName_ to it, so leaving the box afterwards
    // does not read the file again.
    SaveSliders();
    ReadScheduleFile();
}

void frmMain::OKButtonClick() {
    // Return presses OK without moving the focus; moving it here lets a box take what was typed into it.
    if (focusWidget() != OKButton)
        OKButton->setFocus(Qt::OtherFocusReason);
    // Moving the focus can run FileNameBoxLostFocus, which enables or disables OK from the name,
    // so this check must come after it.
    if (!OKButton->isEnabled())
        return;
    // The shown day is copied into ScheduleValues_ so the file holds the values on screen.
    SaveSliders();
    const std::string text =
        ScheduleFileText(MinNTB->Value(), MaxNTB->Value(), IntNTB->Value(), ScheduleValues_);
    const QString name = FileNameBox->text();
    // Every write, the sync and the rename are checked: a full disk must not leave an empty file behind
    // a window that closed as if the schedule had been saved.
    if (const auto reason = ReplaceFileContent(QFile::encodeName(name).toStdString(), text)) {
        messages_.ShowMessage(QStringLiteral("The schedule could not be written to \"%1\": %2")
                                  .arg(name, QString::fromLocal8Bit(reason->c_str())));
        return;
    }
    accept();
}

// Reads the file named in FileNameBox; whatever can be read replaces the boxes and values.
void frmMain::ReadScheduleFile() {
    // Stored before reading, so FileNameBoxLostFocus reads again only for a different name,
    // whether or not this read found a file.
    readFileName_ = FileNameBox->text();
    const ScheduleFileContent content =
        corvaline::ReadScheduleFile(QFile::encodeName(readFileName_).toStdString());
    if (content.Minimum)
        MinNTB->SetValue(*content.Minimum);
    if (content.Maximum)
        MaxNTB->SetValue(*content.Maximum);
    if (content.Intervals)
        IntNTB->SetValue(*content.Intervals);
    // Fewer than 72 values overwrite only the first ones in file order; the others keep what they
    // had.
    std::copy(content.Values.begin(), content.Values.end(), ScheduleValues_.InOrder().begin());
    // The boxes may have changed, so every slider takes the range, the steps and the shown day's
    // values again.
    ShowCurrentDay();
    // Another schedule: the changes of the one before are no longer undone into it.
    history_.Clear();
    // committed_ is the base state that the next Commit keeps for undo.
    committed_ = State();
    UpdateEditButtons();
}

void frmMain::ShowCurrentDay() {
    // applying_ is saved and restored rather than cleared, so a caller that already set it keeps
    // it set.
    const bool applying = applying_;
    applying_ = true;
    const auto n = static_cast<std::int16_t>(Intervals());
    for (int i = 0; i < Hours; ++i) {
        SliderNumber* slider = SliderNumbers[static_cast<std::size_t>(i)];
        slider->SetMaxValue(MaxNTB->Value());
        slider->SetMinValue(MinNTB->Value());
        slider->SetNumIntervals(n);
        // CurrentDay_ is 1..3 and hour i + 1 is 1..24, matching the indexing of ScheduleValues.
        slider->SetValue(ScheduleValues_(CurrentDay_, i + 1));
    }
    applying_ = applying;
    Chart->update();
}

void frmMain::SaveSliders() {
    // Only the current day type is written; the other two are left as they are.
    for (int i = 0; i < Hours; ++i)
        ScheduleValues_(CurrentDay_, i + 1) = SliderNumbers[static_cast<std::size_t>(i)]->Value();
}

void frmMain::UpdateOKButton() {
    // Only an empty name disables OK; whether the path can be written is found out when OK is
    // pressed.
    OKButton->setEnabled(!FileNameBox->text().isEmpty());
}

// The number of intervals in the box, rounded half to even.
int frmMain::Intervals() const {
    // Clamped to 0..32767 so the count fits the int16_t the sliders take: 12.5 gives 12, and a
    // negative value gives 0.
    return RoundToInt(IntNTB->Value(), 0, std::numeric_limits<std::int16_t>::max());
}

} // namespace corvaline
