// The window's edits of many values at once, undo and redo, the CSV table, and the keys and drags on
// the sliders.
#include "filereplace.h"
#include "frmmain.h"
#include "messageseam.h"
#include "numbertextbox.h"
#include "propertybag.h"
#include "schedulechart.h"
#include "schedulecsv.h"
#include "scheduleedits.h"
#include "schedulefile.h"
#include "slidernumber.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace corvaline {

namespace {

// The edit row's buttons are made here with their object names. The parent owns each one through
// Qt's object tree.
QPushButton* EditButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Return still presses OK wherever the focus is.
    button->setAutoDefault(false);
    return button;
}

// Written in the seam's "description |patterns" form, which QtMessageSeam::QtFilter turns into
// "Tables (*.csv *.CSV)". Import and export share it.
const QString CsvFilter = QStringLiteral("Tables |*.csv;*.CSV");

} // namespace

// Builds the edit row and connects each button to its handler. Undo and redo are also bound to
// keys on the whole window. The hour boxes start at 1 and Hours, so Set covers the whole day until
// they are changed.
QWidget* frmMain::BuildEditRow() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    CopyDayButton = EditButton(QStringLiteral("&Copy to Other Days"), QStringLiteral("CopyDayButton"), panel);
    auto* fromLabel = new QLabel(QStringLiteral("&Hours"), panel);
    FromHourBox = new QSpinBox(panel);
    FromHourBox->setObjectName(QStringLiteral("FromHourBox"));
    FromHourBox->setAccessibleName(QStringLiteral("First hour"));
    fromLabel->setBuddy(FromHourBox);
    auto* toLabel = new QLabel(QStringLiteral("to"), panel);
    ToHourBox = new QSpinBox(panel);
    ToHourBox->setObjectName(QStringLiteral("ToHourBox"));
    ToHourBox->setAccessibleName(QStringLiteral("Last hour"));
    toLabel->setBuddy(ToHourBox);
    for (QSpinBox* box : {FromHourBox, ToHourBox})
        box->setRange(1, Hours);
    ToHourBox->setValue(Hours);
    auto* valueLabel = new QLabel(QStringLiteral("&Value"), panel);
    HoursValueNTB = new NumberTextBox(messages_, panel);
    HoursValueNTB->setObjectName(QStringLiteral("HoursValueNTB"));
    HoursValueNTB->setFixedWidth(80);
    HoursValueNTB->Text1()->setAccessibleName(QStringLiteral("Value for the hours"));
    valueLabel->setBuddy(HoursValueNTB->Text1());
    SetHoursButton = EditButton(QStringLiteral("&Set"), QStringLiteral("SetHoursButton"), panel);
    UndoButton = EditButton(QStringLiteral("&Undo"), QStringLiteral("UndoButton"), panel);
    RedoButton = EditButton(QStringLiteral("&Redo"), QStringLiteral("RedoButton"), panel);
    ImportButton = EditButton(QStringLiteral("&Import CSV..."), QStringLiteral("ImportButton"), panel);
    ExportButton = EditButton(QStringLiteral("&Export CSV..."), QStringLiteral("ExportButton"), panel);
    for (QWidget* w : std::initializer_list<QWidget*>{CopyDayButton, fromLabel, FromHourBox, toLabel,
                                                      ToHourBox, valueLabel, HoursValueNTB, SetHoursButton,
                                                      UndoButton, RedoButton, ImportButton, ExportButton})
        row->addWidget(w);
    row->addStretch(1);

    connect(CopyDayButton, &QPushButton::clicked, this, &frmMain::CopyDayClick);
    connect(SetHoursButton, &QPushButton::clicked, this, &frmMain::SetHoursClick);
    connect(UndoButton, &QPushButton::clicked, this, &frmMain::Undo);
    connect(RedoButton, &QPushButton::clicked, this, &frmMain::Redo);
    connect(ImportButton, &QPushButton::clicked, this, &frmMain::ImportClick);
    connect(ExportButton, &QPushButton::clicked, this, &frmMain::ExportClick);
    // In a text box these keys undo the typing (the box takes them first).
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this, &frmMain::Undo);
    auto* redo = new QShortcut(this);
    // The platform's Redo keys, plus Ctrl+Y where they lack it.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
    redo->setKeys(redoKeys);
    connect(redo, &QShortcut::activated, this, &frmMain::Redo);
    return panel;
}

// The snapshot that undo works on: the three range boxes and every day's values. The shown day is
// read from the sliders, so a slider moved since the last SaveSliders is part of the snapshot.
ScheduleState frmMain::State() const {
    ScheduleState state;
    state.Minimum = MinNTB->Value();
    state.Maximum = MaxNTB->Value();
    state.Intervals = IntNTB->Value();
    state.Values = ScheduleValues_;
    for (int i = 0; i < Hours; ++i)
        state.Values(CurrentDay_, i + 1) = SliderNumbers[static_cast<std::size_t>(i)]->Value();
    return state;
}

