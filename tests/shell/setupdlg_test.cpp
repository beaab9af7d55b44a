// The settings dialog and the reading and storing of the defaults file, driven offscreen.
#include "dftbytes.h"
#include "dftfile.h"
#include "fonts.h"
#include "readdft.h"
#include "scriptedplatform.h"
#include "settings.h"
#include "setupdlg.h"
#include "shellglobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

/// A form window that records the unit conversions asked of it.
class RecordingWindow : public TDocumentWindow {
public:
    using TDocumentWindow::TDocumentWindow;
    // Records each requested conversion as an (old, new) unit-system pair instead of converting,
    // so tests can check which windows were asked and in which direction.
    void ConvertUnits(int oldSystem, int newSystem) override { Calls << qMakePair(oldSystem, newSystem); }
    QList<QPair<int, int>> Calls;
};

// Tests run against the global application state: SetUp saves the settings and program directory,
// points the program directory at a fresh temporary directory so the defaults and run settings
// files live there, and loads shipped defaults; TearDown restores both.
class SetupDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedSettings = AppState().Settings;
        savedProgramDir = AppState().ProgramDir;
        AppState().ProgramDir = dir.path();
        // The shipped defaults use unit system 1, as the OK test shows by expecting a 1 to 2
        // conversion after English is checked, and the argument comes back as the stored engine
        // directory.
        AppState().Settings = ShippedDefaults("/opt/kalmos");
    }
    void TearDown() override {
        AppState().Settings = savedSettings;
        AppState().ProgramDir = savedProgramDir;
    }

    std::string DftFile() const { return (dir.path() + QStringLiteral("/BRAMOLI.DFT")).toStdString(); }

    /// A picture file of the given width, left half red and right half blue.
    QString MakePicture(const QString& name, int width) {
        QImage image(width, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The loop starts at width / 2: for width 32 columns 16 to 31 turn blue, for width 16
        // columns 8 to 15.
        for (int x = width / 2; x < width; ++x)
            for (int y = 0; y < 16; ++y)
                image.setPixelColor(x, y, Qt::blue);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    // Clicks the tab at its centre as a user would, then checks that the stacked pages followed
    // the tab bar.
    void ShowPage(TSetupDlg& dlg, int index) {
        QTest::mouseClick(dlg.TabSet, Qt::LeftButton, {}, dlg.TabSet->tabRect(index).center());
        ASSERT_EQ(dlg.Notebook->currentIndex(), index);
    }

    // Records message boxes, beeps and colour and picture requests, which tests read through
    // Messages and Of; Answer and Cancel script the reply to later requests of that kind.
    ScopedScriptedPlatform platform;
    QTemporaryDir dir;
    TSettingsRecord savedSettings;
    QString savedProgramDir;
};

} // namespace

TEST_F(SetupDlgTest, readDFT_missingFile_asksToCopyItAndFails) {
    AppState().Settings.EngineDir = "kept";
    EXPECT_FALSE(ReadDFT());
    EXPECT_EQ(platform.Messages(),
              QStringList{"Please copy the BRAMOLI.DFT file into the " + dir.path() + " directory."});
    EXPECT_EQ(platform.Of("message").first().Details.first(), "0");
    EXPECT_EQ(platform.Of("beep").size(), 1);
    EXPECT_EQ(AppState().Settings.EngineDir, "kept");
}

TEST_F(SetupDlgTest, readDFT_shortFile_saysDamagedAndLeavesFileAndSettings) {
    // 3000 bytes, short of the 5452 bytes a store writes; the failed read must neither rewrite the
    // file nor change the settings.
    const std::string shortFile(3000, '\x05');
    dfttest::WriteBytes(DftFile(), shortFile);
    AppState().Settings.EngineDir = "kept";
    EXPECT_FALSE(ReadDFT());
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains(dir.path() + "/BRAMOLI.DFT"))
        << platform.Messages()[0].toStdString();
    EXPECT_TRUE(platform.Messages()[0].contains("damaged"));
    EXPECT_EQ(dfttest::ReadBytes(DftFile()), shortFile);
    EXPECT_EQ(AppState().Settings.EngineDir, "kept");
}

