// The state the program's windows share: the run mode and program directory, the document windows
// created last, the current deck's shared flags, the settings record, the print job, the progress
// window, the main window and the deck constants of the parametric tables. One object, owned by the
// application for the whole run (main creates it before the main window) and reached through
// AppState(); tests return it to its start state with Reset() between cases.
#pragma once

#include "compiling.h"
#include "deckconstants.h"
#include "documentwindow.h"
#include "printjob.h"
#include "runsettings.h"
#include "settings.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace bramoli {

class TDORVANELFORM;
class TEditForm;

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
    QPointer<TDocumentWindow> ViewForm;
    QPointer<TDocumentWindow> DiagramForm;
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
    /// The one main window (null before it is created).
    TDORVANELFORM* DORVANELFORM = nullptr;
    /// The constants of the deck scanned last; none before the first scan.
    std::optional<TDeckConstantList> DeckConstants;

    /// Text editor windows created since the start (they are named "NoName<n>.DCK").
    int EditorsCreated = 0;
    /// The main window's Save as for a text editor without a file name; returns whether the text was
    /// saved. Without it, the editor asks for a deck name itself.
    std::function<bool(TEditForm&)> SaveAsHandler;

private:
    std::unique_ptr<QPrinter> printer_;
};

/// The program's shared state. There must be one (main and the test main create it).
TAppState& AppState();

} // namespace bramoli
