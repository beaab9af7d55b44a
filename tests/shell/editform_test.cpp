// The text editor window on the offscreen platform: numbering, opening and saving bytes, the close
// question, find and replace, comment toggling, the context menu and the editor font.
#include "editform.h"
#include "finddialogs.h"
#include "scriptedplatform.h"
#include "settings.h"
#include "shellglobals.h"
#include "tinyfs.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

// Runs each test with its own temporary directory as the working directory, so relative names such
// as NoName<n>.DCK land there. It also restores the settings and save-as handler that tests
// change.
class EditFormTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before anything is written if the directory could not be
    // made.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The settings are copied so that the font changes a test makes do not reach the next
        // test.
        savedSettings = AppState().Settings;
    }
    void TearDown() override {
        QDir::setCurrent(savedDir);
        AppState().Settings = savedSettings;
        // One test installs a handler whose lambda captures its locals by reference, so it must
        // not outlive that test.
        AppState().SaveAsHandler = nullptr;
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    QString Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    // A file that cannot be opened reads as "<missing>". No expected content equals that, so a
    // missing file fails the comparison instead of passing as empty.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return file.readAll();
    }

    /// A fresh editor holding the text, caret at position 0, not modified.
    std::unique_ptr<TEditForm> Editor(const QString& text) {
        auto form = std::make_unique<TEditForm>();
        form->Editor->setPlainText(text);
        form->Editor->moveCursor(QTextCursor::Start);
        // The modified flag is cleared after the text is set, so only changes the test makes
        // afterwards count as unsaved.
        form->SetModified(false);
        return form;
    }

    // from becomes the anchor and to the caret. If to is less than from the selection runs
    // backwards, and equal values only place the caret.
    static void Select(TEditForm& form, int from, int to) {
        QTextCursor cursor(form.Editor->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        form.Editor->setTextCursor(cursor);
    }

    // Counts the "beep" calls the scripted platform recorded. A search that finds nothing signals
    // this way.
    static int Beeps(const ScriptedPlatform& platform) {
        return static_cast<int>(platform.Of("beep").size());
    }

    QTemporaryDir dir;
    QString savedDir;
    TSettingsRecord savedSettings;
};

TEST_F(EditFormTest, newEditorsAreNumberedNoNameDecks) {
    TEditForm first;
    TEditForm second;
    const QString a = first.windowTitle();
    ASSERT_TRUE(a.startsWith("NoName") && a.endsWith(".DCK")) << a.toStdString();
    // The number sits between "NoName" (6 characters) and ".DCK" (4 characters): for
    // "NoName12.DCK", mid(6, 12 - 10) is "12".
    const int n = a.mid(6, a.size() - 10).toInt();
    EXPECT_GE(n, 1);
    // Numbers come from a counter shared by all editors, so the second is the first plus one,
    // whatever earlier tests used.
    EXPECT_EQ(second.windowTitle(), QStringLiteral("NoName%1.DCK").arg(n + 1));
    EXPECT_EQ(second.FileName(), second.windowTitle());
    EXPECT_EQ(second.Kind(), kindDeckEditor);
    // The most recently created editor becomes AppState().EditForm.
    EXPECT_EQ(AppState().EditForm.data(), &second);
    EXPECT_FALSE(second.Modified());
}

TEST_F(EditFormTest, openingSetsKindByExtensionAndCaptionToThePath) {
    ScopedScriptedPlatform platform;
    const struct {
        const char* Name;
        int Kind;
    } cases[] = {{"RUN.DCK", kindDeckEditor},   {"run.dck", kindDeckEditor}, {"RUN.DEK", kindTextEditor},
                 {"MODEL.FOR", kindTextEditor}, {"NOTES", kindTextEditor},   {"RUN.DCKX", kindDeckEditor}};
    for (const auto& c : cases) {
        const QString path = Write(c.Name, "A\r\n");
        TEditForm form;
        ASSERT_TRUE(form.Open(path)) << c.Name;
        EXPECT_EQ(form.Kind(), c.Kind) << c.Name;
        EXPECT_EQ(form.windowTitle(), path);
        EXPECT_EQ(form.FileName(), path);
        EXPECT_FALSE(form.Modified());
    }
    // No case raised a message, so opening any readable file is silent.
    EXPECT_TRUE(platform.Messages().isEmpty());
}

