// The schedule editor driven as a user drives it: started with a command line, keys and clicks on the real
// window, the file on disk checked afterwards.
#include "frmmain.h"

#include "numbertextbox.h"
#include "schedulefile.h"
#include "scriptedmessageseam.h"
#include "slidernumber.h"
#include "startup.h"
#include "tinyfs.h"
#include "windowtest.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <vector>

using namespace corvaline;
using namespace corvaline::test;

namespace {

// Each test gets its own QTemporaryDir. messages collects the texts the program shows and the file
// dialogs it asks for, and it answers those dialogs from FileAnswers in order. window owns the
// dialog that StartUp made.
class FrmMainTest : public ::testing::Test {
protected:
    // Starts the program with the command line and shows its window.
    void Start(const std::string& commandLine) {
        // status starts at -1, so the assertion fails if StartUp never sets it. A second Start in
        // the same test replaces the earlier window through the unique_ptr.
        int status = -1;
        window = StartUp(commandLine, messages, status);
        ASSERT_TRUE(window);
        ASSERT_EQ(status, 0);
        ShowActive(*window);
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A schedule file with the header; day d (1..3) holds base[d - 1] + hour / 100.
    static std::string HeaderFile(double min, double max, double intervals, const double (&base)[3]) {
        // Worked example: HeaderFile(-10, 50, 60, {1, 2, 3}) writes the header line, then
        // "-10.000000", "50.000000" and "60.000000" (std::to_string prints six decimals), then 72
        // values from 1.01 for day 1 hour 1 to 3.24 for day 3 hour 24, each ending in "\r\n".
        std::string text = "KALMOS16 1.00a\r\n" + std::to_string(min) + "\r\n" + std::to_string(max) +
                           "\r\n" + std::to_string(intervals) + "\r\n";
        for (double b : base)
            for (int hour = 1; hour <= 24; ++hour)
                text += std::to_string(b + hour / 100.0) + "\r\n";
        return text;
    }

    // Looks the name up anywhere below the window. When the child is missing it records a failure
    // and returns null.
    template <class T> T* Child(const QString& name) const {
        T* child = window->findChild<T*>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }
    // Sliders are named "SliderNumber0" to "SliderNumber23": index 0 is hour 1 of the AM frame,
    // and index 12 is the first slider of the PM frame.
    SliderNumber* Slider(int i) const { return Child<SliderNumber>(QStringLiteral("SliderNumber%1").arg(i)); }
    NumberTextBox* Box(const char* name) const { return Child<NumberTextBox>(QString::fromLatin1(name)); }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(QString::fromLatin1(name)); }
    QLineEdit* FileNameBox() const { return Child<QLineEdit>(QStringLiteral("FileNameBox")); }
    QTabBar* Tabs() const { return Child<QTabBar>(QStringLiteral("TabStrip1")); }
    // isVisibleTo asks whether the widget would show while the window shows, so boxes hidden for
    // keys given on the command line report false.
    bool Shown(QWidget* w) const { return w->isVisibleTo(window.get()); }

    // Clicks the middle of the tab's rectangle as a user would, not by setting the index. The test
    // of the tabs relies on such a click taking a value still being typed.
    void ClickTab(int index) {
        QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center());
        ASSERT_EQ(Tabs()->currentIndex(), index);
    }
    // Reads the 24 hours of the tab shown now: slider i holds hour i + 1.
    std::vector<double> ShownValues() const {
        std::vector<double> values;
        for (int i = 0; i < 24; ++i)
            values.push_back(Slider(i)->Value());
        return values;
    }
    // The values of each day type as its tab shows them.
    std::vector<std::vector<double>> AllDays() {
        // Visits tabs 0, 1 and 2 in order and then goes back to tab 0, so later steps act on the
        // weekday again. The result is indexed [day][hour - 1].
        std::vector<std::vector<double>> days;
        for (int tab = 0; tab < 3; ++tab) {
            ClickTab(tab);
            days.push_back(ShownValues());
        }
        ClickTab(0);
        return days;
    }
    // Failure messages count days and hours from 1, so "day 2 hour 1" is days[1][0].
    void ExpectAll(const std::vector<std::vector<double>>& days, double v) {
        for (std::size_t d = 0; d < days.size(); ++d)
            for (std::size_t h = 0; h < days[d].size(); ++h)
                EXPECT_EQ(days[d][h], v) << "day " << d + 1 << " hour " << h + 1;
    }
    // Types the text and then moves the focus out of the box's text field, which is the step after
    // which these tests expect the new value to be taken.
    void ChangeBox(const char* name, const QString& text) {
        TypeInto(Box(name), text);
        TabAway(Box(name)->Text1());
    }

