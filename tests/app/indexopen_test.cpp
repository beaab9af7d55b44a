// Project index files in the main window: from Open, and at the start of a stand-alone copy.
#include "aboutbox.h"
#include "appfixture.h"
#include "startup.h"
#include "tindexdlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

using namespace bramoli;
using namespace bramoli::test;

namespace {

/// Answers the modal dialogs that open while it lives, in turn: each step gets the next one.
class ModalScript {
public:
    // The timer polls for the active modal widget every 5 ms. While a dialog's exec() blocks the
    // test, the timer still fires inside that dialog's own event loop, so the next step can answer
    // it.
    explicit ModalScript(QList<std::function<void(QWidget*)>> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A step that closes its dialog may leave it active for a few more ticks; comparing
            // with handled_ keeps the next step from being handed the same dialog. Once the steps
            // run out, later modals are left alone.
            if (!modal || modal == handled_ || steps_.isEmpty())
                return;
            handled_ = modal;
            steps_.takeFirst()(modal);
        });
        timer_.start(5);
    }
    // The tests check this after the code under test returns, so a dialog that never appeared
    // shows up as a failure.
    bool Done() const { return steps_.isEmpty(); }

private:
    QList<std::function<void(QWidget*)>> steps_;
    // QPointer clears itself when the handled dialog is destroyed, so a later dialog at the same
    // address still counts as new.
    QPointer<QWidget> handled_;
    QTimer timer_;
};

// At start-up the about box is expected as the first modal; EXPECT (not ASSERT) lets close() run
// even if it is some other dialog, so start-up can go on.
void CloseAboutBox(QWidget* modal) {
    EXPECT_NE(qobject_cast<TAboutBox*>(modal), nullptr);
    modal->close();
}

/// Chooses a row of the index dialog and presses OK; records the dialog's headings.
std::function<void(QWidget*)> ChooseRow(int row, QStringList& headings) {
    // headings is captured by reference, so the list must outlive the script; each test declares
    // it before the ModalScript. row is zero-based into theList.
    return [row, &headings](QWidget* modal) {
        auto* dlg = qobject_cast<TIndexDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        // The three labels are read before the choice. In the first test the first three lines of
        // the index fill them in order: "Projects", "Two decks", "Pick one".
        headings << dlg->Label1->text() << dlg->Label2->text() << dlg->Label3->text();
        dlg->theList->setCurrentRow(row);
        dlg->OKBtn->click();
    };
}

} // namespace

class IndexOpen : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // All project files of a test go in this subdirectory of the fixture's directory, so index
        // entries can name them relative to the index.
        proj = dir.filePath("projects");
        QDir().mkpath(proj);
        // Relative names in the index count from its directory, not from the working directory.
        QDir::setCurrent(dir.path());
    }
    QString proj;
};

// Index format as used here: three heading lines, then pairs of an entry name and a file line. The
// file line may carry more after a space, as "PLANT.DCK PLANT.BMP". Row 1 is the second entry,
// "Plant".
TEST_F(IndexOpen, openDialogShowsTheIndexAndOpensTheChosenProject) {
    const QString idx = proj + "/PROJECTS.IDX";
    WriteFile(idx,
              "Projects\r\nTwo decks\r\nPick one\r\nFirst\r\nFIRST.DCK\r\nPlant\r\nPLANT.DCK PLANT.BMP\r\n");
    WriteFile(proj + "/FIRST.DCK", "END\r\n");
    WriteFile(proj + "/PLANT.DCK", "* plant\r\nEND\r\n");
    TDORVANELFORM& w = Open();
    QStringList headings;
    ModalScript script({ChooseRow(1, headings)});
    // The fake platform answers the next open-file request with the index path, so Open1Click goes
    // straight on to the index dialog.
    platform.AnswerFile("open", idx, 3);
    w.Open1Click();
    EXPECT_TRUE(script.Done());
    // With '|' as separator, fields 4 and 5 are the third name/pattern pair of the filter, so the
    // index files come third in the list.
    EXPECT_EQ(platform.FileRequests.at(0).Filter.section('|', 4, 5), "Index files|*.IDX");
    EXPECT_EQ(headings, (QStringList{"Projects", "Two decks", "Pick one"}));
    // PLANT.DCK counts from the index's directory, proj, not from the working directory.
    EXPECT_EQ(w.CurrentDeckName, proj + "/PLANT.DCK");
    EXPECT_EQ(w.RecentFiles, QStringList{proj + "/PLANT.DCK"});
    ASSERT_EQ(w.DocumentWindows().size(), 1);
    EXPECT_EQ(w.DocumentWindows()[0]->Kind(), kindDeckEditor);
    EXPECT_TRUE(platform.Messages().isEmpty());
}