TEST_F(SetupDlgTest, readDFT_goodFile_fillsSettings) {
    dfttest::DftBytes f;
    // Writes a 32-bit 2 at offset 0, a 16-bit 14 at 16 and strings at 2324 and 4888, which the
    // checks tie to unit system, font size, engine directory and Links[3]; 4888 is 4120 plus 3
    // times 256, with the first link at 4120.
    f.Int32(0, 2).Int16(16, 14).Str(2324, "/srv/engine").Str(4888, "/bin/four");
    dfttest::WriteBytes(DftFile(), f.Bytes);
    ASSERT_TRUE(ReadDFT());
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_EQ(AppState().Settings.UnitSystem, 2);
    EXPECT_EQ(AppState().Settings.FontSize, 14);
    EXPECT_EQ(AppState().Settings.EngineDir, "/srv/engine");
    EXPECT_EQ(AppState().Settings.Links[3], "/bin/four");
}

TEST_F(SetupDlgTest, dialog_tabsTakePageNamesAndSwitchPages) {
    TSetupDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "BRAMOLI Setup");
    ASSERT_EQ(dlg.TabSet->count(), 3);
    EXPECT_EQ(dlg.TabSet->tabText(0), "QUIVAR");
    EXPECT_EQ(dlg.TabSet->tabText(1), "Links");
    EXPECT_EQ(dlg.TabSet->tabText(2), "Font");
    // Page 2 is shown first so that switching to page 1 can check the font page is hidden again.
    ShowPage(dlg, 2);
    EXPECT_TRUE(dlg.FontBox->isVisible());
    ShowPage(dlg, 1);
    EXPECT_TRUE(dlg.LinkFileE[0]->isVisible());
    EXPECT_FALSE(dlg.FontBox->isVisible());
    // The controls carry the names tests and other code look them up by.
    for (const char* name : {"SIB", "English", "Header", "Simulationcard", "LinkFile4E", "SpeedButton4",
                             "FontBox", "SizeSpin", "Color4Box", "ComboBox4", "OKBtn", "CancelBtn", "Store"})
        EXPECT_NE(dlg.findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(SetupDlgTest, dialog_showRefillsFromSettingsEachTime) {
    // Traces: FontIndex 4 picks the fifth font name; Colors[3] shows in swatch 4, so swatches
    // count from 1; styles 3 and 0 show as Underline and Normal, in the order Normal 0, Bold 1,
    // Italic 2, Underline 3 that the style list test also uses.
    AppState().Settings.UnitSystem = 2;
    AppState().Settings.IncludeHeader = 0;
    AppState().Settings.IncludeSimulationCard = 1;
    AppState().Settings.Links = {"/bin/a", "/bin/b", "", "/bin/d", "/bin/e"};
    AppState().Settings.FontSize = 0; // shows 10
    AppState().Settings.FontIndex = 4;
    AppState().Settings.Colors[3] = ColorRef(1, 2, 3);
    AppState().Settings.Styles = {3, 2, 1, 0};
    TSetupDlg dlg;
    dlg.show();
    EXPECT_TRUE(dlg.English->isChecked());
    EXPECT_FALSE(dlg.Header->isChecked());
    EXPECT_TRUE(dlg.Simulationcard->isChecked());
    EXPECT_EQ(dlg.LinkFileE[1]->text(), "/bin/b");
    EXPECT_EQ(dlg.LinkFileE[3]->text(), "/bin/d");
    EXPECT_EQ(dlg.SizeSpin->value(), 10);
    EXPECT_EQ(dlg.SizeSpin->minimum(), 6);
    EXPECT_EQ(dlg.SizeSpin->maximum(), 50);
    const QStringList fonts{"Arial", "Courier New", "MS Sans Serif", "Terminal", "Times New Roman"};
    ASSERT_EQ(dlg.FontBox->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dlg.FontBox->itemText(i), fonts[i]);
    EXPECT_EQ(dlg.FontBox->currentText(), "Times New Roman");
    EXPECT_EQ(dlg.SwatchColor(4), QColor(1, 2, 3));
    EXPECT_EQ(dlg.ComboBox[0]->currentText(), "Underline");
    EXPECT_EQ(dlg.ComboBox[3]->currentText(), "Normal");

    // Values changed elsewhere while the dialog is hidden appear on the next showing.
    dlg.OKBtn->click();
    AppState().Settings.UnitSystem = 1;
    AppState().Settings.Links[0] = "/bin/changed";
    dlg.show();
    EXPECT_TRUE(dlg.SIB->isChecked());
    EXPECT_EQ(dlg.LinkFileE[0]->text(), "/bin/changed");
    EXPECT_EQ(dlg.FontBox->count(), 5);
}

TEST_F(SetupDlgTest, okAndCancel_takeTheValuesAndConvertFormWindowsAlike) {
    // OK, Cancel and Escape all close the dialog alike here: result 1, hidden, and the edited
    // values taken into the settings.
    for (const char* how : {"OK", "Cancel", "Escape"}) {
        SCOPED_TRACE(how);
        AppState().Settings = ShippedDefaults("/e");
        AppState().Settings.FontSize = 0;
        AppState().Settings.Links[4] = "/bin/fifth";
        // Three window kinds in one list: only the form window is asked to convert units, the form
        // source and deck editor windows are not.
        RecordingWindow form(kindForm), source(kindFormSource), deck(kindDeckEditor);
        TSetupDlg dlg;
        dlg.SetDocumentWindows([&] { return QList<TDocumentWindow*>{&deck, &form, &source}; });
        dlg.show();
        dlg.English->setChecked(true);
        dlg.Header->setChecked(false);
        dlg.FontBox->setCurrentIndex(3);
        dlg.LinkFileE[0]->setText("/bin/one");
        if (QString(how) == "OK")
            dlg.OKBtn->click();
        else if (QString(how) == "Cancel")
            dlg.CancelBtn->click();
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), 1);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(AppState().Settings.UnitSystem, 2);
        // The shipped unit system 1 changed to English gives one ConvertUnits(1, 2) call on the
        // form window.
        EXPECT_EQ(form.Calls, (QList<QPair<int, int>>{{1, 2}}));
        EXPECT_TRUE(source.Calls.isEmpty());
        EXPECT_TRUE(deck.Calls.isEmpty());
        EXPECT_EQ(AppState().Settings.IncludeHeader, 0);
        EXPECT_EQ(AppState().Settings.IncludeSimulationCard, 1);
        EXPECT_EQ(AppState().Settings.Reserved12, 1);
        EXPECT_EQ(AppState().Settings.FontSize, 10); // a stored size of 0 showed 10 and comes back as 10
        EXPECT_EQ(AppState().Settings.FontIndex, 3);
        EXPECT_EQ(AppState().Settings.Links[0], "/bin/one");
        EXPECT_EQ(AppState().Settings.Links[4], ""); // the fifth link is emptied
    }
}

