// State the shell shares between its windows. One instance each for the whole program.
#pragma once

#include "documentwindow.h"
#include "lib1.h"
#include "qtconv.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace bramoli {

inline QString ProgramDir;          ///< directory of the running executable, no trailing separator
inline bool StandaloneMode = false; ///< running under a name other than the program's own
inline bool AppClosing = false;

/// The document window activated last (cleared when it closes).
inline QPointer<TDocumentWindow> CurrentForm;
/// The windows of these classes created last.
inline QPointer<TDocumentWindow> EditForm;
inline QPointer<TDocumentWindow> ViewForm;
inline QPointer<TDocumentWindow> DiagramForm;
inline QPointer<TDocumentWindow> QUIVARForm;
inline QPointer<TDocumentWindow> TableForm;

inline QStringList AssignedOutputFiles; ///< output files named in the current deck's assignment lines
inline bool DeckSaved = false;
inline int InputError = 0;              ///< 0 after a successful form reading or check, 100 after a failure
inline bool StopRequested = false;
inline bool TableRunning = false;

/// The directory above ProgramDir (the installation folder holding EXE/, USERLIB/ and Documentation/).
inline QString ParentOfProgramDir() { return FromStd(ParentOfDir(ToStd(ProgramDir))); }

/// The program's version, shown in the about box and the print header.
inline const QString ProgramVersion = QStringLiteral(BRAMOLI_VERSION);

} // namespace bramoli