TEST_F(EditFormTest, openingAMissingFileSaysSoAndChangesNothing) {
    ScopedScriptedPlatform platform;
    TEditForm form;
    const QString caption = form.windowTitle();
    // GONE.DCK was never written, so Open fails. The one message names the file, and the caption
    // keeps its NoName title.
    EXPECT_FALSE(form.Open(Path("GONE.DCK")));
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains("GONE.DCK"));
    EXPECT_EQ(form.windowTitle(), caption);
}

TEST_F(EditFormTest, openedAndSavedWithoutAnEditTheBytesStayButLfBecomesCrLf) {
    ScopedScriptedPlatform platform;
    const QByteArray bom = "\xEF\xBB\xBF";
    // These byte sequences are embedded in the cases below to check that each comes back from a
    // save byte for byte.
    const QByteArray paragraphSeparator = "\xE2\x80\xA9", frameStart = "\xEF\xB7\x90",
                     frameEnd = "\xEF\xB7\x91";
    const QByteArray crPicture = "\xE2\x90\x8D", privateUse = "\xEE\x80\x80"; // U+240D, U+E000
    const struct {
        const char* Name;
        QByteArray Bytes;
        QByteArray Saved; // empty: the bytes themselves
        int Lines;
        TextEncoding Encoding;
    } cases[] = {
        // Windows-1252: e acute, euro sign, an undefined byte and a tab; LF, CR LF and no final end.
        {"W1252.TXT", "caf\xE9\r\n\x80 \x81\tx\nlast", "caf\xE9\r\n\x80 \x81\tx\r\nlast", 3,
         TextEncoding::Windows1252},
        {"U8.TXT", "caf\xC3\xA9\n\xE2\x82\xAC\r\n", "caf\xC3\xA9\r\n\xE2\x82\xAC\r\n", 2, TextEncoding::Utf8},
        {"EMPTYLINES.TXT", "\n\na\r\n\r\n", "\r\n\r\na\r\n\r\n", 4, TextEncoding::Utf8},
        {"ONEEMPTYLINE.TXT", "\n", "\r\n", 1, TextEncoding::Utf8},
        {"NBSP.TXT",
         "a\xA0"
         "b\r\n",
         "", 1, TextEncoding::Windows1252},
        {"EMPTY.TXT", "", "", 0, TextEncoding::Utf8},
        // A lone CR is a byte of its line, also at the very end and before a CR LF.
        {"LONECR.TXT", "a\rb", "", 1, TextEncoding::Utf8},
        {"CRBEFORECRLF.TXT", "a\r\r\nb\r", "", 2, TextEncoding::Utf8},
        {"LONECR1252.TXT", "\xE9\r\xE8\r\n", "", 1, TextEncoding::Windows1252},
        {"BOM.TXT", bom + "A\r\nB\r\n", "", 2, TextEncoding::Utf8},
        {"BOMONLY.TXT", bom, "", 0, TextEncoding::Utf8},
        {"BOMLF.TXT", bom + "A\nB", bom + "A\r\nB", 2, TextEncoding::Utf8},
        {"PARAGRAPH.TXT", "a" + paragraphSeparator + "b\r\nc", "", 2, TextEncoding::Utf8},
        {"FRAMES.TXT", "x" + frameStart + "y" + frameEnd + "z\r\n" + frameEnd + "\r\n", "", 2,
         TextEncoding::Utf8},
        // The stand-ins the control shows are characters the file does not hold.
        {"STANDINS.TXT", bom + crPicture + " a\rb" + paragraphSeparator + privateUse + frameStart + "\r\nend",
         "", 2, TextEncoding::Utf8},
    };
    // Each file is opened, marked modified, saved and read back. A non-empty Saved gives the
    // expected bytes; otherwise the original bytes must return.
    for (const auto& c : cases) {
        const QString path = Write(c.Name, c.Bytes);
        TEditForm form;
        ASSERT_TRUE(form.Open(path));
        EXPECT_EQ(form.Encoding(), c.Encoding) << c.Name;
        // Lines counts lines as the form splits them. "\n\na\r\n\r\n" gives 4, "a\rb" gives 1
        // because a lone CR does not end a line, and an empty or mark-only file gives 0.
        EXPECT_EQ(form.Lines().size(), c.Lines) << c.Name;
        form.SetModified(true);
        ASSERT_TRUE(form.Save()) << c.Name;
        // For W1252.TXT, the lone LF after x becomes CR LF, and "last", which had no line end, is
        // written still without one.
        EXPECT_EQ(Read(path), c.Saved.isEmpty() ? c.Bytes : c.Saved) << c.Name;
        // A successful save clears the modified flag.
        EXPECT_FALSE(form.Modified());
    }
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
}