// The reverse case: with 2 stored and SIB chosen, the form window is asked to convert from 2 to 1.
TEST_F(SetupDlgTest, okWithSecondaryUnitsStored_convertsFromSecondaryToPrimary) {
    AppState().Settings.UnitSystem = 2;
    RecordingWindow form(kindForm);
    TSetupDlg dlg;
    dlg.SetDocumentWindows([&] { return QList<TDocumentWindow*>{&form}; });
    dlg.show();
    dlg.SIB->setChecked(true);
    dlg.OKBtn->click();
    EXPECT_EQ(AppState().Settings.UnitSystem, 1);
    EXPECT_EQ(form.Calls, (QList<QPair<int, int>>{{2, 1}}));
}

TEST_F(SetupDlgTest, colourSwatch_opensPresetDialogWithNamedColoursAndStoresOnOK) {
    AppState().Settings.Colors[1] = ColorRef(128, 128, 128);
    TSetupDlg dlg;
    dlg.show();
    ShowPage(dlg, 2);
    // The answer is scripted before the click, so the colour dialog opened by the swatch returns
    // 10, 20, 30.
    platform.Answer("color", QColor(10, 20, 30));
    QTest::mouseClick(dlg.ColorBox[1], Qt::LeftButton);
    ASSERT_EQ(platform.Of("color").size(), 1);
    const QStringList details = platform.Of("color").first().Details;
    const QStringList expected{"#808080", // the swatch's own colour
                               "#000000", "#ff0000", "#0000ff", "#008000", "#808080", "#800080", "#00ffff",
                               "#ffff00", "#c0c0c0", "#000080", "#ff00ff", "#00ff00", "#ffffff", "#ffffff"};
    // The dialog is offered the swatch's current colour followed by a fixed list of fourteen
    // preset colours.
    EXPECT_EQ(details, expected);
    // ColorBox[1] is swatch 2: box indices count from 0, SwatchColor from 1.
    EXPECT_EQ(dlg.SwatchColor(2), QColor(10, 20, 30));
    EXPECT_EQ(dlg.ColorBox[1]->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(AppState().Settings.Colors[1], ColorRef(128, 128, 128)); // not before OK

    // A cancelled colour dialog leaves the swatch.
    platform.Cancel("color");
    QTest::mouseClick(dlg.ColorBox[1], Qt::LeftButton);
    EXPECT_EQ(dlg.SwatchColor(2), QColor(10, 20, 30));

    dlg.OKBtn->click();
    // Only OK copies the swatch into the settings. 10, 20, 30 is stored with red in the low byte:
    // 0x0A, then green 0x14, blue 0x1E, giving 0x001E140A.
    EXPECT_EQ(AppState().Settings.Colors[1], 0x001E140A);
}

TEST_F(SetupDlgTest, store_keepsTheStoredValueOfSwatchesNotChosenAnew) {
    // System colour references and values with a high byte show as some RGB colour, but only a colour
    // the user chose may replace them.
    AppState().Settings.Colors = {static_cast<int32_t>(0x80000008), 0x02123456, ColorRef(1, 2, 3),
                                  static_cast<int32_t>(0x80000012)};
    TSetupDlg dlg;
    dlg.show();
    ShowPage(dlg, 2);
    platform.Answer("color", QColor(10, 20, 30));
    // Swatch 3 gets a new colour and swatch 4 is opened but cancelled, so only the third stored
    // value may change.
    QTest::mouseClick(dlg.ColorBox[2], Qt::LeftButton);
    platform.Cancel("color"); // opened and cancelled: still untouched
    QTest::mouseClick(dlg.ColorBox[3], Qt::LeftButton);
    dlg.Store->click();
    ASSERT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    const std::string b = dfttest::ReadBytes(DftFile());
    // The colours are four consecutive 32-bit values from offset 5400; the first, second and
    // fourth keep their stored bits, the third is the chosen 10, 20, 30.
    ASSERT_EQ(b.size(), 5452u);
    EXPECT_EQ(static_cast<uint32_t>(dfttest::Int32At(b, 5400)), 0x80000008u);
    EXPECT_EQ(dfttest::Int32At(b, 5404), 0x02123456);
    EXPECT_EQ(dfttest::Int32At(b, 5408), 0x001E140A);
    EXPECT_EQ(static_cast<uint32_t>(dfttest::Int32At(b, 5412)), 0x80000012u);
    EXPECT_EQ(static_cast<uint32_t>(AppState().Settings.Colors[0]), 0x80000008u);
}

TEST_F(SetupDlgTest, styleList_storesAllFourStylesWhenChosen) {
    AppState().Settings.Styles = {0, 0, 0, 0};
    TSetupDlg dlg;
    dlg.show();
    ShowPage(dlg, 2);
    dlg.ComboBox[2]->setFocus();
    QTest::keyClick(dlg.ComboBox[2], Qt::Key_Down); // Normal -> Bold
    QTest::keyClick(dlg.ComboBox[2], Qt::Key_Down); // -> Italic
    // The change lands in the settings at once, without OK or Store: Normal 0 went down twice to
    // Italic 2 in the third slot.
    EXPECT_EQ(AppState().Settings.Styles, (std::array<int32_t, 4>{0, 0, 2, 0}));
}

TEST_F(SetupDlgTest, pictureButton_takesThePictureAndShowsOneOrTwoImages) {
    const QString wide = MakePicture("wide.bmp", 32);
    const QString narrow = MakePicture("narrow.bmp", 16);
    TSetupDlg dlg;
    dlg.show();
    ShowPage(dlg, 1);

    platform.Answer("picture", wide);
    QTest::mouseClick(dlg.SpeedButton[1], Qt::LeftButton);
    ASSERT_EQ(platform.Of("picture").size(), 1);
    EXPECT_EQ(platform.Of("picture").first().Text,
              "Select a bitmap for the button (16 x 16 or 32 x 16 pixels)");
    EXPECT_EQ(platform.Of("picture").first().Details, QStringList{"Bitmaps (*.bmp)|*.bmp"});
    EXPECT_EQ(AppState().Settings.PicturePaths[1], wide.toStdString());
    // A 32-wide picture is split: the normal icon shows its left, red half and the disabled icon
    // its right, blue half, so x 12 is red and x 4 is blue at 16 by 16.
    const QIcon icon = dlg.SpeedButton[1]->icon();
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Normal).toImage().pixelColor(12, 8), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage().pixelColor(4, 8), QColor(Qt::blue));

    platform.Answer("picture", narrow);
    QTest::mouseClick(dlg.SpeedButton[3], Qt::LeftButton);
    EXPECT_EQ(AppState().Settings.PicturePaths[3], narrow.toStdString());
    // A 16-wide picture is shown whole: red left of x 8, blue from x 8, so x 2 is red and x 13
    // blue.
    const QImage shown = dlg.SpeedButton[3]->icon().pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(shown.pixelColor(2, 8), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(13, 8), QColor(Qt::blue));

    // Cancelled: nothing changes. Not a picture: reported, not taken.
    platform.Cancel("picture");
    QTest::mouseClick(dlg.SpeedButton[1], Qt::LeftButton);
    const QString junk = dir.filePath("junk.bmp");
    dfttest::WriteBytes(junk.toStdString(), "not a bitmap");
    platform.Answer("picture", junk);
    QTest::mouseClick(dlg.SpeedButton[1], Qt::LeftButton);
    // Neither the cancelled pick nor the unreadable file replaces the first picture; only the
    // unreadable file produces a message, which names it.
    EXPECT_EQ(AppState().Settings.PicturePaths[1], wide.toStdString());
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains(junk));
}

