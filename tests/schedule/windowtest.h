// Helpers for driving the schedule editor's widgets as a user would.
#pragma once

#include "numbertextbox.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvaline::test {

/// Shows the window and waits until it is active, so focus moves as it does for a user.
inline void ShowActive(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

/// Clicks into the box, selects its text and types text over it (the focus stays in the box).
inline void TypeInto(NumberTextBox* box, const QString& text) {
    QLineEdit* edit = box->Text1();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

/// Tab out of the widget that has the focus.
inline void TabAway(QWidget* from) {
    QTest::keyClick(from, Qt::Key_Tab);
}

} // namespace corvaline::test
