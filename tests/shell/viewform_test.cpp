// The read-only view window: its look, Find from the top, and a large listing loading quickly.
#include "finddialogs.h"
#include "scriptedplatform.h"
#include "settings.h"
#include "shellglobals.h"
#include "viewform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <iostream>

using namespace bramoli;

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

TEST(ViewForm, isAReadOnlyListingViewInCourierNewNineOnWhite) {
    TViewForm view;
    EXPECT_EQ(view.Kind(), kindListingView);
    EXPECT_EQ(AppState().ViewForm.data(), &view);
    EXPECT_TRUE(view.Viewer->isReadOnly());
    EXPECT_EQ(view.Viewer->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(view.Viewer->font().family(), "Courier New");
    EXPECT_EQ(view.Viewer->font().pointSize(), 9);
    EXPECT_EQ(view.Viewer->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(view.Viewer->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST(ViewForm, opensAFileWithCaptionAndFileNameThePath) {
    ScopedScriptedPlatform platform;
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "RUN.LST", "page 1\r\n\f\xE9t\xE9\r\nend");
    TViewForm view;
    ASSERT_TRUE(view.Open(path));
    EXPECT_EQ(view.windowTitle(), path);
    EXPECT_EQ(view.FileName(), path);
    EXPECT_EQ(view.Viewer->document()->findBlockByNumber(1).text(), QString::fromUtf8("\f\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(view.Viewer->document()->findBlockByNumber(2).text(), "end");

    EXPECT_FALSE(view.Open(dir.filePath("GONE.LST")));
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains("GONE.LST"));
    EXPECT_EQ(view.windowTitle(), path);
}

TEST(ViewForm, findStartsAtTheTopWhenNothingIsSelected) {
    ScopedScriptedPlatform platform;
    TViewForm view;
    view.Viewer->setPlainText("ERROR one\nok\nERROR two");
    view.Viewer->moveCursor(QTextCursor::End); // the caret does not count in a view
    view.FindDialog->SetFindText("error");
    view.Find(view.FindDialog);
    EXPECT_EQ(view.Viewer->textCursor().selectionStart(), 0);
    view.RepeatFind(); // from the end of the selection
    EXPECT_EQ(view.Viewer->textCursor().selectionStart(), 13);
    view.RepeatFind();
    EXPECT_EQ(platform.Of("beep").size(), 1);

    view.FindDialog->SetMatchCase(true);
    view.Viewer->moveCursor(QTextCursor::Start);
    view.Find(view.FindDialog);
    EXPECT_EQ(platform.Of("beep").size(), 2);
}

TEST(ViewForm, followsTheEditorFontWhenPainted) {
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

TEST(ViewForm, aListingOf200000LinesOpensQuickly) {
    QTemporaryDir dir;
    QByteArray bytes;
    bytes.reserve(200000 * 70);
    for (int i = 1; i <= 200000; ++i)
        bytes += "  " + QByteArray::number(i).rightJustified(7) +
                 "  CONST X = 1.000E+00  * a line of a long engine listing ......\r\n";
    const QString path = WriteFile(dir, "BIG.LST", bytes);

    TViewForm view;
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(view.Open(path));
    view.repaint();
    const qint64 ms = timer.elapsed();
    std::cout << "200000-line listing opened and painted in " << ms << " ms\n";
    EXPECT_EQ(view.Viewer->document()->blockCount(), 200001);
    EXPECT_TRUE(view.Viewer->document()->findBlockByNumber(199999).text().startsWith("   200000"));
    // Well under a second on a developer machine; the bound leaves room for debug and sanitizer builds on a
    // busy machine.
    EXPECT_LT(ms, 5000);
}

} // namespace