    QTemporaryDir dir;
    ScriptedMessageSeam messages;
    std::unique_ptr<frmMain> window;
};

} // namespace

// Without arguments the window is expected to show three day tabs and an AM and a PM frame of 12
// sliders labelled 1 to 12. OK is off while there is no file name. All three range boxes show 0, 1
// and 1000, and every slider on every day starts at 0.5.
TEST_F(FrmMainTest, noArgumentsStartsEmptyInTheRangeZeroToOne) {
    Start("");
    EXPECT_EQ(window->windowTitle(), "Multiple Schedules");
    EXPECT_EQ(Tabs()->count(), 3);
    EXPECT_EQ(Tabs()->tabText(0), "Weekday");
    EXPECT_EQ(Tabs()->tabText(1), "Saturday");
    EXPECT_EQ(Tabs()->tabText(2), "Sunday");
    const auto frames = window->findChildren<QGroupBox*>();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0]->title(), "AM Hours");
    EXPECT_EQ(frames[1]->title(), "PM Hours");
    EXPECT_EQ(frames[1]->findChildren<SliderNumber*>().size(), 12);
    EXPECT_EQ(frames[1]->findChildren<SliderNumber*>().front(), Slider(12));
    QStringList hours;
    for (QLabel* label : frames[1]->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        hours << label->text();
    EXPECT_EQ(hours, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));

    EXPECT_EQ(FileNameBox()->text(), "");
    EXPECT_FALSE(Button("OKButton")->isEnabled());
    EXPECT_EQ(Box("MinNTB")->Value(), 0);
    EXPECT_EQ(Box("MaxNTB")->Value(), 1);
    EXPECT_EQ(Box("IntNTB")->Value(), 1000);
    EXPECT_EQ(Box("IntNTB")->Text1()->text(), "1000");
    EXPECT_TRUE(Shown(Box("MinNTB")) && Shown(Box("MaxNTB")) && Shown(Box("IntNTB")));
    EXPECT_FALSE(Shown(Box("FirstMonNTB")));
    EXPECT_EQ(Slider(23)->NumIntervals(), 1000);
    EXPECT_EQ(Slider(23)->MaxValue(), 1);
    ExpectAll(AllDays(), 0.5);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

// Both keys were given, so their boxes are hidden even though the values fell back to 0 and 1. The
// intervals box stays shown because its key was not given.
TEST_F(FrmMainTest, minimumAboveMaximumOnTheCommandLineGivesZeroToOne) {
    Start("min=5,max=1");
    EXPECT_EQ(Box("MinNTB")->Value(), 0);
    EXPECT_EQ(Box("MaxNTB")->Value(), 1);
    EXPECT_FALSE(Shown(Box("MinNTB")));
    EXPECT_FALSE(Shown(Box("MaxNTB")));
    EXPECT_TRUE(Shown(Box("IntNTB")));
    ExpectAll(AllDays(), 0.5);
}

// The label of the given key is hidden along with its box. With the range 0 to 80 every slider
// starts at 40, which its box shows with three decimals.
TEST_F(FrmMainTest, maximumAloneHidesItsBoxAndStartsAtHalf) {
    Start("max=80");
    EXPECT_EQ(Box("MinNTB")->Value(), 0);
    EXPECT_EQ(Box("IntNTB")->Value(), 1000);
    EXPECT_FALSE(Shown(Box("MaxNTB")));
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text() == "Maximum Value") {
            EXPECT_FALSE(Shown(label));
        } else if (label->text() == "Minimum Value" || label->text() == "Number of Intervals") {
            EXPECT_TRUE(Shown(label));
        }
    }
    EXPECT_TRUE(Shown(Box("MinNTB")));
    ExpectAll(AllDays(), 40);
    EXPECT_EQ(Slider(0)->NTB()->Text1()->text(), "40.000");
}

