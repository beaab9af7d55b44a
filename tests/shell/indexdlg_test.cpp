// The project index dialog offscreen, over index files, documents and pictures in temporary directories.
#include "scriptedplatform.h"
#include "taddhelpdlg.h"
#include "tindexdlg.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

// Fixture: proj holds the index file and the project files beside it, and elsewhere becomes the
// working directory. The scripted platform records messages, beeps and URL requests, which tests
// read back through Messages and Of. opened and busyWhileOpening are filled by the OpenDocument
// callback that Show installs.
class IndexDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(proj.isValid());
        ASSERT_TRUE(elsewhere.isValid());
        // The working directory is not the index file's: relative names must not be found from it.
        QDir::setCurrent(elsewhere.path());
        index = proj.filePath(QStringLiteral("PROJECTS.IDX"));
    }
    // Leaves elsewhere before the QTemporaryDir members are destroyed and remove their
    // directories, since TearDown runs before the fixture's destructor.
    void TearDown() override { QDir::setCurrent(QDir::tempPath()); }

    // The ASSERT inside this void helper returns only from the helper, so a file that cannot be
    // opened fails the test while the caller's next lines still run.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    static void WritePicture(const QString& path, QColor color) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(path, "BMP"));
    }
    /// The dialog on the index file, shown; documents it opens are recorded.
    void Show(TIndexDlg& dlg) {
        dlg.IndexFileName = index;
        // Records each path passed to OpenDocument along with the value of Busy at that moment, so
        // tests can check that the dialog is marked busy while a document opens.
        dlg.OpenDocument = [&](const QString& doc) {
            opened << doc;
            busyWhileOpening = dlg.Busy;
        };
        dlg.show();
    }
    // Clicks the centre of the row's rectangle in the viewport, so the dialog's own click handling
    // runs as it would for a user, then requires that the row became current.
    static void Select(TIndexDlg& dlg, int row) {
        QListWidgetItem* item = dlg.theList->item(row);
        ASSERT_NE(item, nullptr);
        const QRect r = dlg.theList->visualItemRect(item);
        QTest::mouseClick(dlg.theList->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(dlg.theList->currentRow(), row);
    }

    QTemporaryDir proj;
    QTemporaryDir elsewhere;
    QString index;
    ScopedScriptedPlatform platform;
    QStringList opened;
    bool busyWhileOpening = false;
};

