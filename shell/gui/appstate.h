// The state the program's windows share: the run mode and program directory, the document windows
// created last, the current deck's shared flags, the settings record, the print job, the progress
// window and the main window's Save as for windows without a name. One object, owned by the
// application for the whole run (main creates it before the main window) and reached through
// AppState(); tests return it to its start state with Reset() between cases.
#pragma once

#include "compiling.h"
#include "documentwindow.h"
#include "printjob.h"
#include "runsettings.h"
#include "settings.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;

namespace bramoli {

// One object for the whole run; see AppState().
class TAppState {
public:
    /// Becomes the program's state until it is destroyed (there is one at a time).
    TAppState();
    ~TAppState();
    TAppState(const TAppState&) = delete;
    TAppState& operator=(const TAppState&) = delete;

    /// Back to the state at start: no windows, default settings, a fresh printer, nothing scanned.
    void Reset();

    /// The state alive now, or null.
    static TAppState* Current();

    QString ProgramDir;          ///< directory of the running executable, no trailing separator
    bool StandaloneMode = false; ///< running under a name other than the program's own
    bool AppClosing = false;

    /// The document window activated last (cleared when it closes).
    QPointer<TDocumentWindow> CurrentForm;
    /// The windows of these classes created last.
    QPointer<TDocumentWindow> EditForm;
    QPointer<TDocumentWindow> QUIVARForm;
    QPointer<TDocumentWindow> TableForm;

    QStringList AssignedOutputFiles; ///< output files named in the current deck's assignment lines
    bool DeckSaved = false;
    int InputError = 0; ///< 0 after a successful form reading or check, 100 after a failure
    bool TableRunning = false;

    /// The settings record (the defaults file's values).
    TSettingsRecord Settings;
    /// The settings of table runs (the run settings file beside the defaults file).
    TRunSettings RunSettings;
    /// The print job every document window prints on.
    TPrintJob PrintJob;
    /// The printer; Print Setup and the print dialog change it for the following jobs.
    QPrinter& Printer();
    /// The progress window, created once at start-up.
    QPointer<TCompiling> Compiling;

    /// Text editor windows created since the start (they are named "NoName<n>.DCK").
    int EditorsCreated = 0;
    /// The main window's Save as for a document window without a file name (a text editor, a plot)
    /// whose close question was answered Yes; returns whether the window was saved. Without it, the
    /// window asks for a name with its own save dialog.
    std::function<bool(TDocumentWindow&)> SaveAsHandler;

private:
    std::unique_ptr<QPrinter> printer_;
};

/// The program's shared state. There must be one (main and the test main create it).
TAppState& AppState();

} // namespace bramoli
