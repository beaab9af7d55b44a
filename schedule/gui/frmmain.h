// The window "Multiple Schedules": 24 hourly values for each of three day types, set with sliders that
// share one range and one number of steps, stored in a schedule file when the user presses OK.
#pragma once

#include "schedulevalues.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace corvaline {

class MessageSeam;
class NumberTextBox;
class SliderNumber;
struct ScheduleArguments;

class frmMain : public QDialog {
    Q_OBJECT

public:
    frmMain(const ScheduleArguments& args, MessageSeam& messages, QWidget* parent = nullptr);

    /// The values of the three day types as last saved from the sliders.
    const ScheduleValues& Schedule() const { return ScheduleValues_; }
    int CurrentDay() const { return CurrentDay_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildHourFrame(const QString& caption, int firstSlider);
    QWidget* BuildRangeBoxes();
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

    ScheduleValues ScheduleValues_;
    int CurrentDay_ = 1;
    QString readFileName_; // the name in FileNameBox when the file was last read
    bool activated_ = false;
};

} // namespace corvaline
