// The read-only view window: its look, per-line decoding, Find from the top, selection and copy,
// go-to-line, a large file shown at once and searched to its end, and a file that shrinks while shown.
#include "finddialogs.h"
#include "scriptedplatform.h"
#include "settings.h"
#include "shellglobals.h"
#include "textview.h"
#include "viewform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string_view>

#include <unistd.h>

using namespace bramoli;

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

/// A listing line as the engine writes it, numbered from 1.
QByteArray ListingLine(int i) {
    return "  " + QByteArray::number(i).rightJustified(8) +
           "  CONST X = 1.000E+00  * a line of a long engine listing ......\r\n";
}

class ViewFormTest : public ::testing::Test {
protected:
    /// A shown view window on the file.
    std::unique_ptr<TViewForm> Show(const QString& path) {
        auto view = std::make_unique<TViewForm>();
        view->resize(600, 400);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_TRUE(view->Open(path));
        return view;
    }

    ScopedScriptedPlatform platform;
    QTemporaryDir dir;
};

TEST_F(ViewFormTest, isAListingViewInCourierNewNineOnWhite) {
    TViewForm view;
    EXPECT_EQ(view.Kind(), kindListingView);
    EXPECT_EQ(view.Viewer->font().family(), "Courier New");
    EXPECT_EQ(view.Viewer->font().pointSize(), 9);
    EXPECT_EQ(view.Viewer->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(view.Viewer->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(ViewFormTest, opensAFileWithCaptionAndFileNameThePathAndDecodesEachLineByItself) {
    // A Windows-1252 line between UTF-8 lines: each line is decoded by itself.
    const QString path = WriteFile(dir, "RUN.LST", "page 1\r\n\f\xE9t\xE9\r\ncaf\xC3\xA9\nend");
    TViewForm view;
    ASSERT_TRUE(view.Open(path));
    EXPECT_EQ(view.windowTitle(), path);
    EXPECT_EQ(view.FileName(), path);
    EXPECT_EQ(view.Viewer->LineCount(), 4);
    EXPECT_EQ(view.Viewer->LineText(1), QString::fromUtf8("\f\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(view.Viewer->LineText(2), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(view.Viewer->LineText(3), "end");

    EXPECT_FALSE(view.Open(dir.filePath("GONE.LST")));
    EXPECT_FALSE(view.Open(dir.path()));
    ASSERT_EQ(platform.Messages().size(), 2);
    EXPECT_TRUE(platform.Messages()[0].contains("GONE.LST"));
    EXPECT_TRUE(platform.Messages()[1].contains("is a directory"));
    EXPECT_EQ(view.windowTitle(), path);
    EXPECT_EQ(view.Viewer->LineText(3), "end");
}

TEST_F(ViewFormTest, findStartsAtTheTopWhenNothingIsSelected) {
    auto view = Show(WriteFile(dir, "RUN.LST", "ERROR one\nok\nan ERRORS two\nERROR three"));
    view->Viewer->SetSelection({2, 3}, {2, 3}); // the caret does not count in a view
    view->FindDialog->SetFindText("error");
    view->Find(view->FindDialog);
    EXPECT_EQ(view->Viewer->SelectionStart(), (TTextPos{0, 0}));
    EXPECT_EQ(view->Viewer->SelectionEnd(), (TTextPos{0, 5}));
    EXPECT_TRUE(view->Viewer->hasFocus());
    view->RepeatFind(); // from the end of the selection
    EXPECT_EQ(view->Viewer->SelectionStart(), (TTextPos{2, 3}));
    view->FindDialog->SetWholeWord(true);
    view->RepeatFind();
    EXPECT_EQ(view->Viewer->SelectionStart(), (TTextPos{3, 0}));
    view->RepeatFind();
    EXPECT_EQ(platform.Of("beep").size(), 1);
    EXPECT_EQ(view->Viewer->SelectionStart(), (TTextPos{3, 0})); // not found: the selection stays

    view->FindDialog->SetWholeWord(false);
    view->FindDialog->SetMatchCase(true);
    view->Viewer->SetSelection({}, {});
    view->Find(view->FindDialog);
    EXPECT_EQ(platform.Of("beep").size(), 2);
}

TEST_F(ViewFormTest, findsNonAsciiTextInEitherEncodingIgnoringCase) {
    auto view = Show(WriteFile(dir, "RUN.LST", "x\n\xC9T\xC9 1252\nsp\xC3\xA4t utf8"));
    view->FindDialog->SetFindText(QString::fromUtf8("\xC3\xA9t\xC3\xA9")); // "été"
    view->Find(view->FindDialog);
    EXPECT_EQ(view->Viewer->SelectionStart(), (TTextPos{1, 0}));
    view->FindDialog->SetFindText(QString::fromUtf8("\xC3\x84T")); // "ÄT"
    view->Find(view->FindDialog);
    EXPECT_EQ(view->Viewer->SelectionStart(), (TTextPos{2, 2}));
}

TEST_F(ViewFormTest, selectsWithMouseAndKeyboardAndCopiesTheSelection) {
    auto view = Show(WriteFile(dir, "RUN.LST", "alpha beta\r\ngamma delta\r\nepsilon\r\n"));
    TTextView& v = *view->Viewer;
    const int lineHeight = v.fontMetrics().lineSpacing();
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(1, lineHeight / 2));
    EXPECT_EQ(v.Cursor(), (TTextPos{0, 0}));
    QTest::keyClick(&v, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&v, Qt::Key_End, Qt::ShiftModifier);
    view->EditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "beta\ngamma delta");

    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {},
                       QPoint(v.fontMetrics().horizontalAdvance("ep"), lineHeight * 5 / 2));
    EXPECT_EQ(v.SelectionStart(), (TTextPos{2, 0}));
    EXPECT_EQ(v.SelectionEnd(), (TTextPos{2, 7}));

    // Dragging from the second line back into the first.
    QTest::mousePress(v.viewport(), Qt::LeftButton, {}, QPoint(1, lineHeight * 3 / 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(v.fontMetrics().horizontalAdvance("alpha "), lineHeight / 2),
                     v.viewport()->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &move);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, {},
                        QPoint(v.fontMetrics().horizontalAdvance("alpha "), lineHeight / 2));
    EXPECT_EQ(v.SelectedText(), std::optional<QString>("beta\n"));

    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "alpha beta\ngamma delta\nepsilon");
}

TEST_F(ViewFormTest, tabsStopEveryEightColumns) {
    auto view = Show(WriteFile(dir, "RUN.LST", "       1\tX\n"));
    view->repaint(); // the editor font of the settings
    TTextView& v = *view->Viewer;
    const qreal blank = QFontMetricsF(v.font()).horizontalAdvance(' ');
    // Just inside the X, which starts at column 16.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(qRound(2 + 16 * blank + blank / 4), 2));
    EXPECT_EQ(v.Cursor(), (TTextPos{0, 9}));
}

TEST_F(ViewFormTest, ctrlGGoesToTheLineTypedIn) {
    QByteArray bytes;
    for (int i = 1; i <= 5000; ++i)
        bytes += ListingLine(i);
    auto view = Show(WriteFile(dir, "RUN.LST", bytes));
    platform.Answer("input", "4000");
    QTest::keyClick(view->Viewer, Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(platform.Of("input").size(), 1);
    EXPECT_TRUE(platform.Of("input")[0].Details.value(0).contains("5000"));
    EXPECT_EQ(view->Viewer->Cursor(), (TTextPos{3999, 0}));
    EXPECT_EQ(view->Viewer->FirstVisibleLine(), 3999);
    EXPECT_TRUE(view->Viewer->LineText(view->Viewer->Cursor().Line).startsWith("      4000"));

    platform.Answer("input", "forty");
    view->GoToLine();
    EXPECT_EQ(platform.Of("beep").size(), 1);
    EXPECT_EQ(view->Viewer->Cursor(), (TTextPos{3999, 0}));
    platform.Answer("input", "99999");
    view->GoToLine(); // beyond the end: the last line
    EXPECT_EQ(view->Viewer->Cursor(), (TTextPos{4999, 0}));
}

TEST_F(ViewFormTest, followsTheEditorFontWhenPainted) {
    const TSettingsRecord saved = AppState().Settings;
    AppState().Settings.FontIndex = 0;
    AppState().Settings.FontSize = 12;
    TViewForm view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    EXPECT_EQ(view.Viewer->font().family(), "Arial");
    EXPECT_EQ(view.Viewer->font().pointSize(), 12);
    AppState().Settings = saved;
}

TEST_F(ViewFormTest, aLargeFileIsShownSearchedAndCopiedToItsEnd) {
    // About 50 MB, more than a copy takes.
    const int lines = 700000;
    const QString path = dir.filePath("BIG.O01");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block;
        for (int i = 1; i <= lines; ++i) {
            block += i == lines - 1 ? QByteArray("   NEEDLE near the end\r\n") : ListingLine(i);
            if (block.size() > (1 << 20)) {
                file.write(block);
                block.clear();
            }
        }
        file.write(block);
    }
    // How fast it shows is measured by viewform_bench.
    auto view = Show(path);
    view->repaint();
    TTextView& v = *view->Viewer;
    EXPECT_TRUE(v.LineText(0).startsWith("         1  CONST X"));
    EXPECT_GT(v.LineCount(), v.VisibleLineCount());

    view->FindDialog->SetFindText("needle");
    view->Find(view->FindDialog);
    EXPECT_EQ(v.SelectionStart(), (TTextPos{lines - 2, 3}));
    EXPECT_GE(lines - 2, v.FirstVisibleLine());
    EXPECT_LT(lines - 2, v.FirstVisibleLine() + v.VisibleLineCount());
    EXPECT_FALSE(v.Indexing());
    EXPECT_EQ(v.LineCount(), lines);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->Progress->isVisibleTo(view.get()); }, 60000));
    EXPECT_EQ(v.verticalScrollBar()->maximum(), lines - v.VisibleLineCount());

    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(v.Cursor(), (TTextPos{lines - 1, static_cast<int>(ListingLine(lines).size()) - 2}));
    QTest::keyClick(&v, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(&v, Qt::Key_Home, Qt::ShiftModifier);
    view->EditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString("   NEEDLE near the end\n") + QString::fromLatin1(ListingLine(lines)).chopped(2));

    // The whole file is more than a copy takes: refused with a message, the clipboard unchanged.
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v.SelectionStart(), (TTextPos{0, 0}));
    EXPECT_EQ(v.SelectionEnd().Line, lines - 1);
    view->EditCopy();
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains("too large to copy"));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("   NEEDLE"));

    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v.FirstVisibleLine(), 0);
}