TEST_F(IndexDlgTest, showsTheHeadingsAndTheEntries) {
    // Three heading lines come first, then entries as pairs of a name line and a file line. This
    // gives two entries; the second has a name that is not valid UTF-8 and a document that does
    // not exist.
    Write(index, "Plant projects\r\nChoose one\r\nand press OK\r\nThe plant\r\nPLANT.QVD, PLANT.BMP, "
                 "PLANT.HLP\r\nCaf\xE9\r\n/nowhere/X.QVD\r\n");
    TIndexDlg dlg;
    Show(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Select Project");
    EXPECT_EQ(dlg.Label1->text(), "Plant projects");
    EXPECT_EQ(dlg.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(dlg.Label1->font().bold());
    EXPECT_EQ(dlg.Label2->text(), "Choose one");
    EXPECT_EQ(dlg.Label3->text(), "and press OK");
    ASSERT_EQ(dlg.theList->count(), 2);
    EXPECT_EQ(dlg.theList->item(0)->text(), "The plant");
    EXPECT_EQ(dlg.theList->item(1)->text(), QString::fromUtf8("Caf\u00e9")); // Windows-1252 bytes
    EXPECT_EQ(*dlg.Entry(0), (myObject{"PLANT.QVD", "PLANT.BMP", "PLANT.HLP"}));
    EXPECT_EQ(dlg.Entry(2), nullptr);
    // Nothing is selected yet, so both buttons start disabled, and the second entry's missing
    // document brings no message while the index loads.
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.HelpBtn->isEnabled());
    EXPECT_TRUE(platform.Messages().isEmpty());
}

// Long headings and names of accented text are cut after 255 characters, never within one, so they
// still show as the UTF-8 they are.
TEST_F(IndexDlgTest, longAccentedHeadingsAndNamesAreCutAtACharacter) {
    // Worked sizes: "x" plus 300 é is 301 characters and 601 bytes; the cut keeps 255 characters,
    // "x" and 254 é, which is 509 bytes with each é whole.
    const QString accented = QString(300, QChar(0xE9)); // "é", two bytes each in UTF-8
    const QByteArray line = ("x" + accented).toUtf8();
    Write(index, line + "\r\n" + line + "\r\nC\r\n" + line + "\r\nPLANT.QVD\r\n");
    TIndexDlg dlg;
    Show(dlg);
    const QString shown = "x" + QString(254, QChar(0xE9));
    EXPECT_EQ(dlg.Label1->text(), shown);
    EXPECT_EQ(dlg.Label2->text(), shown);
    ASSERT_EQ(dlg.theList->count(), 1);
    EXPECT_EQ(dlg.theList->item(0)->text(), shown);
}

TEST_F(IndexDlgTest, selectingAnEntryFollowsItsFiles) {
    // Names on disk differ from the index's in letter case only.
    Write(index, "T\r\nA\r\nB\r\nPlant\r\nPLANT.QVD, PLANT.BMP, PLANT.HLP\r\nNo help\r\nsub/other.qvd "
                 "other.bmp\r\nMissing\r\nMISSING.QVD PLANT.BMP PLANT.HLP\r\n");
    // The first entry has all three files. The second has its document in a subdirectory, but no
    // picture file and no help field. The third has a picture and help but no document.
    Write(proj.filePath("plant.qvd"), "*QUIVAR\r\n");
    WritePicture(proj.filePath("Plant.bmp"), Qt::green);
    Write(proj.filePath("plant.hlp"), "Help.\r\n");
    ASSERT_TRUE(QDir(proj.path()).mkdir("sub"));
    Write(proj.filePath("sub/other.qvd"), "*QUIVAR\r\n");
    TIndexDlg dlg;
    Show(dlg);

    Select(dlg, 0);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_TRUE(dlg.HelpBtn->isEnabled());
    ASSERT_FALSE(dlg.Image1->pixmap().isNull());
    EXPECT_EQ(dlg.Image1->pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_TRUE(dlg.Image1->hasScaledContents()); // stretched to the picture's frame

    Select(dlg, 1); // no picture file, no help file
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.HelpBtn->isEnabled());
    EXPECT_TRUE(dlg.Image1->pixmap().isNull());

    // Selecting row 0 again loads a picture first, so the next step shows that choosing an entry
    // with a missing document clears the picture rather than keeping the old one.
    Select(dlg, 0);
    Select(dlg, 2); // picture and help exist, the document does not
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.HelpBtn->isEnabled());
    EXPECT_TRUE(dlg.Image1->pixmap().isNull());
}

TEST_F(IndexDlgTest, damagedPictureIsCleared) {
    Write(index, "T\r\nA\r\nB\r\nPlant\r\nPLANT.QVD PLANT.BMP\r\n");
    Write(proj.filePath("PLANT.QVD"), "");
    // The picture file cannot be decoded. An empty document file still counts as existing, so OK
    // is enabled while the picture stays empty.
    Write(proj.filePath("PLANT.BMP"), QByteArray("BM") + QByteArray(60, '\xFF'));
    TIndexDlg dlg;
    Show(dlg);
    Select(dlg, 0);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_TRUE(dlg.Image1->pixmap().isNull());
}

TEST_F(IndexDlgTest, okOpensTheDocumentBesideTheIndexFile) {
    Write(index, "T\r\nA\r\nB\r\nPlant\r\nPLANT.QVD, PLANT.BMP, PLANT.HLP\r\n");
    Write(proj.filePath("PLANT.QVD"), "*QUIVAR\r\n");
    TIndexDlg dlg;
    Show(dlg);
    Select(dlg, 0);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    // The document is looked up beside the index file in proj, not in the working directory
    // elsewhere, and the entry keeps the completed path afterwards.
    EXPECT_EQ(opened, QStringList{proj.filePath("PLANT.QVD")});
    // Busy is set while OpenDocument runs and cleared after it returns; the dialog then hides with
    // Accepted.
    EXPECT_TRUE(busyWhileOpening);
    EXPECT_FALSE(dlg.Busy);
    EXPECT_EQ(dlg.Entry(0)->Document, proj.filePath("PLANT.QVD").toStdString());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(IndexDlgTest, absolutePathsAreOpenedAsWritten) {
    const QString doc = elsewhere.filePath("X.QVD");
    Write(doc, "*QUIVAR\r\n");
    Write(index, ("T\r\nA\r\nB\r\nElsewhere\r\n" + doc + "\r\n").toUtf8());
    TIndexDlg dlg;
    Show(dlg);
    Select(dlg, 0);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{doc});
}

