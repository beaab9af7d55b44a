// The real message box of the schedule editor: what it shows and what a screen reader reads of it.
#include "qtmessageseam.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace corvaline;

TEST(QtMessageSeamTest, theMessageIsShownAndReadAsTheBoxDescription) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seen = true;
        EXPECT_EQ(box->text(), "Value must be lower than the Maximum Value!");
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
        EXPECT_EQ(read->text(QAccessible::Name), "CORVALINE");
        EXPECT_EQ(read->text(QAccessible::Description), "Value must be lower than the Maximum Value!");
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageSeam seam;
    seam.ShowMessage("Value must be lower than the Maximum Value!");
    EXPECT_TRUE(seen);
}