TEST_F(EditFormTest, editedLinesKeepTheirLineBreakCharactersAndAnAddedLastBreakIsWritten) {
    ScopedScriptedPlatform platform;
    // Three lines: "a\rb" with its lone CR kept inside, "c" and "d" joined by the separator bytes
    // seen above, and "e" with no final break.
    const QString path = Write("MIXED.TXT", "a\rb\r\nc\xE2\x80\xA9"
                                            "d\r\ne");
    TEditForm form;
    ASSERT_TRUE(form.Open(path));
    ASSERT_EQ(form.Lines().size(), 3);
    for (int n : {0, 1}) {
        QTextCursor cursor(form.Editor->document()->findBlockByNumber(n));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText("X");
    }
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(Read(path), QByteArray("a\rbX\r\nc\xE2\x80\xA9"
                                     "dX\r\ne"));
    // A line break typed at the end of a text whose file had none there gives the last line its end.
    form.Editor->moveCursor(QTextCursor::End);
    form.Editor->insertPlainText("\n");
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(Read(path), QByteArray("a\rbX\r\nc\xE2\x80\xA9"
                                     "dX\r\ne\r\n"));
    // A new text gets an end on every line.
    auto fresh = Editor("one\ntwo");
    // Only SetFileName names the new text. Save ends every line, the last included, with CR LF.
    fresh->SetFileName(Path("NEW.DCK"));
    ASSERT_TRUE(fresh->Save());
    EXPECT_EQ(Read(Path("NEW.DCK")), QByteArray("one\r\ntwo\r\n"));
    EXPECT_TRUE(platform.Messages().isEmpty());
}

TEST_F(EditFormTest, anEditedLineIsWrittenInTheFilesEncodingAndTheOthersKeepTheirBytes) {
    ScopedScriptedPlatform platform;
    const QString path = Write("DECK.DCK", QByteArray("* Stra\xDF"
                                                      "e\r\nCONST A = 1\r\n* \xC4nde\x81\r\n"));
    TEditForm form;
    ASSERT_TRUE(form.Open(path));
    QTextCursor cursor(form.Editor->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf8("CONST \xC3\x9C = 2")); // U diaeresis, in 1252
    EXPECT_TRUE(form.Modified());
    ASSERT_TRUE(form.Save());
    EXPECT_EQ(Read(path), QByteArray("* Stra\xDF"
                                     "e\r\nCONST \xDC = 2\r\n* \xC4nde\x81\r\n"));
    EXPECT_TRUE(platform.Messages().isEmpty());
}

TEST_F(EditFormTest, charactersWindows1252CannotHoldAreWrittenAsQuestionMarksAndReported) {
    ScopedScriptedPlatform platform;
    const QString path = Write("OLD.TXT", "\xE9\r\n");
    TEditForm form;
    ASSERT_TRUE(form.Open(path));
    form.Editor->moveCursor(QTextCursor::End);
    // The arrow has no Windows-1252 code, so Save writes a question mark for it and shows one
    // message naming the file, yet still returns true.
    form.Editor->insertPlainText(QString::fromUtf8("\xE2\x86\x92")); // an arrow
    ASSERT_TRUE(form.Save());
    // The inserted text forms a new last line, and that line gets its own CR LF.
    EXPECT_EQ(Read(path), QByteArray("\xE9\r\n?\r\n"));
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains("OLD.TXT"));
}

