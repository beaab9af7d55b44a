// The defaults file "BRAMOLI.DFT" in ProgramDir, read into and written from the shared Settings (AppState).
#pragma once

#include <QString>

namespace bramoli {

/// ProgramDir + "/BRAMOLI.DFT".
QString DftPath();

/// ProgramDir + "/BRAMOLI.RUN".
QString RunSettingsPath();

/// Reads the defaults file into Settings. A missing or damaged file is reported in a message box and
/// gives false (the program then ends); Settings and the file stay untouched. Then the run settings file
/// is read into RunSettings; one that cannot be read is reported and the defaults are used.
bool ReadDFT();

/// Writes Settings to the defaults file (link count 5, no tail), then RunSettings to the run settings
/// file once a value has been chosen. On failure returns false and, when error is given, sets it to a
/// message naming the file and the reason; the old file is untouched.
bool StoreDFT(QString* error);

} // namespace bramoli
