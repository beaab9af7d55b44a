// Access to the state the shell shares between its windows (TAppState, one object owned by the
// application), and the program's fixed facts.
#pragma once

#include "appstate.h"
#include "documentwindow.h"
#include "lib1.h"
#include "qtconv.h"

#include <QString>

namespace bramoli {

/// The directory above ProgramDir (the installation folder holding EXE/, USERLIB/ and Documentation/).
inline QString ParentOfProgramDir() {
    return FromStd(ParentOfDir(ToStd(AppState().ProgramDir)));
}

/// The program's version, shown in the about box and the print header.
inline const QString ProgramVersion = QStringLiteral(BRAMOLI_VERSION);

} // namespace bramoli