// A stand-alone start: the program path has no ".exe" and is not BRAMOLI, so StartUp is expected
// to switch to stand-alone mode and to find the index under the program's name. Here that is
// myform.idx in lower case. The entry "projects/PLANT.QVD" counts from the index's directory,
// giving proj/PLANT.QVD.
TEST_F(IndexOpen, standaloneStartShowsItsIndexBeforeItsDocument) {
    // MYFORM.QVD is there too: the index comes first.
    WriteFile(dir.filePath("myform.idx"), "Plant projects\r\nA\r\nB\r\nPlant\r\nprojects/PLANT.QVD\r\n");
    WriteFile(dir.filePath("MYFORM.QVD"), "*QUIVAR\r\n");
    WriteFile(proj + "/PLANT.QVD", "*QUIVAR\r\n");
    QStringList headings;
    // At start-up the about box comes first, then the index dialog.
    ModalScript script({CloseAboutBox, ChooseRow(0, headings)});
    auto main = StartUp(dir.filePath("MYFORM"), {});
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(AppState().StandaloneMode);
    EXPECT_EQ(headings.value(0), "Plant projects");
    EXPECT_EQ(main->RecentFiles, QStringList{proj + "/PLANT.QVD"});
    EXPECT_EQ(main->CurrentDeckName, proj + "/PLANT.QVD");
    // No open-file dialog is requested: the index alone picks the document.
    EXPECT_TRUE(platform.Of("open").isEmpty());
    EXPECT_TRUE(main->isVisible()); // the window stays for work
}

TEST_F(IndexOpen, anIndexOnTheCommandLineShowsTheIndex) {
    WriteFile(proj + "/LIST.IDX", "Projects\r\nA\r\nB\r\nPlant\r\nPLANT.DCK\r\n");
    WriteFile(proj + "/PLANT.DCK", "* plant\r\nEND\r\n");
    QStringList headings;
    ModalScript script({CloseAboutBox, ChooseRow(0, headings)});
    auto main = StartUp(dir.filePath("BRAMOLI"), {"projects/LIST.IDX"});
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(headings.value(0), "Projects");
    EXPECT_EQ(main->CurrentDeckName, proj + "/PLANT.DCK");
}

// "MyForm.exe" with its suffix and mixed case is still expected to find MYFORM.IDX. Cancelling
// leaves no document but still returns the main window.
TEST_F(IndexOpen, standaloneStartWithTheIndexCancelledKeepsTheWindow) {
    WriteFile(dir.filePath("MYFORM.IDX"), "Plant projects\r\nA\r\nB\r\nPlant\r\nPLANT.QVD\r\n");
    ModalScript script({CloseAboutBox, [](QWidget* modal) {
                            auto* dlg = qobject_cast<TIndexDlg*>(modal);
                            ASSERT_NE(dlg, nullptr);
                            dlg->CancelBtn->click();
                        }});
    auto main = StartUp(dir.filePath("MyForm.exe"), {});
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(main->RecentFiles.isEmpty());
    EXPECT_TRUE(main->DocumentWindows().isEmpty());
    EXPECT_TRUE(platform.Of("open").isEmpty());
}

// In stand-alone mode a chosen .DCK is rejected: StartUp returns null and shows a single message
// naming the file.
TEST_F(IndexOpen, standaloneStartEndsWhenTheChosenProjectIsNoFormDocument) {
    WriteFile(dir.filePath("MYFORM.IDX"), "Decks\r\nA\r\nB\r\nA deck\r\nprojects/RUN.DCK\r\n");
    WriteFile(proj + "/RUN.DCK", "END\r\n");
    QStringList headings;
    ModalScript script({CloseAboutBox, ChooseRow(0, headings)});
    auto main = StartUp(dir.filePath("MYFORM"), {});
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(main, nullptr);
    EXPECT_EQ(platform.Messages(), QStringList{proj + "/RUN.DCK is not a QUIVAR file."});
}