TEST_F(IndexDlgTest, busyDialogLeavesItsListAlone) {
    Write(index, "T\r\nA\r\nB\r\nPlant\r\nPLANT.QVD\r\n");
    Write(proj.filePath("PLANT.QVD"), "");
    TIndexDlg dlg;
    Show(dlg);
    Select(dlg, 0);
    // The document opening reactivates the dialog, after the index file has changed.
    dlg.OpenDocument = [&](const QString&) {
        Write(index, "Changed\r\nA\r\nB\r\n");
        dlg.FormActivate();
    };
    // The callback rewrites the index and reactivates the dialog while it is Busy, so the reload
    // is skipped and the old title and list remain. Once OKBtnClick has returned, the next
    // FormActivate reads the changed file.
    EXPECT_TRUE(dlg.OKBtnClick());
    EXPECT_EQ(dlg.Label1->text(), "T");
    EXPECT_EQ(dlg.theList->count(), 1);
    dlg.FormActivate();
    EXPECT_EQ(dlg.Label1->text(), "Changed");
}

TEST_F(IndexDlgTest, missingDocumentOnOkKeepsTheDialogButDoubleClickCloses) {
    Write(index, "T\r\nA\r\nB\r\nPlant\r\nPLANT.QVD\r\n");
    Write(proj.filePath("PLANT.QVD"), "");
    TIndexDlg dlg;
    Show(dlg);
    Select(dlg, 0);
    ASSERT_TRUE(dlg.OKBtn->isEnabled());
    // The file is removed after selection, so OK is enabled but finds no document. Pressing it
    // gives one message naming the file as written in the index, one beep, and the dialog stays
    // open.
    QFile::remove(proj.filePath("PLANT.QVD")); // gone since it was chosen
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(platform.Messages(), QStringList{"File PLANT.QVD was not found"});
    EXPECT_EQ(platform.Of("beep").size(), 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Entry(0)->Document, "PLANT.QVD"); // not completed

    const QRect r = dlg.theList->visualItemRect(dlg.theList->item(0));
    // A double click on the same missing entry reports it a second time, closes the dialog as
    // Rejected and still opens nothing.
    QTest::mouseDClick(dlg.theList->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(platform.Messages().size(), 2);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(IndexDlgTest, doubleClickOpensTheEntry) {
    Write(index, "T\r\nA\r\nB\r\nPlant\r\nPLANT.QVD\r\n");
    Write(proj.filePath("PLANT.QVD"), "");
    TIndexDlg dlg;
    Show(dlg);
    Select(dlg, 0); // the first click of the double click
    const QRect r = dlg.theList->visualItemRect(dlg.theList->item(0));
    QTest::mouseDClick(dlg.theList->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(opened, QStringList{proj.filePath("PLANT.QVD")});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(IndexDlgTest, threeLineIndexHasOneEmptyEntry) {
    Write(index, "Title\r\nSecond\r\nThird\r\n");
    TIndexDlg dlg;
    Show(dlg);
    ASSERT_EQ(dlg.theList->count(), 1);
    EXPECT_EQ(dlg.theList->item(0)->text(), "");
    Select(dlg, 0);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.HelpBtn->isEnabled());
    EXPECT_FALSE(dlg.OKBtnClick());
    // With an empty document name, the message has two blanks where the name would be, and
    // OKBtnClick reports false.
    EXPECT_EQ(platform.Messages(), QStringList{"File  was not found"});
}

TEST_F(IndexDlgTest, unreadableIndexFileIsReportedAndTheDialogCloses) {
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"missing", [] {}},
        {"a directory", [&] { QDir().mkdir(index); }},
    };
    // The missing case must run first, because the directory made by the second case stays for the
    // rest of the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.Log.clear();
        c.make();
        TIndexDlg dlg;
        dlg.IndexFileName = index;
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        ASSERT_EQ(platform.Messages().size(), 1);
        EXPECT_TRUE(platform.Messages()[0].startsWith("The project index cannot be read: "));
        EXPECT_TRUE(platform.Messages()[0].contains(index));
    }
}

