// What the tests of the table dialogs share: a small table and entering values as a user does.
#pragma once

#include "tablemodel.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace bramoli::test {

/// Variables WIDTH and HEIGHT; run r holds r in WIDTH and 10 r in HEIGHT. Marked unchanged.
inline TTable TwoVariableTable(int runs) {
    TTable table = NewTable("/decks/HOUSE.DCK", {"WIDTH", "HEIGHT"}, runs);
    for (int r = 1; r <= runs; ++r) {
        table.Variables[0].Values[static_cast<std::size_t>(r)] = r;
        table.Variables[1].Values[static_cast<std::size_t>(r)] = 10 * r;
    }
    table.Changed = false;
    return table;
}

/// The values of runs 1 .. run count of a variable (0-based).
inline std::vector<Real> Runs(const TTable& table, std::size_t variable) {
    return {table.Variables[variable].Values.begin() + 1, table.Variables[variable].Values.end()};
}

/// Replaces an edit's text by typing.
inline void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    ASSERT_EQ(edit->text(), text);
}

/// Clicks a radio button on its indicator (its centre may lie past its text in a wide layout).
inline void Check(QRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    ASSERT_TRUE(button->isChecked()) << button->objectName().toStdString();
}

} // namespace bramoli::test
