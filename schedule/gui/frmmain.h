// The window "Multiple Schedules": 24 hourly values for each of three day types, set with sliders that
// share one range and one number of steps, stored in a schedule file when the user presses OK. A drag
// across the sliders or the chart above them draws a day's profile; hours can be set as a range, a day
// copied onto the others, the values exchanged with spreadsheets as CSV, and every change undone.
#pragma once

#include "schedulehistory.h"
#include "schedulevalues.h"

#include <QDialog>

#include <array>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;

namespace corvaline {

class MessageSeam;
class NumberTextBox;
class ScheduleChart;
class SliderNumber;
struct ScheduleArguments;

class frmMain : public QDialog {
    Q_OBJECT

public:
    frmMain(const ScheduleArguments& args, MessageSeam& messages, QWidget* parent = nullptr);

    /// The values of the three day types as last saved from the sliders.
    const ScheduleValues& Schedule() const { return ScheduleValues_; }
    int CurrentDay() const { return CurrentDay_; }

    /// Undoes / redoes the last change of the schedule (values, range or steps); a beep when there is
    /// none.
    void Undo();
    void Redo();
    /// The shown day's values onto the other two day types.
    void CopyDayClick();
    /// The hours FromHourBox..ToHourBox of the shown day take the value of HoursValueNTB (held within
    /// the range with the sliders' message).
    void SetHoursClick();
    /// The values from / to a CSV table chosen in the file dialog.
    void ImportClick();
    void ExportClick();
    /// A stroke of a drag that draws the shown day: the hour (1..24) and the slider position reached;
    /// first for the press.
    void DrawAt(int hour, int position, bool first);
    void EndStroke();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildHourFrame(const QString& caption, int firstSlider);
    QWidget* BuildRangeBoxes();
    QWidget* BuildEditRow();
    void ApplyDefinitions();

    void FormActivate();
    void TabStrip1Click(int index);
    void MinNTBLostFocus();
    void MaxNTBLostFocus();
    void IntNTBLostFocus();
    void FileNameBoxLostFocus();
    void BrowseButtonClick();
    void OKButtonClick();

    void ReadScheduleFile();
    void ShowCurrentDay();
    void SaveSliders();
    void UpdateOKButton();
    int Intervals() const;

    /// The schedule as the window shows it (the shown day from the sliders).
    ScheduleState State() const;
    /// Shows a state (after Undo or Redo).
    void ApplyState(const ScheduleState& state);
    /// Keeps the state before a change of the user's for Undo, once the change is complete.
    void Commit();
    void UpdateEditButtons();
    bool SliderKey(int index, QKeyEvent* event);
    bool SliderMouse(int index, QEvent* event);
    /// The slider nearest a point on the screen and the position a point's height means on it.
    int SliderAt(QPoint global) const;
    int PositionAt(int index, QPoint global) const;

    MessageSeam& messages_;
    QTabBar* TabStrip1 = nullptr;
    std::array<SliderNumber*, Hours> SliderNumbers{};
    QLabel* MinLabel = nullptr;
    NumberTextBox* MinNTB = nullptr;
    QLabel* MaxLabel = nullptr;
    NumberTextBox* MaxNTB = nullptr;
    QLabel* IntLabel = nullptr;
    NumberTextBox* IntNTB = nullptr;
    QLabel* FirstMonLabel = nullptr;
    NumberTextBox* FirstMonNTB = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* FileNameBox = nullptr;
    QPushButton* BrowseButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    ScheduleChart* Chart = nullptr;
    QPushButton* CopyDayButton = nullptr;
    QSpinBox* FromHourBox = nullptr;
    QSpinBox* ToHourBox = nullptr;
    NumberTextBox* HoursValueNTB = nullptr;
    QPushButton* SetHoursButton = nullptr;
    QPushButton* UndoButton = nullptr;
    QPushButton* RedoButton = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* ExportButton = nullptr;

    ScheduleValues ScheduleValues_;
    int CurrentDay_ = 1;
    QString readFileName_; // the name in FileNameBox when the file was last read
    bool activated_ = false;
    ScheduleHistory history_;
    ScheduleState committed_; // the state the last change left
    bool applying_ = false;   // the window itself sets the sliders: no change of the user's
    bool stroke_ = false;     // a drag is drawing the profile
    int strokeHour_ = 0;
    int strokePosition_ = 0;
};

} // namespace corvaline