TEST_F(ViewFormTest, findFindsWhatTheLineByLineSearchFinds) {
    // Lines of every kind, over several scan blocks, with a run of Stride lines larger than a block
    // (lines longer than the part of a line searched, a match on either side of the cut), UTF-8 and
    // Windows-1252 lines, CRs inside lines, LF and CR LF ends, and a last line without an end.
    std::mt19937 random(24);
    const QByteArray kinds[] = {
        "  CONST X = 1.000E+00  * a line of a long engine listing ......",
        "   NEEDLE here, needles there; a needle.",
        "needle",
        "Ne\xC3\xA9"
        "dle \xC3\xA9t\xC3\xA9 caf\xC3\xA9 \xE2\x84\xAA\x65lvin",
        "Needle \xE9t\xE9 in Windows-1252 \x80 \x81",
        "a CR\rinside NEEDLE\r",
        "",
        "xneedlex needle_ 1needle",
        "\xC5\xBFome long s: \xC5\xBF and KELVIN",
    };
    QByteArray bytes;
    const auto addLine = [&](const QByteArray& line) { bytes += line + (random() % 3 == 0 ? "\n" : "\r\n"); };
    for (int i = 0; i < 120000; ++i)
        addLine(kinds[random() % std::size(kinds)]);
    const QByteArray fill(static_cast<qsizetype>(TTextView::MaxLineBytes) + 3000, 'x');
    for (int i = 0; i < 70; ++i) {
        const qsizetype at = i % 2 ? static_cast<qsizetype>(TTextView::MaxLineBytes) - 3 : 100;
        addLine(QByteArray(fill).replace(at, 6, "needle"));
    }
    for (int i = 0; i < 30000; ++i)
        addLine(kinds[random() % std::size(kinds)]);
    bytes += "last needle\r";
    const QString path = WriteFile(dir, "MIXED.O01", bytes);
    auto view = Show(path);
    TTextView& v = *view->Viewer;
    v.WaitUntilIndexed();

    struct Query {
        const char* What;
        bool MatchCase;
        bool WholeWord;
        bool Found;
    };
    const Query queries[] = {
        {"needle", false, false, true},
        {"needle", true, true, true},
        {"NEEDLE", true, false, true},
        {"Needle", false, true, true},
        {"last needle\r", true, false, true}, // a CR ending the last line, which has no LF, is its byte
        {"\xC3\xA9t\xC3\xA9", false, false, true},
        {"\xC3\xA9T\xC3\xA9", true, false, false},
        {"k", false, false, true},
        {"S", false, true, true},
        {"\xE2\x84\xAA", false, false, true}, // the Kelvin sign, the same letter as k without regard to case
        {"\xC5\xBF", true, false, true},
        {"xxxx", true, false, true},
        {"not in the file", false, false, false},
    };
    for (const Query& q : queries) {
        const QString what = QString::fromUtf8(q.What);
        TTextPos from{-1, 0};
        int matches = 0;
        for (;;) {
            const auto fast = v.Find(what, from, q.MatchCase, q.WholeWord);
            const auto slow = v.FindLineByLine(what, from, q.MatchCase, q.WholeWord);
            ASSERT_EQ(fast.has_value(), slow.has_value()) << q.What << " from line " << from.Line;
            if (!fast)
                break;
            ASSERT_EQ(fast->first, slow->first) << q.What << " from line " << from.Line;
            ASSERT_EQ(fast->second, slow->second) << q.What;
            from = fast->second;
            // Every match of a frequent word would take long: leap ahead now and then.
            if (++matches % 10 == 0)
                from = {from.Line + static_cast<qint64>(random() % 20000), 0};
        }
        EXPECT_EQ(matches > 0, q.Found) << q.What;
    }
}