// The expected value d + 1 + (h + 1) / 100 is the base[d] + hour / 100 that HeaderFile wrote for
// the bases 1, 2 and 3.
TEST_F(FrmMainTest, aHeaderFileRestoresRangeStepsAndAllDays) {
    WriteFile(Path("a.sl7"), HeaderFile(-10, 50, 60, {1, 2, 3}));
    Start("file=" + Path("a.sl7"));
    EXPECT_EQ(Box("MinNTB")->Value(), -10);
    EXPECT_EQ(Box("MaxNTB")->Value(), 50);
    EXPECT_EQ(Box("IntNTB")->Value(), 60);
    EXPECT_EQ(Slider(5)->MinValue(), -10);
    EXPECT_EQ(Slider(5)->NumIntervals(), 60);
    EXPECT_TRUE(Button("OKButton")->isEnabled());
    const auto days = AllDays();
    for (int d = 0; d < 3; ++d)
        for (int h = 0; h < 24; ++h)
            EXPECT_DOUBLE_EQ(days[d][h], d + 1 + (h + 1) / 100.0);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

// A file without the header line starts with its maximum, 25, and minimum and intervals keep 0 and
// 1000. The 72 values follow day after day: days[1][0] is value 24, which gives 24, and
// days[2][23] is value 71, which gives 21.
TEST_F(FrmMainTest, anOlderFileStartsWithItsMaximum) {
    std::string text = "25\r\n";
    for (int i = 0; i < 72; ++i)
        text += std::to_string(i % 25) + "\r\n";
    WriteFile(Path("old.sl7"), text);
    Start("file=" + Path("old.sl7"));
    EXPECT_EQ(Box("MinNTB")->Value(), 0);
    EXPECT_EQ(Box("MaxNTB")->Value(), 25);
    EXPECT_EQ(Box("IntNTB")->Value(), 1000);
    const auto days = AllDays();
    EXPECT_EQ(days[0][3], 3);
    EXPECT_EQ(days[1][0], 24);
    EXPECT_EQ(days[2][23], 71 % 25);
}

// The days that are not shown are scaled with the range from 0..10 to 0..20; for example Saturday
// hour 1 goes from 3.01 to 6.02.
TEST_F(FrmMainTest, raisingTheMaximumFromTenToTwentyDoublesTheHiddenDays) {
    WriteFile(Path("a.sl7"), HeaderFile(0, 10, 1000, {2, 3, 4}));
    Start("file=" + Path("a.sl7"));
    ChangeBox("MaxNTB", "20");
    EXPECT_EQ(Slider(0)->MaxValue(), 20);
    const auto days = AllDays();
    for (int h = 0; h < 24; ++h) {
        EXPECT_DOUBLE_EQ(days[1][h], 2 * (3 + (h + 1) / 100.0));
        EXPECT_DOUBLE_EQ(days[2][h], 2 * (4 + (h + 1) / 100.0));
    }
    // The shown sliders kept their positions, so their values doubled on the steps of the slider.
    EXPECT_DOUBLE_EQ(days[0][0], 4.02);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

// With 4 intervals over 0..1 the steps are 0, 0.25, 0.5, 0.75 and 1. Each 0.3 read from the file
// moves to the nearest step, 0.25, on all three days, and the slider's own maximum becomes 4.
TEST_F(FrmMainTest, fourIntervalsMoveValuesOntoTheSteps) {
    std::string text = "KALMOS16 1.00a\r\n0\r\n1\r\n1000\r\n";
    for (int i = 0; i < 72; ++i)
        text += "0.3\r\n";
    WriteFile(Path("a.sl7"), text);
    Start("file=" + Path("a.sl7"));
    ChangeBox("IntNTB", "4");
    EXPECT_EQ(Slider(0)->NumIntervals(), 4);
    EXPECT_EQ(Slider(0)->Slider()->maximum(), 4);
    ExpectAll(AllDays(), 0.25);
}

TEST_F(FrmMainTest, okWritesAFileThatReadsBackToTheSameValues) {
    // The typed "0.7" is taken under a German default locale, whose decimal separator is a comma,
    // and the written file must still use points. The locale is set back to C before the checks.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The file has bare "\n" line ends and 0.30000000000000004, which is the double 0.1 + 0.2. The
    // saved file must use "\r\n" and keep that value with the same digits.
    WriteFile(Path("a.sl7"), "KALMOS16 1.00a\n-1\n1\n1000\n" + std::string("0.30000000000000004\n0.1\n"));
    Start("file=" + Path("a.sl7"));
    // A value typed into a slider's box is taken by Return without leaving the box first.
    TypeInto(Slider(5)->NTB(), "0.7");
    QTest::keyClick(Slider(5)->NTB()->Text1(), Qt::Key_Return);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->isVisible());

    const auto content = ReadScheduleFile(Path("a.sl7"));
    EXPECT_TRUE(content.HasHeader);
    EXPECT_EQ(content.Minimum, -1);
    EXPECT_EQ(content.Maximum, 1);
    EXPECT_EQ(content.Intervals, 1000);
    ASSERT_EQ(content.Values.size(), 72u);
    EXPECT_EQ(content.Values[0], 0.1 + 0.2);
    EXPECT_EQ(content.Values[1], 0.1);
    EXPECT_EQ(content.Values[5], 0.7);
    EXPECT_EQ(content.Values[71], 0.5);
    EXPECT_NE(FileText(Path("a.sl7")).find("\r\n0.30000000000000004\r\n0.1\r\n"), std::string::npos);
}

// Every slider sits at 40, the middle of 0 to 80. Return on the window accepts and writes whole
// numbers without decimals, both in the header ("0", "80", "80") and in all 72 values.
TEST_F(FrmMainTest, returnWritesTheFileWithAllSlidersAtForty) {
    Start("file=" + Path("x.sl7") + ",min=0,max=80,inter=80");
    ExpectAll({ShownValues()}, 40);
    EXPECT_EQ(Slider(7)->Position(), 40);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    std::string expected = "KALMOS16 1.00a\r\n0\r\n80\r\n80\r\n";
    for (int i = 0; i < 72; ++i)
        expected += "40\r\n";
    EXPECT_EQ(FileText(Path("x.sl7")), expected);
}

// A slider moved before Cancel must leave the old file unchanged byte for byte. The second Start
// replaces the window, and Escape on a new name must create no file.
TEST_F(FrmMainTest, cancelAndEscapeWriteNothing) {
    WriteFile(Path("a.sl7"), HeaderFile(0, 10, 10, {1, 2, 3}));
    const std::string before = FileText(Path("a.sl7"));
    Start("file=" + Path("a.sl7"));
    Slider(0)->Slider()->setValue(0);
    QTest::mouseClick(Button("CancelButton"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FileText(Path("a.sl7")), before);

    Start("file=" + Path("new.sl7"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(dir.filePath("new.sl7")));
}

// Saving into a missing directory must show exactly one message that names the path, keep the
// window open and create nothing.
TEST_F(FrmMainTest, aWriteErrorIsReportedAndTheWindowStaysOpen) {
    const std::string path = Path("missing-dir/x.sl7");
    Start("file=" + path);
    QTest::mouseClick(Button("OKButton"), Qt::LeftButton);
    ASSERT_EQ(messages.Messages.size(), 1);
    EXPECT_TRUE(messages.Messages[0].contains(QString::fromStdString(path)));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// Each pass starts anew with the range 0 to 80. 500 is held at 80 and -5 at 0, each with its own
// message. Return still accepts, and the held value is the one saved.
TEST_F(FrmMainTest, aTypedValueOutsideTheRangeIsHeldAtTheLimit) {
    const struct {
        const char* typed;
        double kept;
        const char* message;
    } cases[] = {
        {"500", 80, "Value must be lower than the Maximum Value!"},
        {"-5", 0, "Value must be higher than the Minimum Value!"},
    };
    for (const auto& c : cases) {
        messages.Messages.clear();
        Start("file=" + Path("x.sl7") + ",min=0,max=80,inter=80");
        TypeInto(Slider(3)->NTB(), c.typed);
        QTest::keyClick(Slider(3)->NTB()->Text1(), Qt::Key_Return);
        EXPECT_EQ(messages.Messages, QStringList({c.message})) << c.typed;
        EXPECT_EQ(Slider(3)->Value(), c.kept) << c.typed;
        EXPECT_EQ(window->result(), QDialog::Accepted);
        const auto content = ReadScheduleFile(Path("x.sl7"));
        ASSERT_EQ(content.Values.size(), 72u);
        EXPECT_EQ(content.Values[3], c.kept) << c.typed;
    }
}

TEST_F(FrmMainTest, aTargetThatMayNotBeReplacedIsRefusedAndTheWindowStaysOpen) {
    // Root would be let through by the system: the mode bits decide, as for any user.
    const std::string readOnly = Path("ro.sl7");
    WriteFile(readOnly, HeaderFile(0, 10, 10, {1, 2, 3}));
    const std::string before = FileText(readOnly);
    QFile::setPermissions(QString::fromStdString(readOnly),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const std::string pipe = Path("pipe.sl7");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{readOnly, "the file is read-only"}, {pipe, "it is not a regular file"}};
    for (const auto& c : cases) {
        messages.Messages.clear();
        Start("file=" + c.path); // a pipe is not read, so starting does not block
        QTest::mouseClick(Button("OKButton"), Qt::LeftButton);
        ASSERT_EQ(messages.Messages.size(), 1) << c.path;
        // The message is the fixed sentence with the path in quotes and the same reason that
        // ReplaceFileContent gives for that target.
        EXPECT_EQ(messages.Messages[0],
                  QStringLiteral("The schedule could not be written to \"%1\": %2")
                      .arg(QString::fromStdString(c.path), QString::fromLatin1(c.reason)));
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(FileText(readOnly), before);
    EXPECT_FALSE(QFileInfo(QString::fromStdString(readOnly)).permissions().testFlag(QFile::WriteOwner));
}

// Each pass makes a new small file system and leaves 0, 4096 or 8192 bytes free. Only the pass
// with nothing left must fail with one message, keep the window open and keep the old file. With a
// block or more free the save succeeds, and hour 1 of the weekday is saved as 7.
TEST_F(FrmMainTest, okOnAFullDiskKeepsTheOldFileAndSaysWhy) {
    for (unsigned long long leave = 0; leave <= 8192; leave += 4096) {
        SCOPED_TRACE("bytes left: " + std::to_string(leave));
        TINYFS_OR_SKIP(fs, 16);
        const std::string path = fs.Path("a.sl7");
        WriteFile(path, HeaderFile(0, 10, 10, {1, 2, 3}));
        const std::string before = FileText(path);
        fs.Fill(leave);
        messages.Messages.clear();
        Start("file=" + path);
        Slider(0)->SetValue(7);
        QTest::mouseClick(Button("OKButton"), Qt::LeftButton);
        if (leave == 0) {
            ASSERT_EQ(messages.Messages.size(), 1);
            EXPECT_EQ(messages.Messages[0],
                      QStringLiteral("The schedule could not be written to \"%1\": No space left on device")
                          .arg(QString::fromStdString(path)));
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(FileText(path), before);
        } else {
            EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join('\n').toStdString();
            EXPECT_EQ(window->result(), QDialog::Accepted);
            const auto content = ReadScheduleFile(path);
            ASSERT_EQ(content.Values.size(), 72u);
            EXPECT_EQ(content.Values[0], 7);
        }
        // Destroys the window within the pass, before the file system this pass made goes away at
        // the end of the loop body.
        window.reset();
    }
}

// A value that is no number makes StartUp return no window and a nonzero status. Its one message
// quotes the key with its "=" and the text.
TEST_F(FrmMainTest, aValueThatIsNoNumberEndsTheProgram) {
    int status = 0;
    EXPECT_FALSE(StartUp("file=/tmp/a.sl7,min=abc", messages, status));
    EXPECT_NE(status, 0);
    ASSERT_EQ(messages.Messages.size(), 1);
    EXPECT_TRUE(messages.Messages[0].contains("\"min=\""));
    EXPECT_TRUE(messages.Messages[0].contains("\"abc\""));
}

// With 0 to 10 in 10 intervals each step is 1, so Up moves hour 1 from the start value 5 to 6.
// Schedule() counts from 1 as (day, hour), so (1, 1) is weekday hour 1.
TEST_F(FrmMainTest, tabsKeepTheValuesOfEachDay) {
    Start("max=10,inter=10");
    Slider(0)->Slider()->setFocus();
    QTest::keyClick(Slider(0)->Slider(), Qt::Key_Up);
    EXPECT_EQ(Slider(0)->Value(), 6);
    ClickTab(1);
    EXPECT_EQ(Slider(0)->Value(), 5);
    TypeInto(Slider(1)->NTB(), "2.5");
    ClickTab(0); // the click takes the value still being typed
    EXPECT_EQ(Slider(0)->Value(), 6);
    ClickTab(1);
    EXPECT_EQ(Slider(1)->Value(), 2.5);
    EXPECT_EQ(window->Schedule()(1, 1), 6);
}

// Each refused value goes back to the value before and shows its own message. Raising the minimum
// to 0.5 keeps the slider positions: 0.5 sat in the middle of 0..1, and the middle of 0.5..1 is
// 0.75, on the hidden Sunday tab too.
TEST_F(FrmMainTest, rangeBoxesRefuseAMinimumAboveTheMaximum) {
    Start("");
    ChangeBox("MinNTB", "5");
    EXPECT_EQ(Box("MinNTB")->Value(), 0);
    ChangeBox("MaxNTB", "-1");
    EXPECT_EQ(Box("MaxNTB")->Value(), 1);
    EXPECT_EQ(messages.Messages, QStringList({"Minimum Value cannot exceed Maximum Value!",
                                              "Maximum Value must be higher than the Minimum Value!"}));
    ChangeBox("MinNTB", "0.5"); // sliders keep their positions: 0.5 -> 0.75
    EXPECT_EQ(Slider(0)->Value(), 0.75);
    ClickTab(2);
    EXPECT_EQ(Slider(0)->Value(), 0.75);
}

// The first browse is answered with nullopt, as if cancelled, and the name stays. The dialog was
// opened with the sl7 filter and the current name as its start path. The second answer chooses
// b.sl7, which is read at once, giving a maximum of 100 and 10.01 for weekday hour 1.
TEST_F(FrmMainTest, browseChoosesAndReadsAFileAndCancelKeepsTheName) {
    WriteFile(Path("b.sl7"), HeaderFile(0, 100, 100, {10, 20, 30}));
    Start("file=" + Path("none.sl7"));
    messages.FileAnswers.push_back(std::nullopt);
    QTest::mouseClick(Button("BrowseButton"), Qt::LeftButton);
    EXPECT_EQ(FileNameBox()->text().toStdString(), Path("none.sl7"));
    ASSERT_EQ(messages.FileDialogs.size(), 1u);
    EXPECT_EQ(messages.FileDialogs[0].Filter, "Duduz7 Files |*.sl7;*.SL7");
    EXPECT_EQ(messages.FileDialogs[0].InitialPath.toStdString(), Path("none.sl7"));

    messages.FileAnswers.push_back(QString::fromStdString(Path("b.sl7")));
    QTest::mouseClick(Button("BrowseButton"), Qt::LeftButton);
    EXPECT_EQ(FileNameBox()->text().toStdString(), Path("b.sl7"));
    EXPECT_EQ(Box("MaxNTB")->Value(), 100);
    EXPECT_DOUBLE_EQ(Slider(0)->Value(), 10.01);
    EXPECT_TRUE(Button("OKButton")->isEnabled());
}

// Typing a name changes nothing until the focus leaves the box. Then the file is read (hour 4
// shows 10.04) and OK turns on. Leaving with the same name does not read the file again, so 77
// stays. Clearing the name turns OK off and keeps the values.
TEST_F(FrmMainTest, theFileNameBoxReadsANewNameOnlyAndEnablesOk) {
    WriteFile(Path("b.sl7"), HeaderFile(0, 100, 100, {10, 20, 30}));
    Start("max=100,inter=100");
    QLineEdit* name = FileNameBox();
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, QString::fromStdString(Path("b.sl7")));
    EXPECT_FALSE(Button("OKButton")->isEnabled());
    TabAway(name);
    EXPECT_TRUE(Button("OKButton")->isEnabled());
    EXPECT_DOUBLE_EQ(Slider(3)->Value(), 10.04);

    Slider(3)->SetValue(77);
    QTest::mouseClick(name, Qt::LeftButton);
    TabAway(name); // the same name: the change stays
    EXPECT_EQ(Slider(3)->Value(), 77);

    QTest::mouseClick(name, Qt::LeftButton);
    name->clear();
    TabAway(name);
    EXPECT_FALSE(Button("OKButton")->isEnabled());
    EXPECT_EQ(Slider(3)->Value(), 77);
}

// With -500 to 5000 in 1000 intervals a step is 5.5, so 400.01 is not on a step, yet it is shown
// and saved unchanged. The same holds for the other days, and no message appears.
TEST_F(FrmMainTest, wideRangesKeepTheirValuesWithoutMessages) {
    WriteFile(Path("w.sl7"), HeaderFile(-500, 5000, 1000, {400, -300, 4000}));
    Start("file=" + Path("w.sl7"));
    EXPECT_DOUBLE_EQ(Slider(0)->Value(), 400.01);
    QTest::mouseClick(Button("OKButton"), Qt::LeftButton);
    EXPECT_TRUE(messages.Messages.isEmpty());
    const auto content = ReadScheduleFile(Path("w.sl7"));
    ASSERT_EQ(content.Values.size(), 72u);
    EXPECT_DOUBLE_EQ(content.Values[24], -299.99);
    EXPECT_DOUBLE_EQ(content.Values[71], 4000.24);
}

// Expected start value for 20 to 30: 20 on every day, the minimum, rather than the middle 25.
TEST_F(FrmMainTest, startValuesStayWithinARangeAboveZero) {
    Start("min=20,max=30");
    ExpectAll(AllDays(), 20);
    EXPECT_TRUE(messages.Messages.isEmpty());
}

namespace {

/// A mouse event as the window system delivers it to the widget holding the mouse during a drag.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global) {
    // The local position is mapped from the global point even when that point lies over another
    // slider, because during a drag the pressed widget keeps getting the events. The held buttons
    // are left on a press or move and none on release.
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, local, QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

/// The point on a slider at a height between its top (0) and its bottom (1).
QPoint OnSlider(SliderNumber* slider, double place) {
    // place 0 is the top row and 1 the bottom row (height - 1), taken at the slider's horizontal
    // middle and returned in global coordinates.
    QSlider* bar = slider->Slider();
    return bar->mapToGlobal(QPoint(bar->width() / 2, static_cast<int>(place * (bar->height() - 1))));
}

} // namespace

// Range 0 to 10 in 10 steps, so every slider starts at 5. From hour 6 at 5 down to hour 12 at 0,
// each hour falls by 5/6: 4.17, 3.33, 2.5, 1.67 and 0.83 are expected as 4, 3, 2, 2 and 1.
TEST_F(FrmMainTest, oneDragDrawsTheWeekdayWhichIsCopiedToTheWeekendAndUndone) {
    Start("file=" + Path("d.sl7") + ",min=0,max=10,inter=10");
    // From the top of hour 1 to the bottom of hour 12 in one drag, passing hour 6 on the way.
    QWidget* pressed = Slider(0)->Slider();
    SendMouse(pressed, QEvent::MouseButtonPress, OnSlider(Slider(0), 0));
    SendMouse(pressed, QEvent::MouseMove, OnSlider(Slider(5), 0.5));
    SendMouse(pressed, QEvent::MouseMove, OnSlider(Slider(11), 1));
    SendMouse(pressed, QEvent::MouseButtonRelease, OnSlider(Slider(11), 1));
    const std::vector<double> shown = ShownValues();
    // Hours 2 to 5 on the line down to hour 6, hours 7 to 11 on the line on to hour 12.
    EXPECT_EQ(std::vector<double>(shown.begin(), shown.begin() + 12),
              (std::vector<double>{10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 0}));
    EXPECT_EQ(shown[12], 5); // the PM hours were not crossed

    // The copy to Saturday and Sunday is a single undo step. The first undo takes back only the
    // copy and the second takes back the whole drag, after which Undo is off.
    QTest::mouseClick(Button("CopyDayButton"), Qt::LeftButton);
    const auto copied = AllDays();
    EXPECT_EQ(copied[1], shown);
    EXPECT_EQ(copied[2], shown);

    // Each of the two changes is undone in one step, and done again.
    QTest::mouseClick(Button("UndoButton"), Qt::LeftButton);
    const auto afterUndo = AllDays();
    EXPECT_EQ(afterUndo[0], shown);
    ExpectAll({afterUndo[1], afterUndo[2]}, 5);
    QTest::mouseClick(Button("UndoButton"), Qt::LeftButton);
    ExpectAll(AllDays(), 5);
    EXPECT_FALSE(Button("UndoButton")->isEnabled());
    QTest::mouseClick(Button("RedoButton"), Qt::LeftButton);
    EXPECT_EQ(ShownValues(), shown);

    // What is saved is what is shown.
    QTest::mouseClick(Button("OKButton"), Qt::LeftButton);
    const auto content = ReadScheduleFile(Path("d.sl7"));
    ASSERT_EQ(content.Values.size(), 72u);
    EXPECT_EQ(std::vector<double>(content.Values.begin(), content.Values.begin() + 24), shown);
    EXPECT_EQ(content.Values[24], 5);
}

TEST_F(FrmMainTest, drawingOnTheChartSetsTheShownDay) {
    Start("min=0,max=10,inter=10");
    ClickTab(2);
    auto* chart = window->findChild<QWidget*>("Chart");
    ASSERT_TRUE(chart);
    // The drawing area lies 4 pixels inside the chart at the top and left and 5 at the right and
    // bottom. From 10 at hour 1 to 0 at hour 24, hour 12 is 10 - 11 × 10/23 = 5.2, which gives the
    // step 5.
    const QRect inner = chart->rect().adjusted(4, 4, -5, -5);
    SendMouse(chart, QEvent::MouseButtonPress, chart->mapToGlobal(QPoint(inner.left() + 1, inner.top())));
    SendMouse(chart, QEvent::MouseMove, chart->mapToGlobal(QPoint(inner.right(), inner.bottom())));
    SendMouse(chart, QEvent::MouseButtonRelease, chart->mapToGlobal(QPoint(inner.right(), inner.bottom())));
    EXPECT_EQ(Slider(0)->Value(), 10);
    EXPECT_EQ(Slider(23)->Value(), 0);
    EXPECT_EQ(Slider(11)->Value(), 5); // hour 12 of 24 on the line from 10 down to 0
    // The weekday was not drawn on, so its hour 1 keeps the start value 5. Ctrl+Z then takes back
    // the whole drag in one step.
    EXPECT_EQ(window->Schedule()(1, 1), 5);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    ExpectAll({ShownValues()}, 5);
}

// Right and Left move the focus between neighbouring hours. Plus, Minus and PageUp each move one
// step of 1 here: 5 to 6, then down to 4, then up to 5.
TEST_F(FrmMainTest, theKeyboardMovesBetweenHoursStepsAndTypesValues) {
    Start("min=0,max=10,inter=10");
    QSlider* first = Slider(0)->Slider();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Right);
    QSlider* second = Slider(1)->Slider();
    ASSERT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Plus);
    EXPECT_EQ(Slider(1)->Value(), 6);
    QTest::keyClick(second, Qt::Key_Minus);
    QTest::keyClick(second, Qt::Key_Minus);
    EXPECT_EQ(Slider(1)->Value(), 4);
    QTest::keyClick(second, Qt::Key_PageUp);
    EXPECT_EQ(Slider(1)->Value(), 5);
    QTest::keyClick(second, Qt::Key_Left);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(Slider(0)->Value(), 5);

    // Typing replaces the value, within the range rules of the boxes.
    QTest::keyClick(first, '7');
    QLineEdit* box = Slider(0)->NTB()->Text1();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, ".5");
    EXPECT_EQ(box->text(), "7.5");
    TabAway(box);
    EXPECT_EQ(Slider(0)->Value(), 7.5);
    first->setFocus();
    QTest::keyClick(first, '1');
    QTest::keyClicks(box, "2");
    TabAway(box);
    EXPECT_EQ(Slider(0)->Value(), 10);
    EXPECT_EQ(messages.Messages, QStringList{"Value must be lower than the Maximum Value!"});

    // Every change is undone by Ctrl+Z, one at a time.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Slider(0)->Value(), 7.5);
    QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Slider(0)->Value(), 5);
    QTest::keyClick(first, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Slider(0)->Value(), 7.5);
}