TEST_F(EditFormTest, aFailedSaveIsReportedAndTheTextStaysModified) {
    ScopedScriptedPlatform platform;
    auto form = Editor("CONST A = 1");
    form->SetModified(true);
    // NO/SUCH/DIR does not exist, so the write fails with the system's reason. Modified stays true
    // so the typed text is not taken for saved.
    const QString name = Path("NO/SUCH/DIR/RUN.DCK");
    form->SetFileName(name);
    EXPECT_FALSE(form->Save());
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(platform.Messages(), QStringList{"Cannot write " + name + ": No such file or directory"});
}

TEST_F(EditFormTest, saveOnAFullDiskKeepsTheOldFileAndTheTextModified) {
    TINYFS_OR_SKIP(tiny, 64);
    ScopedScriptedPlatform platform;
    const QString path = QString::fromStdString(tiny.Path("RUN.DCK"));
    // The old file is 6002 bytes: 6000 letters and a CR LF.
    const QByteArray old = QByteArray(6000, 'o') + "\r\n";
    // Every free space tried, up to 12288 bytes, is smaller than the roughly 20 KB to write, so
    // the save fails at a different point in each pass. Each time the old file must stay intact
    // with no other entry beside it.
    for (const unsigned long long leave : {0ull, 4096ull, 8192ull, 12288ull}) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        TEditForm form;
        ASSERT_TRUE(form.Open(path));
        form.Editor->moveCursor(QTextCursor::End);
        // 14000 characters are added after the 6000 already in the file.
        form.Editor->insertPlainText(QString(14000, QLatin1Char('n'))); // about 20 KB to write
        tiny.Fill(leave);
        EXPECT_FALSE(form.Save()) << leave;
        tiny.Unfill();
        EXPECT_TRUE(form.Modified());
        EXPECT_EQ(Read(path), old) << leave;
        EXPECT_EQ(QDir(QString::fromStdString(tiny.Dir())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"RUN.DCK"});
    }
    // A new deck that does not fit leaves no file at all.
    auto fresh = Editor(QString(14000, QLatin1Char('n')));
    const QString newPath = QString::fromStdString(tiny.Path("NEW.DCK"));
    fresh->SetFileName(newPath);
    fresh->SetModified(true);
    // RUN.DCK is deleted first, and Fill(0) then takes up the space it freed, so the new deck has
    // no room at all.
    QFile::remove(path);
    tiny.Fill(0);
    EXPECT_FALSE(fresh->Save());
    tiny.Unfill();
    EXPECT_TRUE(fresh->Modified());
    EXPECT_FALSE(QFile::exists(newPath));
    // Four failures come from the old file, one per pass, and one from the new deck, each with the
    // full-disk text.
    QStringList expected(4, "Cannot write " + path + ": No space left on device");
    expected << "Cannot write " + newPath + ": No space left on device";
    EXPECT_EQ(platform.Messages(), expected);
}

TEST_F(EditFormTest, saveRemovesSurroundingQuotesOfTheFileName) {
    ScopedScriptedPlatform platform;
    auto form = Editor("X");
    // Save strips the quotes, so the file written is Q.DCK and not a name that contains quote
    // characters.
    form->SetFileName("\"" + Path("Q.DCK") + "\"");
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(Read(Path("Q.DCK")), QByteArray("X\r\n"));
}

TEST_F(EditFormTest, closeQuestionYesNoCancel) {
    const struct {
        int Answer;
        bool Closed;
        bool Written;
    } cases[] = {{mrYes, true, true}, {mrNo, true, false}, {mrCancel, false, false}};
    for (const auto& c : cases) {
        ScopedScriptedPlatform platform;
        // Only the QPointer holds the form, so its deletion after close shows up as the pointer
        // turning null.
        QPointer<TEditForm> form = new TEditForm;
        const QString name = form->FileName();        // NoName<n>.DCK, relative: the working directory
        form->Editor->insertPlainText("CONST A = 1"); // typed: the text is modified
        platform.Answer("message", c.Answer);
        EXPECT_EQ(form->close(), c.Closed);
        // The question names the window's file name and has two spaces before "Save it?".
        ASSERT_EQ(platform.Messages(), QStringList{name + " has been changed.  Save it?"});
        EXPECT_EQ(platform.Of("message")[0].Details, QStringList{"7"});
        // The question comes without a beep.
        EXPECT_TRUE(platform.Of("beep").isEmpty());
        EXPECT_EQ(QFile::exists(Path(name)), c.Written) << c.Answer;
        if (c.Written) {
            EXPECT_EQ(Read(Path(name)), QByteArray("CONST A = 1\r\n"));
        }
        // Closing only schedules deletion. Sending the deferred deletes carries it out, so isNull
        // reports whether the form was destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form.isNull(), c.Closed);
        // Deleting a null pointer does nothing, so this only frees the form that the Cancel case
        // kept.
        delete form.data();
    }
}