void frmMain::ApplyState(const ScheduleState& state) {
    // While applying_ is set, any Commit that is reached returns at once, so putting a snapshot
    // back records no step of its own.
    applying_ = true;
    MinNTB->SetValue(state.Minimum);
    MaxNTB->SetValue(state.Maximum);
    IntNTB->SetValue(state.Intervals);
    ScheduleValues_ = state.Values;
    ShowCurrentDay();
    applying_ = false;
    // Read back from the window rather than copied from state, so the next Commit compares against
    // what the boxes actually took, which may be a value clamped to their range.
    committed_ = State();
    UpdateEditButtons();
}

// Records one undo step when the window differs from committed_: the old snapshot goes into the
// history and the current one replaces it. An unchanged window records nothing, so Undo, Redo and
// the start of a drag may call this before they act.
void frmMain::Commit() {
    if (applying_)
        return;
    ScheduleState now = State();
    if (now == committed_)
        return;
    history_.Record(committed_);
    committed_ = std::move(now);
    Chart->update();
    UpdateEditButtons();
}

void frmMain::UpdateEditButtons() {
    UndoButton->setEnabled(history_.CanUndo());
    RedoButton->setEnabled(history_.CanRedo());
}

void frmMain::Undo() {
    // An edit not yet committed, such as a moved slider, becomes a step first, so this call undoes
    // it rather than dropping it.
    Commit();
    ScheduleState state = committed_;
    // On success, state holds the snapshot to show. When there is nothing to undo, the window is
    // left alone and the application beeps.
    if (!history_.Undo(state)) {
        QApplication::beep();
        return;
    }
    ApplyState(state);
}

void frmMain::Redo() {
    Commit();
    ScheduleState state = committed_;
    if (!history_.Redo(state)) {
        QApplication::beep();
        return;
    }
    ApplyState(state);
}

// SaveSliders runs first so the copy includes the shown day's slider moves. With day 2 shown out
// of three day types, others is {1, 3}. The shown day itself does not change.
void frmMain::CopyDayClick() {
    SaveSliders();
    std::vector<int> others;
    for (int day = 1; day <= DayTypes; ++day)
        if (day != CurrentDay_)
            others.push_back(day);
    CopyDay(ScheduleValues_, CurrentDay_, others);
    Commit();
}

void frmMain::SetHoursClick() {
    // A value still being typed into the box is taken first.
    if (focusWidget() != SetHoursButton)
        SetHoursButton->setFocus(Qt::OtherFocusReason);
    // Moving the focus made the box's focus-out handler read its text into Value.
    double value = HoursValueNTB->Value();
    // The range rules of the sliders' own boxes.
    if (value > MaxNTB->Value()) {
        messages_.ShowMessage(QStringLiteral("Value must be lower than the Maximum Value!"));
        // E.g. 150 with a Maximum of 100 shows the message and sets the hours to 100.
        value = MaxNTB->Value();
    } else if (value < MinNTB->Value()) {
        messages_.ShowMessage(QStringLiteral("Value must be higher than the Minimum Value!"));
        value = MinNTB->Value();
    }
    SaveSliders();
    SetHours(ScheduleValues_, CurrentDay_, FromHourBox->value(), ToHourBox->value(), value);
    // State reads the shown day from the sliders, so they are refreshed from ScheduleValues_
    // before Commit; otherwise Commit would miss the new values.
    ShowCurrentDay();
    Commit();
}

void frmMain::ImportClick() {
    const auto chosen = messages_.ChooseFile(CsvFilter, QString());
    if (!chosen)
        return;
    const std::optional<std::string> bytes =
        ReadSmallFile(QFile::encodeName(*chosen).toStdString(), MaxScheduleFileBytes);
    // On a failed read (the read is limited to MaxScheduleFileBytes), the values stay as they were
    // and no undo step is made.
    if (!bytes) {
        messages_.ShowMessage(QStringLiteral("The table \"%1\" could not be read.").arg(*chosen));
        return;
    }
    // The table is checked against the current Minimum and Maximum, and its Error text goes into
    // the message when no values come back.
    const ScheduleCsvContent table = ReadScheduleCsv(*bytes, MinNTB->Value(), MaxNTB->Value());
    if (!table.Values) {
        messages_.ShowMessage(QStringLiteral("The table \"%1\" was not read: %2")
                                  .arg(*chosen, QString::fromStdString(table.Error)));
        return;
    }
    // Every day type is replaced at once, so one Undo restores the whole previous table.
    ScheduleValues_ = *table.Values;
    ShowCurrentDay();
    Commit();
}