TEST_F(SetupDlgTest, store_writesTheFileWithLinkPicturesAndFifthLinkEmpty) {
    const QString pic = MakePicture("x.bmp", 16);
    AppState().Settings.Links[4] = "/bin/fifth";
    AppState().Settings.Reserved788[0][200] = 0xAB; // reserved bytes as read are written back
    TSetupDlg dlg;
    dlg.show();
    dlg.English->setChecked(true);
    dlg.LinkFileE[0]->setText("C:\\APP\\X.EXE");
    dlg.SizeSpin->setValue(13);
    platform.Answer("picture", pic);
    // The picture handler is called directly; the stored string and the read-back below show the
    // picture attached to the first link.
    dlg.SpeedButton1Click(1);
    dlg.Store->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(platform.Messages().isEmpty());

    const std::string b = dfttest::ReadBytes(DftFile());
    ASSERT_EQ(b.size(), 5452u);
    // English stores unit system 2 at offset 0, and the spin box's 13 lands as a 16-bit value at
    // 16.
    EXPECT_EQ(dfttest::Int32At(b, 0), 2);
    EXPECT_EQ(dfttest::Int32At(b, 12), 1);
    EXPECT_EQ(dfttest::Int16At(b, 16), 13);
    EXPECT_EQ(static_cast<uint8_t>(b[788 + 200]), 0xAB);
    EXPECT_EQ(dfttest::StrAt(b, 2324), "/opt/kalmos");
    EXPECT_EQ(dfttest::Int32At(b, 4116), 5);
    // On disk the first link carries its picture after a 0x01 byte; the 256-byte step from 4120
    // puts the fifth link at 5144, stored empty although Links[4] was set.
    EXPECT_EQ(dfttest::StrAt(b, 4120), "C:\\APP\\X.EXE\x01" + pic.toStdString());
    EXPECT_EQ(dfttest::StrAt(b, 5144), "");
    // In memory the link stays the plain application path.
    EXPECT_EQ(AppState().Settings.Links[0], "C:\\APP\\X.EXE");

    // Read back at the next start: the link and its picture again.
    AppState().Settings = TSettingsRecord{};
    ASSERT_TRUE(ReadDFT());
    EXPECT_EQ(AppState().Settings.Links[0], "C:\\APP\\X.EXE");
    EXPECT_EQ(AppState().Settings.PicturePaths[0], pic.toStdString());
    EXPECT_EQ(AppState().Settings.FontSize, 13);
}

