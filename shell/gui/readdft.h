// The defaults file "BRAMOLI.DFT" in ProgramDir, read into and written from the shared Settings (AppState).
#pragma once

#include <QString>

namespace bramoli {

/// ProgramDir + "/BRAMOLI.DFT".
QString DftPath();

/// Reads the defaults file into Settings. A missing or damaged file is reported in a message box and
/// gives false (the program then ends); Settings and the file stay untouched.
bool ReadDFT();

/// Writes Settings to the defaults file (link count 5, no tail). On failure returns false and, when
/// error is given, sets it to a message naming the file and the reason; the old file is untouched.
bool StoreDFT(QString* error);

} // namespace bramoli
