// The distributable dialog, driven offscreen: Browse, the destination's directory dialog, OK's name
// check, create question and messages, and the destination and list kept between uses.
#include "createiddlg.h"
#include "dftfile.h"
#include "packing.h"
#include "scriptedplatform.h"
#include "shellglobals.h"
#include "tinyfs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bramoli;

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// On a failed open, ASSERT_TRUE returns from this helper only; the calling test goes on, with the
// failure recorded.
void Put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

/// An installation in a temporary folder; the program runs from its EXE folder, the working directory
/// holds a form document.
class CreateIDDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* d : {"inst/EXE", "inst/USERLIB", "work"})
            QDir().mkpath(dir.filePath(d));
        Put(dir.filePath("inst/EXE/bramoli"), "program");
        QFile::setPermissions(dir.filePath("inst/EXE/bramoli"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Put(dir.filePath("inst/Kalmos.ini"), "[engine]\r\n");
        Put(dir.filePath("work/SOLAR.QVD"), "*QUIVAR\r\n");
        AppState().ProgramDir = dir.filePath("inst/EXE");
        AppState().Settings = ShippedDefaults("/opt/kalmos");
        saved = QDir::currentPath();
        QDir::setCurrent(dir.filePath("work"));
    }
    void TearDown() override { QDir::setCurrent(saved); }

    QTemporaryDir dir;
    QString saved;
    // Records the file dialog requests and messages the dialog makes and gives them the answers a
    // test scripts with Answer and Cancel.
    ScopedScriptedPlatform platform;
};

TEST_F(CreateIDDlgTest, controlsAndBrowseAddingSeveralFiles) {
    TCreateIDDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Create QUIVAR Distributable");
    EXPECT_TRUE(dlg.BrowseBtn->isDefault());
    EXPECT_EQ(dlg.BrowseBtn->text(), "Browse");
    // Two picks, then one more, then a cancel: the list gains a line per chosen file, and the
    // cancel adds nothing, though it is still recorded as a request.
    platform.Answer("open", QStringList{"/data/A.QVD", "/data/B.DAT"});
    dlg.BrowseBtn->click();
    platform.Answer("open", QStringList{"/data/C.DCK"});
    dlg.BrowseBtn->click();
    platform.Cancel("open");
    dlg.BrowseBtn->click();
    EXPECT_EQ(dlg.thelist->toPlainText(), "/data/A.QVD\n/data/B.DAT\n/data/C.DCK");
    ASSERT_EQ(platform.FileRequests.size(), 3);
    // The filter uses the text|pattern pairs form; the first request shows what every Browse asks
    // for.
    const FileDialogRequest& r = platform.FileRequests[0];
    EXPECT_EQ(r.Title, "Select QUIVAR files to include");
    EXPECT_EQ(r.Filter, "QUIVAR files|*.QVD|KALMOS files |*.DCK|All files|*.*");
    EXPECT_EQ(r.DefaultExt, "QVD");
    EXPECT_TRUE(r.MultiSelect);
}

TEST_F(CreateIDDlgTest, pastingIntoTheFileListWithoutTextOnTheClipboardChangesNothing) {
    TCreateIDDlg dlg;
    dlg.thelist->setPlainText("/data/A.QVD\n");
    dlg.thelist->moveCursor(QTextCursor::End);
    // An empty QMimeData leaves the clipboard with no text, so Ctrl+V must change nothing. Real
    // text is then appended after the trailing newline.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(dlg.thelist, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dlg.thelist->toPlainText(), "/data/A.QVD\n");
    QGuiApplication::clipboard()->setText("/data/B.DAT");
    QTest::keyClick(dlg.thelist, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dlg.thelist->toPlainText(), "/data/A.QVD\n/data/B.DAT");
    // Cleared so the text does not reach later tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(CreateIDDlgTest, enteringTheDestinationFieldChoosesADirectory) {
    TCreateIDDlg dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.theDirEdit->setText("/old/place/");
    platform.Answer("directory", QStringLiteral("/new/place"));
    // Tab focus opens the directory dialog with the current text as its detail; the answer comes
    // back with a trailing slash.
    dlg.theDirEdit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dlg.theDirEdit->text(), "/new/place/");
    ASSERT_EQ(platform.Of("directory").size(), 1);
    EXPECT_EQ(platform.Of("directory")[0].Details, QStringList{"/old/place/"});
    // The focus coming back with the window is no new entry; a cancelled dialog changes nothing.
    dlg.EXENameEdit->setFocus(Qt::TabFocusReason);
    // Focus that returns with the window (ActiveWindowFocusReason) opens no dialog, so the request
    // count stays at one.
    dlg.theDirEdit->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(platform.Of("directory").size(), 1);
    // A mouse click is a new entry and opens the dialog again. Cancelled, it leaves the text as it
    // was.
    platform.Cancel("directory");
    dlg.EXENameEdit->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(dlg.theDirEdit, Qt::LeftButton);
    EXPECT_EQ(platform.Of("directory").size(), 2);
    EXPECT_EQ(dlg.theDirEdit->text(), "/new/place/");
}