TEST_F(IndexDlgTest, helpShowsTheEntrysHelpText) {
    Write(index, "T\r\nA\r\nB\r\nThe plant\r\nPLANT.QVD, PLANT.BMP, PLANT.HLP\r\n");
    Write(proj.filePath("PLANT.QVD"), "");
    Write(proj.filePath("PLANT.HLP"), "This is.\r\nThe end\r\n");
    TIndexDlg dlg;
    Show(dlg);
    Select(dlg, 0);
    QString caption, text;
    // The zero-delay timer fires inside the help dialog's modal event loop. It reads the caption
    // and text, then presses the help dialog's OK so that the click below can return.
    QTimer::singleShot(0, [&] {
        if (auto* help = qobject_cast<TAddHelpDlg*>(QApplication::activeModalWidget())) {
            caption = help->windowTitle();
            text = help->HelpMemo->toPlainText();
            help->OKBtn->click();
        }
    });
    QTest::mouseClick(dlg.HelpBtn, Qt::LeftButton);
    EXPECT_EQ(caption, "Help for The plant");
    EXPECT_EQ(text, "This is.  The end ");
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(IndexDlgTest, helpFileForAHelpViewerIsNotShownInTheDialog) {
    Write(index, "T\r\nA\r\nB\r\nThe plant\r\nPLANT.QVD, PLANT.BMP, PLANT.HLP\r\n");
    Write(proj.filePath("PLANT.QVD"), "");
    // A help file that starts with the help viewer signature is handed to the platform as a file
    // URL instead of being shown in the help dialog.
    Write(proj.filePath("PLANT.HLP"), QByteArray("?_\x03\x00", 4) + QByteArray(100, 'x'));
    TIndexDlg dlg;
    Show(dlg);
    Select(dlg, 0);
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        if (auto* help = qobject_cast<TAddHelpDlg*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            help->close();
        }
    });
    QTest::mouseClick(dlg.HelpBtn, Qt::LeftButton);
    // Runs the pending timer now if no modal dialog ran it, so the lambda fires while dialogShown,
    // which it captures by reference, still exists.
    QApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(platform.Of("url").size(), 1);
    EXPECT_EQ(platform.Of("url")[0].Text, QUrl::fromLocalFile(proj.filePath("PLANT.HLP")).toString());
}

} // namespace

// A screen reader selects the list's entry through the accessibility interface: the dialog follows as
// it does a click, and the keyboard alone chooses and opens a project.
TEST_F(IndexDlgTest, anEntryChosenByAScreenReaderOrTheKeysIsTheChosenOne) {
    // Two entries, and only the first has a picture, so moving to the second must clear it.
    Write(index, "T\r\nA\r\nB\r\nPlant\r\nPLANT.QVD, PLANT.BMP\r\nOther\r\nOTHER.QVD\r\n");
    Write(proj.filePath("PLANT.QVD"), "*QUIVAR\r\n");
    WritePicture(proj.filePath("PLANT.BMP"), Qt::green);
    Write(proj.filePath("OTHER.QVD"), "*QUIVAR\r\n");
    TIndexDlg dlg;
    Show(dlg);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dlg.theList);
    ASSERT_TRUE(list);
    QAccessibleInterface* plant = nullptr;
    for (int i = 0; i < list->childCount() && !plant; ++i)
        if (list->child(i)->text(QAccessible::Name) == "Plant")
            plant = list->child(i);
    ASSERT_TRUE(plant);
    ASSERT_TRUE(plant->actionInterface());
    const QStringList actions = plant->actionInterface()->actionNames();
    ASSERT_TRUE(actions.contains(QAccessibleActionInterface::toggleAction()))
        << actions.join(",").toStdString();
    // Toggling the item through the accessibility interface selects row 0 just as a click does: OK
    // becomes enabled, the picture loads and the image is named after the entry.
    plant->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(dlg.theList->currentRow(), 0);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_FALSE(dlg.Image1->pixmap().isNull());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dlg.Image1)->text(QAccessible::Name), "Picture of Plant");

    // Down to the other project, Return presses OK.
    dlg.theList->setFocus();
    QTest::keyClick(dlg.theList, Qt::Key_Down);
    EXPECT_EQ(dlg.theList->currentRow(), 1);
    EXPECT_TRUE(dlg.Image1->pixmap().isNull());
    QTest::keyClick(dlg.theList, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    // Return acts as OK for the current row. The path is compared without regard to case, and only
    // at its end.
    EXPECT_TRUE(opened.front().endsWith("OTHER.QVD", Qt::CaseInsensitive)) << opened.front().toStdString();
}