TEST_F(EditFormTest, cancellingTheCloseQuestionKeepsTheMdiChildOpen) {
    ScopedScriptedPlatform platform;
    QMdiArea area;
    QPointer<TEditForm> form = new TEditForm;
    // The form sits inside a sub-window frame. Closing the frame must ask the form, and a Cancel
    // answer keeps both open.
    QPointer<QMdiSubWindow> frame = area.addSubWindow(form);
    area.show();
    frame->show();
    form->Editor->insertPlainText("x");
    platform.Answer("message", mrCancel);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    platform.Answer("message", mrNo);
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(frame.isNull());
    // One question is asked per close attempt, two in all.
    EXPECT_EQ(platform.Messages().size(), 2);
}

TEST_F(EditFormTest, closeQuestionYesWithAFailedSaveKeepsTheWindowOpen) {
    ScopedScriptedPlatform platform;
    QPointer<TEditForm> form = new TEditForm;
    form->SetFileName(Path("NO/DIR/X.DCK"));
    form->Editor->insertPlainText("x");
    platform.Answer("message", mrYes);
    // Yes leads to a save into a missing directory. That failure keeps the window open, and the
    // messages are the question and the write error.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(platform.Messages().size(), 2);
    delete form.data();
}

TEST_F(EditFormTest, closeQuestionForAWindowWithoutFileNameUsesTheMainWindowsSaveAs) {
    ScopedScriptedPlatform platform;
    QPointer<TEditForm> form = new TEditForm;
    // With no file name, the question says "This file", and Yes goes through
    // AppState().SaveAsHandler instead of saving directly.
    form->SetFileName(QString());
    form->Editor->insertPlainText("x");
    int asked = 0;
    // This handler plays the main window's save-as: it picks a name and saves, and its result
    // decides whether the close goes on.
    AppState().SaveAsHandler = [&](TDocumentWindow& f) {
        ++asked;
        f.SetFileName(Path("CHOSEN.DCK"));
        return f.Save();
    };
    platform.Answer("message", mrYes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(platform.Messages(), QStringList{"This file has been changed.  Save it?"});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Read(Path("CHOSEN.DCK")), QByteArray("x\r\n"));
}

TEST_F(EditFormTest, anUnmodifiedWindowClosesWithoutQuestionAndAnyClosingEditorClearsEditForm) {
    ScopedScriptedPlatform platform;
    QPointer<TEditForm> older = new TEditForm;
    auto newer = std::make_unique<TEditForm>();
    // The newer editor is AppState().EditForm, yet closing the older one clears it. So any editor
    // that closes resets it, not only the current one.
    EXPECT_EQ(AppState().EditForm.data(), newer.get());
    EXPECT_TRUE(older->close());
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_TRUE(AppState().EditForm.isNull());
}