TEST_F(ViewFormTest, aFileThatShrinksWhileShownDoesNotCrash) {
    QByteArray bytes;
    for (int i = 1; i <= 100000; ++i)
        bytes += ListingLine(i);
    const QString path = WriteFile(dir, "RUN.O01", bytes);
    auto view = Show(path);
    TTextView& v = *view->Viewer;
    v.WaitUntilIndexed();
    v.GoToLine(90000);
    ASSERT_EQ(truncate(path.toLocal8Bit().constData(), 500), 0);
    view->repaint();
    EXPECT_EQ(v.LineText(90000), QString());
    EXPECT_TRUE(v.LineText(0).startsWith("         1"));
    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier);
    view->FindDialog->SetFindText("99999");
    v.SetSelection({}, {});
    view->Find(view->FindDialog);
    EXPECT_EQ(platform.Of("beep").size(), 1);
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    view->EditCopy();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("         1"));
    EXPECT_LE(QApplication::clipboard()->text().size(), 500);
}

/// Appends bytes as an engine does, in place.
void Append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

// tail -f: lines written to the file appear, a view at the end stays there, scrolling up stops following
// and the Follow switch resumes it; a file truncated and written anew by the next run is read from its
// start with a note, a removed one shows nothing stale while it is waited for.
TEST_F(ViewFormTest, followsAGrowingFile_andReadsATruncatedOrReplacedOneFromTheStart) {
    QByteArray bytes;
    for (int i = 1; i <= 5; ++i)
        bytes += ListingLine(i);
    const QString path = WriteFile(dir, "RUN.OUT", bytes);
    auto view = Show(path);
    TTextView& v = *view->Viewer;
    EXPECT_TRUE(view->FollowBox->isChecked()); // the whole file fits: at its end

    // 300 lines, the last one cut in the middle as the engine was writing it.
    QByteArray more;
    for (int i = 6; i <= 305; ++i)
        more += ListingLine(i);
    Append(path, more + "  cut in the mid");
    // The view follows: its last screen shows the last lines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.FirstVisibleLine() == 306 - v.VisibleLineCount(); }, 5000));
    EXPECT_EQ(v.LineCount(), 306);
    EXPECT_EQ(v.LineText(305), "  cut in the mid");
    Append(path, "dle\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.LineText(305) == "  cut in the middle"; }, 5000));

    // Scrolled up: the view stays where it is while lines arrive.
    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_FALSE(view->FollowBox->isChecked());
    Append(path, ListingLine(307));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return v.verticalScrollBar()->maximum() == 307 - v.VisibleLineCount(); }, 5000));
    EXPECT_EQ(v.FirstVisibleLine(), 0);
    view->FollowBox->setChecked(true);
    EXPECT_EQ(v.FirstVisibleLine(), 307 - v.VisibleLineCount());

    // The next run truncates the file and writes it again: only its lines show, with a note.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("second run\r\nline 2\r\n");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.LineCount() == 2; }, 5000));
    EXPECT_EQ(v.LineText(0), "second run");
    EXPECT_TRUE(view->FileNote->text().contains("read again from the start"))
        << view->FileNote->text().toStdString();

    // Removed (as a run removes its earlier files), then written anew.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.LineCount() == 0; }, 5000));
    EXPECT_TRUE(view->FileNote->text().contains("removed"));
    WriteFile(dir, "RUN.OUT", "third run\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.LineText(0) == "third run"; }, 5000));
}

} // namespace
