#include "numericedit.h"

#include "platform.h"
#include "qtconv.h"

#include <QGuiApplication>
#include <QLineEdit>

namespace bramoli {

Real ReadNumericEdit(QLineEdit* edit, Real L, Real U, int rule, bool& ok) {
    Real value = 0;
    ok = CheckNumericText(edit->text().toStdString(), L, U, rule, value);
    if (!ok)
        RejectNumericEntry(edit, ok);
    return value;
}

void RejectNumericEntry(QLineEdit* edit, bool& ok) {
    Beep();
    ok = false;
    edit->setFocus();
    edit->selectAll();
}

bool IsControlDown() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }

} // namespace bramoli