TEST_F(EditFormTest, findSearchesFromTheSelectionEndOrCaretWithTheDialogsOptions) {
    const QString text = "Alpha beta alphabet\nALPHA end";
    const struct {
        const char* Name;
        int From, To; // selection before the search (equal: caret only)
        const char* What;
        bool MatchCase, WholeWord;
        int FoundAt; // -1: not found
    } cases[] = {
        {"caret at start", 0, 0, "alpha", false, false, 0},
        {"after a selection", 0, 5, "alpha", false, false, 11},
        {"caret inside the text", 6, 6, "Alpha", false, false, 11},
        {"whole word skips alphabet", 0, 5, "alpha", false, true, 20},
        {"match case", 0, 0, "ALPHA", true, false, 20},
        {"match case and whole word", 0, 0, "alpha", true, true, -1},
        {"past the last one", 21, 21, "alpha", false, false, -1},
        {"selection end counts, not its start", 5, 0, "alpha", false, false, 11},
    };
    // In "Alpha beta alphabet\nALPHA end", alphabet starts at 11 and ALPHA at 20. Selecting 0 to 5
    // makes the search start at 5 and find 11. With whole word it skips alphabet and finds 20.
    // Starting at 21, inside ALPHA, it finds nothing.
    for (const auto& c : cases) {
        ScopedScriptedPlatform platform;
        auto form = Editor(text);
        Select(*form, c.From, c.To);
        form->FindDialog->SetFindText(c.What);
        form->FindDialog->SetMatchCase(c.MatchCase);
        form->FindDialog->SetWholeWord(c.WholeWord);
        form->Find(form->FindDialog);
        const QTextCursor cursor = form->Editor->textCursor();
        // On a miss the selection is left exactly as it was, backwards or not, and one beep
        // sounds.
        if (c.FoundAt < 0) {
            EXPECT_EQ(Beeps(platform), 1) << c.Name;
            EXPECT_EQ(cursor.anchor(), c.From) << c.Name;
            EXPECT_EQ(cursor.position(), c.To) << c.Name;
        } else {
            EXPECT_EQ(Beeps(platform), 0) << c.Name;
            EXPECT_EQ(cursor.selectionStart(), c.FoundAt) << c.Name;
            EXPECT_EQ(cursor.selectedText().size(), QString(c.What).size()) << c.Name;
        }
        // Find also copies its search text into the replace dialog, keeping the two dialogs in
        // step.
        EXPECT_EQ(form->ReplaceDialog->FindText(), QString(c.What)) << c.Name;
    }
}

TEST_F(EditFormTest, findNextInTheReplaceDialogCopiesItsTextIntoTheFindDialog) {
    ScopedScriptedPlatform platform;
    auto form = Editor("one two one");
    form->ReplaceDialog->SetFindText("one");
    // The first click selects "one" at 0 and the second searches past it, reaching 8. A third
    // click finds no more and beeps.
    QTest::mouseClick(form->ReplaceDialog->FindNextBtn, Qt::LeftButton);
    QTest::mouseClick(form->ReplaceDialog->FindNextBtn, Qt::LeftButton);
    EXPECT_EQ(form->Editor->textCursor().selectionStart(), 8);
    EXPECT_EQ(form->FindDialog->FindText(), "one");
    QTest::mouseClick(form->ReplaceDialog->FindNextBtn, Qt::LeftButton);
    EXPECT_EQ(Beeps(platform), 1);
}

TEST_F(EditFormTest, replaceSelectsTheMatchFirstThenReplacesItAndSelectsTheNext) {
    ScopedScriptedPlatform platform;
    auto form = Editor("cat Cat dog");
    form->ReplaceDialog->SetFindText("cat");
    form->ReplaceDialog->SetReplaceText("emu");
    // The first click only selects the first match. Each later click replaces the selection and
    // selects the next match, which is "Cat" since match case is off.
    QTest::mouseClick(form->ReplaceDialog->ReplaceBtn, Qt::LeftButton);
    EXPECT_EQ(form->Editor->toPlainText(), "cat Cat dog");
    EXPECT_EQ(form->Editor->textCursor().selectedText(), "cat");
    QTest::mouseClick(form->ReplaceDialog->ReplaceBtn, Qt::LeftButton);
    EXPECT_EQ(form->Editor->toPlainText(), "emu Cat dog");
    EXPECT_EQ(form->Editor->textCursor().selectedText(), "Cat");
    EXPECT_TRUE(form->Modified());
    // After "Cat" is replaced no match is left, which gives the single beep.
    QTest::mouseClick(form->ReplaceDialog->ReplaceBtn, Qt::LeftButton);
    EXPECT_EQ(form->Editor->toPlainText(), "emu emu dog");
    EXPECT_EQ(Beeps(platform), 1);
}

