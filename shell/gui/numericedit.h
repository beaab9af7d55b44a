// Numeric entry fields: reading an edit field's number against a range, and the key state.
#pragma once

#include "lib1.h"

class QLineEdit;

namespace bramoli {

/// Reads the field's number and checks it by rule (see CheckNumericText). On a rejection the field is
/// rejected with RejectNumericEntry. Returns the value (0 when not ok).
Real ReadNumericEdit(QLineEdit* edit, Real L, Real U, int rule, bool& ok);

/// The rejection of an entry: the message beep, ok := false, the field focused with all its text
/// selected. No message is shown.
void RejectNumericEntry(QLineEdit* edit, bool& ok);

/// Reads the field's text as a whole number of at least `lowest`. Text that is not one, or a number
/// below `lowest`, is reported in an error message; the field then gets the focus with its text
/// selected and ok is false. Returns the number (0 when not ok).
int ReadWholeNumberEdit(QLineEdit* edit, int lowest, bool& ok);

/// Whether the Ctrl key is held down at this moment.
bool IsControlDown();

} // namespace bramoli