void frmMain::ExportClick() {
    const auto chosen = messages_.ChooseFile(CsvFilter, QString());
    if (!chosen)
        return;
    // The written table then includes the shown day's latest slider values.
    SaveSliders();
    // ReplaceFileContent returns a reason only when writing fails, and the reason is shown as
    // local 8-bit text.
    if (const auto reason =
            ReplaceFileContent(QFile::encodeName(*chosen).toStdString(), ScheduleCsvText(ScheduleValues_)))
        messages_.ShowMessage(QStringLiteral("The table could not be written to \"%1\": %2")
                                  .arg(*chosen, QString::fromLocal8Bit(reason->c_str())));
}

// hour is 1-based, and position counts down from the top over 0..Intervals(), clamped; the slider
// gets Intervals() - position, so with 10 intervals position 3 sets it to 7. The press commits
// pending edits first, so the drag becomes its own undo step. Each later point fills every hour
// that DragStroke lists from the last point, so a fast move skips no slider.
void frmMain::DrawAt(int hour, int position, bool first) {
    const int n = Intervals();
    const auto put = [this, n](int h, int p) {
        QSlider* bar = SliderNumbers[static_cast<std::size_t>(h - 1)]->Slider();
        bar->setValue(n - std::clamp(p, 0, n));
    };
    if (first) {
        Commit();
        stroke_ = true;
        put(hour, position);
    } else if (stroke_) {
        for (const HourPosition& step : DragStroke(strokeHour_, strokePosition_, hour, position))
            put(step.Hour, step.Position);
    }
    strokeHour_ = hour;
    strokePosition_ = position;
}

void frmMain::EndStroke() {
    if (!stroke_)
        return;
    stroke_ = false;
    // One drag is one change to undo.
    Commit();
}

// Returns true when the key was used here. Keys with Ctrl, Alt or Meta pass through so the
// window's shortcuts still work. The keypad flag is dropped so keypad digits, plus and minus count
// as plain keys.
bool frmMain::SliderKey(int index, QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QSlider* bar = SliderNumbers[static_cast<std::size_t>(index)]->Slider();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Between the hours; Up and Down (and Page Up and Page Down) stay the slider's own.
        const int next = index + (event->key() == Qt::Key_Right ? 1 : -1);
        // At the first and last hour the arrow is still taken, so the focus stays on that slider.
        if (next >= 0 && next < Hours)
            SliderNumbers[static_cast<std::size_t>(next)]->Slider()->setFocus(Qt::TabFocusReason);
        return true;
    }
    case Qt::Key_Plus:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_Minus:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    default:
        break;
    }
    // Typing a number replaces the value: the typing goes on in the hour's box.
    const QString text = event->text();
    // A lone digit or point moves the focus to the hour's box and replaces its whole text, since
    // insert over a selection replaces that selection.
    if (text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('.'))) {
        QLineEdit* box = SliderNumbers[static_cast<std::size_t>(index)]->NTB()->Text1();
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        box->insert(text);
        return true;
    }
    return false;
}

// The nearest slider is found by the squared distance from the point to each slider's rectangle,
// which is 0 inside it. A point in a gap between sliders goes to the closer one, so a drag through
// the gaps still lands on an hour, and ties keep the lower index.
int frmMain::SliderAt(QPoint global) const {
    int best = 0;
    long long bestDistance = -1;
    for (int i = 0; i < Hours; ++i) {
        const QSlider* bar = SliderNumbers[static_cast<std::size_t>(i)]->Slider();
        const QRect r(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        const long long dx = global.x() < r.left()    ? r.left() - global.x()
                             : global.x() > r.right() ? global.x() - r.right()
                                                      : 0;
        const long long dy = global.y() < r.top()      ? r.top() - global.y()
                             : global.y() > r.bottom() ? global.y() - r.bottom()
                                                       : 0;
        const long long distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The top row of the slider gives 0 and the bottom row gives Intervals(). E.g. with a height of
// 101, 10 intervals and y 37, the place is 0.37, which gives 3.7 and rounds to 4. Points beyond
// the slider clamp to its ends.
int frmMain::PositionAt(int index, QPoint global) const {
    const QSlider* bar = SliderNumbers[static_cast<std::size_t>(index)]->Slider();
    const double place =
        std::clamp(bar->mapFromGlobal(global).y() / double(std::max(bar->height() - 1, 1)), 0.0, 1.0);
    return static_cast<int>(std::lround(place * Intervals()));
}

bool frmMain::SliderMouse(int index, QEvent* event) {
    // A press on a slider starts drawing: the value under the mouse, then every slider the drag
    // crosses takes the height of the mouse.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        DrawAt(index + 1, PositionAt(index, global), true);
        return true;
    }
    case QEvent::MouseMove: {
        if (!stroke_)
            return false;
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The slider under the mouse is used rather than index, because the pressed slider keeps
        // getting the moves while the drag crosses the others.
        const int under = SliderAt(global);
        DrawAt(under + 1, PositionAt(under, global), false);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!stroke_)
            return false;
        EndStroke();
        return true;
    default:
        return false;
    }
}

} // namespace corvaline