TEST_F(EditFormTest, replaceAllCases) {
    const struct {
        const char* Name;
        const char* Text;
        const char* What;
        const char* With;
        bool MatchCase, WholeWord;
        int From, To;
        const char* Result;
    } cases[] = {
        {"any case", "cat Cat cAt dog", "cat", "dog", false, false, 0, 0, "dog dog dog dog"},
        {"match case", "cat Cat cAt cat", "cat", "dog", true, false, 0, 0, "dog Cat cAt dog"},
        {"whole word", "cat catalog cat", "cat", "dog", false, true, 0, 0, "dog catalog dog"},
        {"from the caret on", "cat cat cat", "cat", "x", false, false, 5, 5, "cat cat x"},
        {"replacement holding the search text", "a a", "a", "aa", false, false, 0, 0, "aa aa"},
        {"selection in another case is replaced whatever match case says", "CAT cat", "cat", "dog", true,
         false, 0, 3, "dog dog"},
    };
    // Starting at 5, inside the second cat, only the third is replaced. Searching goes on after
    // each inserted text, so "aa" is not matched again. The selected CAT is replaced first even
    // with match case on.
    for (const auto& c : cases) {
        ScopedScriptedPlatform platform;
        auto form = Editor(c.Text);
        Select(*form, c.From, c.To);
        int updates = 0;
        // Counts the MenuUpdateNeeded signals. Replace all must send exactly one, however many
        // replacements it made.
        QObject::connect(form.get(), &TEditForm::MenuUpdateNeeded, [&] { ++updates; });
        form->ReplaceDialog->SetFindText(c.What);
        form->ReplaceDialog->SetReplaceText(c.With);
        form->ReplaceDialog->SetMatchCase(c.MatchCase);
        form->ReplaceDialog->SetWholeWord(c.WholeWord);
        QTest::mouseClick(form->ReplaceDialog->ReplaceAllBtn, Qt::LeftButton);
        EXPECT_EQ(form->Editor->toPlainText(), QString(c.Result)) << c.Name;
        EXPECT_EQ(Beeps(platform), 1) << c.Name; // replace all always ends with the beep
        EXPECT_EQ(updates, 1) << c.Name;
        // One undo takes the whole replacement back.
        form->Editor->undo();
        EXPECT_EQ(form->Editor->toPlainText(), QString(c.Text)) << c.Name;
    }
}

TEST_F(EditFormTest, commentTogglingCases) {
    const QString lines = "L1\nL2\nLine3\nL4\nL5\nL6\nL7";
    const auto start = [&](int line) {
        return static_cast<int>(lines.section('\n', 0, line - 2).size()) + 1;
    };
    const struct {
        const char* Name;
        QString Text;
        int From, To;
        QString Result;
    } cases[] = {
        {"middle of line 3 to the start of line 6 marks 3 to 6", lines, start(3) + 2, start(6),
         "L1\nL2\n*\\Line3\n*\\L4\n*\\L5\n*\\L6\nL7"},
        {"backwards selection", lines, start(4), start(3) + 1, "L1\nL2\n*\\Line3\n*\\L4\nL5\nL6\nL7"},
        {"first line marked: marks removed where present", "*\\A\nB\n*\\C", 0, 7, "A\nB\nC"},
        {"an asterisk alone is no mark", "*A\n*\\B", 0, 4, "*\\*A\n*\\*\\B"},
        {"nothing selected changes nothing", "A\nB", 1, 1, "A\nB"},
    };
    // Every line touched by the selection is marked with *\, including a line where the selection
    // ends at its start. If the first touched line is already marked, marks are removed instead. A
    // lone asterisk does not count as a mark.
    for (const auto& c : cases) {
        auto form = Editor(c.Text);
        Select(*form, c.From, c.To);
        form->Comment1Click();
        EXPECT_EQ(form->Editor->toPlainText(), c.Result) << c.Name;
        // Modified follows whether the text changed, so the empty-selection case leaves it false.
        EXPECT_EQ(form->Modified(), c.Result != c.Text) << c.Name;
    }
}

