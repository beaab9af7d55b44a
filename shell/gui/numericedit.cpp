/*
 * Reads numbers from line edits. ReadNumericEdit rejects a bad entry with a beep only, and
 * ReadWholeNumberEdit rejects one with an error message. Either way the field gets the focus with
 * its text selected for retyping, and ok tells the caller whether to go on.
 */
#include "numericedit.h"

#include "platform.h"
#include "qtconv.h"

#include <QGuiApplication>
#include <QLineEdit>

#include <optional>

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

int ReadWholeNumberEdit(QLineEdit* edit, int lowest, bool& ok) {
    const QString text = edit->text();
    const std::optional<int> n = ParseInteger(text.toStdString());
    // For example, with lowest 1, "x" fails to parse, while "0" parses but is too small; n then
    // chooses which message is shown.
    ok = n && *n >= lowest;
    if (!ok) {
        const QString quoted = QLatin1Char('\'') + text + QLatin1Char('\'');
        ShowMsg(n ? QStringLiteral("%1 is not a valid whole number: it must be %2 or more.")
                        .arg(quoted)
                        .arg(lowest)
                  : QStringLiteral("%1 is not a valid whole number.").arg(quoted),
                MsgKind::Error, true);
        edit->setFocus();
        edit->selectAll();
        return 0;
    }
    return *n;
}

bool IsControlDown() {
    // Asks for the modifier state now rather than the state recorded with the last input event.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace bramoli
