// The progress window: its look, Update's texts and 100 ms pacing, input dropped, hiding on deactivation.
#include "compiling.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace bramoli;

TEST(Compiling, borderlessOnTopCentredWithItsLabels) {
    TCompiling w;
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.size(), QSize(219, 58));
    EXPECT_EQ(w.label1->text(), "Reading line ");
    EXPECT_EQ(w.LineL->text(), "0");
    EXPECT_TRUE(w.label1->alignment() & Qt::AlignRight);
    for (QLabel* l : {w.label1, w.LineL}) {
        EXPECT_TRUE(l->font().bold());
        EXPECT_EQ(l->font().pointSize(), 8);
        EXPECT_EQ(l->font().family(), "MS Sans Serif");
    }
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.frameGeometry().center(), w.screen()->geometry().center());
}

TEST(Compiling, updateShowsTheKindOfWork) {
    struct Case {
        int n;
        QString label, line;
        bool lineShown;
    };
    const Case cases[] = {
        {0, "Loading... ", "0", false},          {120, "Reading line ", "120", true},
        {-3, "KALMOS Run ", "3", true},          {-2147483647 - 1, "KALMOS Run ", "2147483648", true},
        {0, "Loading... ", "2147483648", false},
    };
    TCompiling w;
    w.show();
    for (const Case& c : cases) {
        w.FormActivate(); // the next update shows at once
        w.Update(c.n);
        EXPECT_EQ(w.label1->text(), c.label) << c.n;
        EXPECT_EQ(w.LineL->text(), c.line) << c.n;
        EXPECT_EQ(w.LineL->isVisible(), c.lineShown) << c.n;
    }
}

TEST(Compiling, updatesAtMostEvery100ms) {
    TCompiling w;
    w.show();
    // Its activation lets the next update show at once: it comes before the updates below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    w.Update(5);
    ASSERT_EQ(w.LineL->text(), "5");
    const auto first = w.LastUpdate();
    w.Update(-9);
    EXPECT_EQ(w.label1->text(), "Reading line ");
    EXPECT_EQ(w.LineL->text(), "5");
    EXPECT_EQ(w.LastUpdate(), first);
    // The first update more than 100 ms later shows.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            w.Update(6);
            return w.LineL->text() == "6";
        },
        60000));
    EXPECT_GT(w.LastUpdate() - first, 100);
}

TEST(Compiling, inputTypedMeanwhileIsDropped) {
    TCompiling w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Escape would close a dialog that took keys.
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::mouseClick(w.LineL, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    // Keys still queued when the window updates are removed.
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    w.Update(1);
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_TRUE(w.isVisible());
}

TEST(Compiling, hidesWhenItLosesTheActivation) {
    TCompiling w;
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        GTEST_SKIP() << "the platform does not activate windows";
    w.Update(7);
    EXPECT_GT(w.LastUpdate(), 0);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(w.isVisible());
    // Shown and activated again, its next update is not held back.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.LastUpdate(), 0);
}
