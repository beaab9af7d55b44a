// The help text dialog of the project index offscreen, over help files in a temporary directory.
#include "scriptedplatform.h"
#include "taddhelpdlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace bramoli;

namespace {

// Each test writes its help file into its own temporary directory and runs the dialog over a
// ScopedScriptedPlatform. Its Log records messages, beeps, handler lookups and URL openings for
// the checks, and Answer scripts their results.
class AddHelpDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Every call writes the same PLANT.HLP, and WriteOnly replaces what an earlier call in the
    // test wrote.
    QString Write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("PLANT.HLP"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    /// A dialog set up on the help file as the index dialog does it.
    void SetUpDialog(TAddHelpDlg& dlg, const QString& path) {
        // SetupWindow reads HelpFileName and builds the caption from SubjectTitle, so both are set
        // before it.
        dlg.SubjectTitle = QStringLiteral("The plant");
        dlg.HelpFileName = path;
        dlg.SetupWindow();
    }

    QTemporaryDir dir;
    ScopedScriptedPlatform platform;
};

const char* const NotAvailable = "Help is not available for this subject";

TEST_F(AddHelpDlgTest, startsWithItsCaptionAndInitialText) {
    TAddHelpDlg dlg;
    // Before SetupWindow the dialog has its fixed caption and the not-available text, and Copy
    // stays disabled until text is selected.
    EXPECT_EQ(dlg.windowTitle(), "Help");
    EXPECT_EQ(dlg.HelpMemo->toPlainText(), NotAvailable);
    EXPECT_TRUE(dlg.HelpMemo->isReadOnly());
    EXPECT_EQ(dlg.HelpMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(dlg.HelpMemo->font().pixelSize(), 15);
    EXPECT_FALSE(dlg.HelpMemo->font().bold());
    EXPECT_TRUE(dlg.font().bold());
    EXPECT_EQ(dlg.CopyB->text(), "Copy");
    EXPECT_FALSE(dlg.CopyB->isEnabled());
    // Equal minimum and maximum sizes keep the dialog from being resized.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
}

TEST_F(AddHelpDlgTest, linesFlowIntoParagraphs) {
    const struct {
        const char* what;
        QByteArray file;
        QString shown;
    } cases[] = {
        {"one paragraph", "This is.\r\nThe end\r\n", "This is.  The end "},
        {"two paragraphs", "This is.\r\n\r\nThe end\r\n", "This is.  \n\nThe end "},
        {"an indented line", "Steps:\r\n 1. fill\r\n 2. run\r\n", "Steps: \n 1. fill \n 2. run "},
        {"invalid UTF-8 as Windows-1252",
         "50 \xB0"
         "C\n",
         QString::fromUtf8("50 \u00B0C ")},
    };
    // Each line end becomes a space, with two after a full stop. An empty line becomes a blank
    // line, and a line starting with a space goes on a new line. A byte that is not valid UTF-8 is
    // read as Windows-1252.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAddHelpDlg dlg;
        SetUpDialog(dlg, Write(c.file));
        EXPECT_EQ(dlg.windowTitle(), "Help for The plant");
        EXPECT_EQ(dlg.HelpMemo->toPlainText(), c.shown);
        EXPECT_FALSE(dlg.ShownInHelpViewer);
    }
    // Plain text help uses no platform services, so nothing is logged.
    EXPECT_TRUE(platform.Log.isEmpty());
}

TEST_F(AddHelpDlgTest, fileAboveSixtyThousandBytesIsRefused) {
    TAddHelpDlg dlg;
    // 60001 bytes is one over the limit. The size appears in the message text and as its detail,
    // with one beep, and the memo keeps its initial text; 60000 bytes are accepted.
    SetUpDialog(dlg, Write(QByteArray(60001, 'a')));
    EXPECT_EQ(
        platform.Messages(),
        QStringList{"This file contains 60001 characters.  The maximum is 60000 characters.  Sorry..."});
    EXPECT_EQ(platform.Of("message")[0].Details, QStringList{"1"});
    EXPECT_EQ(platform.Of("beep").size(), 1);
    EXPECT_EQ(dlg.HelpMemo->toPlainText(), NotAvailable);

    platform.Log.clear();
    TAddHelpDlg fits;
    SetUpDialog(fits, Write(QByteArray(60000, 'a')));
    EXPECT_TRUE(platform.Messages().isEmpty());
    // One line: read up to 255 characters, the rest skipped.
    EXPECT_EQ(fits.HelpMemo->toPlainText(), QString(255, 'a'));
}

TEST_F(AddHelpDlgTest, unreadableFileSaysSoInTheMemo) {
    TAddHelpDlg dlg;
    // A directory cannot be read as the help file, which gives a not-available text in the memo
    // and no message box.
    SetUpDialog(dlg, dir.path()); // a directory
    EXPECT_EQ(dlg.HelpMemo->toPlainText(), "Help information is not available for this subject.");
    EXPECT_FALSE(dlg.ShownInHelpViewer);
    EXPECT_TRUE(platform.Messages().isEmpty());
}

TEST_F(AddHelpDlgTest, helpViewerFileGoesToTheDesktopsViewer) {
    // The file starts with the four bytes that send it to the help viewer; the 70000 bytes after
    // them are over the size limit, which the last check shows is not applied to such a file.
    const QString path = Write(QByteArray("?_\x03\x00", 4) + QByteArray(70000, '\0'));
    TAddHelpDlg dlg;
    // The quotes around the path are removed, as the opened URL holds the bare path.
    SetUpDialog(dlg, "\"" + path + "\"");
    EXPECT_TRUE(dlg.ShownInHelpViewer);
    ASSERT_EQ(platform.Of("handler").size(), 1);
    EXPECT_EQ(platform.Of("handler")[0].Text, "application/winhlp");
    ASSERT_EQ(platform.Of("url").size(), 1);
    EXPECT_EQ(platform.Of("url")[0].Text, QUrl::fromLocalFile(path).toString());
    EXPECT_TRUE(platform.Messages().isEmpty()); // the size is not checked for such a file
}

TEST_F(AddHelpDlgTest, helpViewerFileWithoutAViewerIsExplained) {
    const QString path = Write(QByteArray("?_\x03\x00", 4));
    // With no handler for the type, the URL is never opened, and the message names the path and
    // the type.
    platform.Answer("handler", false);
    TAddHelpDlg dlg;
    SetUpDialog(dlg, path);
    EXPECT_TRUE(dlg.ShownInHelpViewer);
    EXPECT_TRUE(platform.Of("url").isEmpty());
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_EQ(
        platform.Messages()[0],
        "The help file " + path +
            " needs a viewer for Windows help files (application/winhlp), which is not installed on this "
            "system.");

    platform.Log.clear();
    // A handler is found but opening the URL fails, which gives the other message.
    platform.Answer("url", false);
    TAddHelpDlg failing;
    SetUpDialog(failing, path);
    EXPECT_EQ(platform.Messages(), QStringList{"The help file " + path +
                                               " could not be opened with the viewer installed for it."});
}

TEST_F(AddHelpDlgTest, copyIsEnabledOnlyWithASelection) {
    TAddHelpDlg dlg;
    SetUpDialog(dlg, Write("Pump flow.\r\n"));
    dlg.show();
    QTest::mouseMove(dlg.HelpMemo->viewport(), QPoint(5, 5));
    EXPECT_FALSE(dlg.CopyB->isEnabled());

    // A selection made while nothing is told: the next mouse move over the memo finds it.
    QTextCursor cursor = dlg.HelpMemo->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    {
        // QSignalBlocker holds back the selection signal, so Copy stays disabled until the next
        // mouse move makes the dialog look at the selection.
        const QSignalBlocker quiet(dlg.HelpMemo);
        dlg.HelpMemo->setTextCursor(cursor);
    }
    EXPECT_FALSE(dlg.CopyB->isEnabled());
    QTest::mouseMove(dlg.HelpMemo->viewport(), QPoint(20, 8));
    EXPECT_TRUE(dlg.CopyB->isEnabled());

    QTest::mouseClick(dlg.CopyB, Qt::LeftButton);
    // Copy puts only the four selected characters on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), "Pump");

    cursor.clearSelection();
    dlg.HelpMemo->setTextCursor(cursor); // a keyboard move clears it the same way
    EXPECT_FALSE(dlg.CopyB->isEnabled());
}

// The memo shows the help text only: nothing pasted or dropped on it, with or without text, changes it.
TEST_F(AddHelpDlgTest, pastingOrDroppingChangesNothing) {
    TAddHelpDlg dlg;
    SetUpDialog(dlg, Write("Pump flow.\r\n"));
    dlg.show();
    const QString text = dlg.HelpMemo->toPlainText();
    // Each maker returns a fresh QMimeData, because setMimeData takes ownership of the one it gets
    // and the drag below needs its own.
    const std::vector<std::function<QMimeData*()>> data{
        [] { return new QMimeData; }, // what a clipboard that no program owns gives
        [] {
            auto* m = new QMimeData;
            m->setData("application/x-bramoli-foreign", "xyz");
            return m;
        },
        [] {
            auto* m = new QMimeData;
            m->setText("pasted");
            return m;
        },
    };
    int kind = 0;
    for (const auto& make : data) {
        SCOPED_TRACE(++kind);
        QApplication::clipboard()->setMimeData(make());
        // Both the paste slot and Ctrl+V are tried against the same clipboard contents.
        dlg.HelpMemo->paste();
        QTest::keyClick(dlg.HelpMemo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dlg.HelpMemo->toPlainText(), text);
        const std::unique_ptr<QMimeData> dragged(make());
        const QPoint at(5, 5);
        // A drag enter and then a drop are sent straight to the viewport, where the text edit
        // receives drops.
        QDragEnterEvent enter(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dlg.HelpMemo->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dlg.HelpMemo->viewport(), &drop);
        EXPECT_EQ(dlg.HelpMemo->toPlainText(), text);
    }
    // Clearing the clipboard keeps the last mime data from reaching later tests.
    QApplication::clipboard()->clear();
}

} // namespace