// The parallel runs start at the computer's cores and follow them until another count is chosen; Store
// writes the run settings file beside the defaults file, which reads back at the next start, and a file
// that cannot be read is reported and leaves the default.
TEST_F(SetupDlgTest, parallelRuns_storedInTheRunSettingsFile) {
    const QString runFile = dir.path() + "/BRAMOLI.RUN";
    {
        TSetupDlg dlg;
        dlg.show();
        // With no count stored the spin box shows the core count, and storing it unchanged keeps
        // 0, meaning follow the cores.
        EXPECT_EQ(dlg.ParallelSpin->value(), DefaultParallelRuns());
        dlg.Store->click();
        EXPECT_EQ(AppState().RunSettings.ParallelRuns, 0);
        EXPECT_FALSE(QFileInfo::exists(runFile)) << "an unchanged count writes no file";
    }
    {
        TSetupDlg dlg;
        dlg.show();
        // Picks a count that differs from the default on any machine: 7, or 6 where the default is
        // 7.
        dlg.ParallelSpin->setValue(DefaultParallelRuns() == 7 ? 6 : 7);
        dlg.Store->click();
        EXPECT_TRUE(platform.Messages().isEmpty());
    }
    const int chosen = DefaultParallelRuns() == 7 ? 6 : 7;
    EXPECT_EQ(dfttest::ReadBytes(runFile.toStdString()), "ParallelRuns=" + std::to_string(chosen) + "\n");
    // The count goes only to the run settings file; the defaults file keeps its 5452 bytes.
    EXPECT_EQ(dfttest::ReadBytes(DftFile()).size(), 5452u);
    AppState().RunSettings = TRunSettings{};
    ASSERT_TRUE(ReadDFT());
    EXPECT_EQ(AppState().RunSettings.ParallelRuns, chosen);

    QFile f(runFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("ParallelRuns=0\n");
    f.close();
    // A bad run file does not fail ReadDFT: the count falls back to 0 and one message gives the
    // path and line.
    ASSERT_TRUE(ReadDFT());
    EXPECT_EQ(AppState().RunSettings.ParallelRuns, 0);
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].startsWith(runFile + ": Line 1: ParallelRuns must be"))
        << platform.Messages()[0].toStdString();
}