// From 5 to 3, given in reverse, still sets hours 3 to 5 (indices 2 to 4) and leaves hours 2 and 6
// at 5. A value of 20 for the range is held at 10 with the message.
TEST_F(FrmMainTest, aRangeOfHoursTakesOneValueHeldWithinTheRange) {
    Start("min=0,max=10,inter=10");
    window->findChild<QSpinBox*>("FromHourBox")->setValue(5);
    window->findChild<QSpinBox*>("ToHourBox")->setValue(3);
    TypeInto(Box("HoursValueNTB"), "2");
    QTest::mouseClick(Button("SetHoursButton"), Qt::LeftButton);
    const std::vector<double> shown = ShownValues();
    EXPECT_EQ(shown[1], 5);
    EXPECT_EQ(shown[2], 2);
    EXPECT_EQ(shown[4], 2);
    EXPECT_EQ(shown[5], 5);
    TypeInto(Box("HoursValueNTB"), "20");
    QTest::mouseClick(Button("SetHoursButton"), Qt::LeftButton);
    EXPECT_EQ(Slider(3)->Value(), 10);
    EXPECT_EQ(messages.Messages, QStringList{"Value must be lower than the Maximum Value!"});
}

TEST_F(FrmMainTest, csvTablesGoOutAndComeBackAndAWrongOneChangesNothing) {
    Start("min=0,max=10,inter=10");
    ClickTab(1);
    Slider(23)->SetValue(1.5);
    ClickTab(0);
    messages.FileAnswers.push_back(dir.filePath("out.csv"));
    QTest::mouseClick(Button("ExportButton"), Qt::LeftButton);
    const std::string table = FileText(Path("out.csv"));
    // The first 39 characters are the header line (30 with "\r\n") and the row for hour 1 (9).
    // Saturday hour 24 shows the 1.5 set before.
    EXPECT_EQ(table.substr(0, 39), "hour,weekday,saturday,sunday\r\n1,5,5,5\r\n");
    EXPECT_NE(table.find("\r\n24,5,1.5,5\r\n"), std::string::npos);

    std::string edited = table;
    // The 11 characters replaced are "\r\n1,5,5,5\r\n", so only the weekday value of hour 1
    // becomes 3 in the table read back.
    edited.replace(edited.find("\r\n1,5,5,5\r\n"), 11, "\r\n1,3,5,5\r\n");
    WriteFile(Path("in.csv"), edited);
    messages.FileAnswers.push_back(dir.filePath("in.csv"));
    QTest::mouseClick(Button("ImportButton"), Qt::LeftButton);
    EXPECT_EQ(Slider(0)->Value(), 3);
    EXPECT_EQ(window->Schedule()(2, 24), 1.5);

    WriteFile(Path("bad.csv"), "hour,weekday,saturday,sunday\r\n1,99,5,5\r\n");
    messages.FileAnswers.push_back(dir.filePath("bad.csv"));
    QTest::mouseClick(Button("ImportButton"), Qt::LeftButton);
    EXPECT_EQ(messages.Messages, QStringList{"The table \"" + dir.filePath("bad.csv") +
                                             "\" was not read: Line 2: 99 is outside the range 0 to 10"});
    EXPECT_EQ(Slider(0)->Value(), 3);
}