// The real directory dialog takes a typed folder that does not exist yet (OK then offers to make it),
// as its prompt says; it makes nothing itself.
TEST_F(CreateIDDlgTest, theDirectoryDialogTakesATypedNewFolder) {
    // No scripted platform, so the real QFileDialog opens; the scripted one is restored once
    // theDirEditEnter returns.
    SetPlatform(nullptr);
    TCreateIDDlg dlg;
    dlg.theDirEdit->setText(dir.filePath("work") + "/");
    QStringList refusals;
    bool typed = false;
    // theDirEditEnter blocks in the dialog's own event loop. A zero-delay timer is the way to act
    // inside it once the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->windowTitle(), "Select or type the destination directory (a new one is created)");
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        // A refusal comes as a message box over the dialog: noted and closed.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refusals << box->text();
                box->close();
            }
        });
        QTest::keyClicks(name, "new package");
        QTest::keyClick(name, Qt::Key_Return);
        typed = true;
        // If Return did not accept the name, reject ends the dialog so theDirEditEnter returns and
        // the test cannot hang.
        if (chooser->isVisible())
            chooser->reject();
    });
    dlg.theDirEditEnter();
    SetPlatform(&platform);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join("|").toStdString();
    // The typed folder is taken with a trailing slash, yet nothing is created on disk.
    EXPECT_EQ(dlg.theDirEdit->text(), dir.filePath("work/new package") + "/");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("work/new package")));
}

TEST_F(CreateIDDlgTest, aNameWithAFolderIsRefusedAndTheDialogStays) {
    TCreateIDDlg dlg;
    dlg.show();
    dlg.EXENameEdit->setText("bin/MyForm");
    dlg.theDirEdit->setText(dir.filePath("out"));
    dlg.OKBtn->click();
    // The name is checked before the destination, so no destination folder is made when the name
    // is refused.
    EXPECT_EQ(platform.Messages(), QStringList{"Do not include directory information in the .EXE name"});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
}

TEST_F(CreateIDDlgTest, okPacksAfterTheCreateQuestionAndTheNextDialogRemembers) {
    const QString dest = dir.filePath("out");
    {
        TCreateIDDlg dlg;
        dlg.show();
        dlg.EXENameEdit->setText("SOLAR");
        dlg.theDirEdit->setText(dest);
        dlg.thelist->setPlainText("SOLAR.QVD\nNOWHERE.DAT\n");
        // mrYes answers the create question; the missing file is then reported, and the dialog
        // still closes with Accepted.
        platform.Answer("message", mrYes);
        dlg.OKBtn->click();
        EXPECT_EQ(platform.Messages(),
                  (QStringList{"Directory " + dest + "/ does not exist.  Create new directory?",
                               "These files were found neither in " + dir.filePath("work") +
                                   " nor in the engine directory and are not in the package:\nNOWHERE.DAT"}));
        EXPECT_EQ(platform.Of("message")[0].Details, QStringList{"5"});
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // The program is copied under the name typed in EXENameEdit and stays executable. SOLAR.QVD is
    // found in the working directory and copied.
    EXPECT_TRUE(QFileInfo(dest + "/SOLAR").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(dest + "/SOLAR.QVD"));
    TSettingsRecord packed;
    // The packed defaults file names the destination, with its slash, as the engine directory.
    ASSERT_TRUE(ReadDftFile(ToStd(dest + "/BRAMOLI.DFT"), packed).Ok());
    EXPECT_EQ(packed.EngineDir, ToStd(dest + "/"));
    // The settings in memory keep their own engine directory.
    EXPECT_EQ(AppState().Settings.EngineDir, "/opt/kalmos");

    // The destination and the list carry over, with the list's trailing newline dropped. The name
    // field starts empty.
    TCreateIDDlg next;
    EXPECT_EQ(next.theDirEdit->text(), dest);
    EXPECT_EQ(next.thelist->toPlainText(), "SOLAR.QVD\nNOWHERE.DAT");
    EXPECT_EQ(next.EXENameEdit->text(), "");
}

TEST_F(CreateIDDlgTest, aDestinationThatCannotBeCreatedIsReported) {
    TCreateIDDlg dlg;
    dlg.show();
    // Two levels are missing below the temporary folder, and the create step reports that it
    // cannot make them.
    const QString dest = dir.filePath("no/such/place");
    dlg.theDirEdit->setText(dest);
    platform.Answer("message", mrYes);
    dlg.OKBtn->click();
    EXPECT_EQ(platform.Messages(),
              (QStringList{"Directory " + dest + "/ does not exist.  Create new directory?",
                           "Cannot create directory " + dest + "/"}));
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(CreateIDDlgTest, aReadOnlyDestinationIsReportedAndTheDialogStays) {
    // A 64-size scratch filesystem, skipped where one cannot be made, made read-only so the first
    // copy fails.
    TINYFS_OR_SKIP(tiny, 64);
    ASSERT_TRUE(tiny.MakeReadOnly());
    const QString dest = QString::fromStdString(tiny.Dir());
    TCreateIDDlg dlg;
    dlg.show();
    dlg.EXENameEdit->setText("SOLAR");
    dlg.theDirEdit->setText(dest);
    dlg.OKBtn->click();
    const QString file = dest + "/bramoli";
    // The message names both ends of the copy and the system's reason, and says where the files
    // already copied remain.
    EXPECT_EQ(platform.Messages(),
              QStringList{"Cannot copy " + dir.filePath("inst/EXE/bramoli") + " to " + file +
                          ": Cannot write " + file +
                          ": Read-only file system\n\nThe files copied so far stay in " + dest + "/"});
    EXPECT_TRUE(dlg.isVisible());
}

} // namespace