TEST_F(SetupDlgTest, store_writeError_namesFileAndReasonAndKeepsDialogOpen) {
    // A directory in the defaults file's place cannot be replaced.
    QDir(dir.path()).mkpath("BRAMOLI.DFT/inner");
    TSetupDlg dlg;
    dlg.show();
    dlg.English->setChecked(true);
    dlg.Store->click();
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains(dir.path() + "/BRAMOLI.DFT"))
        << platform.Messages()[0].toStdString();
    EXPECT_EQ(platform.Of("message").first().Details.first(), "0");
    // On a write error the dialog stays open, unlike a successful Store, while the values are
    // already in the settings.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(AppState().Settings.UnitSystem, 2); // the values were taken all the same
    EXPECT_TRUE(QFileInfo(dir.path() + "/BRAMOLI.DFT/inner").isDir());
}

TEST(Fonts, storedFontNamesResolveToInstalledFonts) {
    // Substitutes must be installed before the checks: substitute() tests the registered mapping
    // case-insensitively, QFontInfo the family actually resolved, which needs those fonts
    // installed.
    InstallFontSubstitutes();
    const struct {
        const char* Stored;
        const char* Installed;
    } cases[] = {{"Courier New", "Liberation Mono"},   {"Arial", "Liberation Sans"},
                 {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
                 {"Terminal", "Liberation Mono"},      {"MS LineDraw", "Liberation Mono"}};
    for (const auto& c : cases) {
        // Fontconfig maps some of the names by itself; the substitution must be there for all.
        EXPECT_EQ(QFont::substitute(c.Stored).compare(c.Installed, Qt::CaseInsensitive), 0) << c.Stored;
        EXPECT_EQ(QFontInfo(QFont(c.Stored, 10)).family(), c.Installed) << c.Stored;
    }
}