TEST_F(EditFormTest, contextMenuEnablingAndUndoCommentCaption) {
    auto form = Editor("*\\A\nB");
    QGuiApplication::clipboard()->clear();
    // PopupMenu1Popup sets the items from the current state. With no selection, Cut, Copy and
    // Comment are off, and Paste is off while the clipboard is empty.
    form->PopupMenu1Popup();
    EXPECT_FALSE(form->Cut1->isEnabled());
    EXPECT_FALSE(form->Copy1->isEnabled());
    EXPECT_FALSE(form->Comment1->isEnabled());
    EXPECT_EQ(form->Comment1->text(), "Comment");
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Paste1->isEnabled());

    // Positions 1 to 5 reach into both lines, and the first line is marked, so the item reads
    // "Undo Comment".
    Select(*form, 1, 5);
    QGuiApplication::clipboard()->setText("clip");
    form->PopupMenu1Popup();
    EXPECT_TRUE(form->Cut1->isEnabled());
    EXPECT_TRUE(form->Copy1->isEnabled());
    EXPECT_TRUE(form->Comment1->isEnabled());
    EXPECT_EQ(form->Comment1->text(), "Undo Comment");
    EXPECT_TRUE(form->Paste1->isEnabled());

    form->Comment1->trigger();
    EXPECT_EQ(form->Editor->toPlainText(), "A\nB");
    form->PopupMenu1Popup();
    EXPECT_TRUE(form->Undo1->isEnabled());
    // In "A\nB", positions 2 to 3 select the unmarked B, so the caption goes back to "Comment".
    Select(*form, 2, 3);
    form->PopupMenu1Popup();
    EXPECT_EQ(form->Comment1->text(), "Comment");
    form->Undo1->trigger();
    EXPECT_EQ(form->Editor->toPlainText(), "*\\A\nB");
    // The clipboard is cleared so its text does not carry into other tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(EditFormTest, paintingAppliesTheEditorFontOfTheSettings) {
    // FontIndex 0 gives Arial and 4 gives Times New Roman, as the checks show. The font is read
    // only after the window has painted.
    AppState().Settings.FontIndex = 0;
    AppState().Settings.FontSize = 14;
    TEditForm form;
    form.resize(300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Editor->font().family(), "Arial");
    EXPECT_EQ(form.Editor->font().pointSize(), 14);

    // The settings dialog changes the font and repaints the windows.
    AppState().Settings.FontIndex = 4;
    AppState().Settings.FontSize = 11;
    // repaint paints at once, and painting is what copies the settings' font into the editor.
    form.repaint();
    EXPECT_EQ(form.Editor->font().family(), "Times New Roman");
    EXPECT_EQ(form.Editor->font().pointSize(), 11);

    // Letter case of the name does not count as a difference.
    QFont font = form.Editor->font();
    // A family that differs only in letter case counts as the same, so painting keeps the editor's
    // font as set.
    font.setFamily("times new roman");
    form.Editor->setFont(font);
    form.FormPaint();
    EXPECT_EQ(form.Editor->font().family(), "times new roman");
}

TEST_F(EditFormTest, editCommandsOfTheMainWindowWorkOnTheEditor) {
    ScopedScriptedPlatform platform;
    auto form = Editor("abc def");
    Select(*form, 0, 3);
    // EditCut puts "abc" on the clipboard and EditPaste inserts it at the caret. EditUndo then
    // takes back only the paste.
    form->EditCut();
    EXPECT_EQ(form->Editor->toPlainText(), " def");
    form->Editor->moveCursor(QTextCursor::End);
    form->EditPaste();
    EXPECT_EQ(form->Editor->toPlainText(), " defabc");
    form->EditUndo();
    EXPECT_EQ(form->Editor->toPlainText(), " def");
    form->FindDialog->SetFindText("def");
    form->Editor->moveCursor(QTextCursor::Start);
    // RepeatFind searches again with the find dialog's text, starting from the caret.
    form->RepeatFind();
    EXPECT_EQ(form->Editor->textCursor().selectedText(), "def");
    form->ReplaceDialog->SetReplaceText("xyz");
    // With replace all off, RepeatReplace replaces the selected match once.
    form->ReplaceDialog->SetReplaceAll(false);
    form->RepeatReplace();
    EXPECT_EQ(form->Editor->toPlainText(), " xyz");
    QGuiApplication::clipboard()->clear();
}

} // namespace
