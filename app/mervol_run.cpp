// Running the engine on the current document (Calculate), the external tools, the manuals and the web
// site.
#include "mervol.h"

#include "editform.h"
#include "formreader.h"
#include "lib1.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "runprogram.h"
#include "settings.h"
#include "shellglobals.h"
#include "textio.h"
#include "tools.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QUrl>

namespace bramoli {

/// On the Source page the form may have been emptied by saving the source: the commands come from the
/// saved document then.
void TDORVANELFORM::FormCommands(TQUIVARForm* form, const QString& name, QString& before, QString& after) {
    if (form->Kind() != kindFormSource) {
        before = form->BeforeCommand();
        after = form->AfterCommand();
        return;
    }
    TFormDocument saved;
    ReadOptions options;
    options.UnitSystem = AppState().Settings.UnitSystem == 1 ? PrimaryUnits : SecondaryUnits;
    ReadFormDocument(ToStd(name), saved, options);
    before = FromStd(saved.State.BeforeCommand);
    after = FromStd(saved.State.AfterCommand);
}

bool TDORVANELFORM::PrepareFormRun(TQUIVARForm* form, QString& name) {
    name = form->FileName();
    bool modified = false;
    if (form->Kind() == kindFormSource) {
        modified = !AppState().DeckSaved;
    } else {
        // The focused field is checked first: its value goes into the deck.
        if (!form->CheckactiveInput())
            return false;
        if (!form->CheckAssigns())
            return false;
        AppState().QUIVARForm = form;
        modified = form->DCKChanged();
        if (!modified && form->EditingMode)
            modified = !AppState().DeckSaved;
    }
    if (!modified)
        return true;
    const int answer = ShowMsg(QStringLiteral("Do you wish to save file ") + name +
                                   QStringLiteral(" before calling KALMOS?"),
                               MsgKind::YesNoCancel, true);
    if (answer == mrCancel)
        return false;
    if (answer == mrYes) {
        if (form->Kind() == kindFormSource)
            return SaveFormSource(form);
        if (!WriteFormValues(form, name))
            return false;
        AppState().DeckSaved = true;
        return true;
    }
    // No: the engine runs on the last saved state of a document being edited.
    if (form->EditingMode && QFileInfo::exists(TempDocumentName)) {
        QString error;
        if (!CopyDocument(TempDocumentName, name, error)) {
            ShowMsg(error, MsgKind::Error, true);
            return false;
        }
    }
    return true;
}

namespace {

/// What the engine's exit codes other than 0 (complete) and 1 (errors in the deck) mean.
QString ExitCodeMeaning(int exitCode) {
    switch (exitCode) {
    case 2:
        return QStringLiteral("no deck was named on its command line");
    case 3:
        return QStringLiteral("the deck could not be read");
    case 4:
        return QStringLiteral("a file of the run could not be written");
    default:
        return {};
    }
}

/// How many of the log's last error lines the message shows.
constexpr std::size_t ShownLogErrors = 5;

/// The message for a run that ended without its files: the exit code, what it means, and the error
/// lines of the log the run left (or that it left none).
QString EngineFailureText(const QString& deck, int exitCode) {
    QString text = exitCode < 0 ? QStringLiteral("KALMOS ended abnormally")
                                : QStringLiteral("KALMOS ended with exit code ") + QString::number(exitCode);
    if (const QString meaning = ExitCodeMeaning(exitCode); !meaning.isEmpty())
        text += QStringLiteral(": ") + meaning;
    text += QStringLiteral(".");
    const std::string log = ResolveCase(UpToLastDot(ToStd(deck)) + ".log");
    std::vector<std::string> lines;
    int error = 0;
    if (!DerivedFileExists(log) || !ReadFileLines(log, lines, error))
        return text + QStringLiteral("\nIt wrote no log ") + FromStd(log) + QStringLiteral(".");
    std::vector<std::string> errors;
    for (const std::string& line : lines)
        if (line.rfind("Error", 0) == 0)
            errors.push_back(line);
    if (errors.empty())
        return text + QStringLiteral("\nIts log ") + FromStd(log) + QStringLiteral(" names no error.");
    text += QStringLiteral("\nFrom its log ") + FromStd(log) + QStringLiteral(":");
    const std::size_t first = errors.size() > ShownLogErrors ? errors.size() - ShownLogErrors : 0;
    for (std::size_t i = first; i < errors.size(); ++i)
        text += QStringLiteral("\n") + FromStd(errors[i]);
    return text;
}

} // namespace

void TDORVANELFORM::Calculate1Click() {
    // 1-2: the current document's name and modified mark, for a window the engine runs on.
    const QPointer<TDocumentWindow>& current = AppState().CurrentForm;
    TDocumentWindow* document = current && !DocumentWindows().isEmpty() && current->Capabilities().Calculate
                                    ? current.data()
                                    : nullptr;
    auto* form = qobject_cast<TQUIVARForm*>(document);
    QString name;
    if (form) {
        // 2-3 for a form window: its checks and the save question.
        if (!PrepareFormRun(form, name))
            return;
    } else if (document) {
        name = document->FileName();
        // 3: the save question.
        if (document->Modified()) {
            const int answer = ShowMsg(QStringLiteral("Do you wish to save file ") + name +
                                           QStringLiteral(" before calling KALMOS?"),
                                       MsgKind::YesNoCancel, true);
            if (answer == mrCancel)
                return;
            // A save that failed has been reported; running the engine on the old file would show
            // results that do not belong to the text on screen.
            if (answer == mrYes && !document->Save())
                return;
        }
    }

    // The run renews the deck's listing, log, output and plot windows: they agree to go first.
    if (!QueryKALMOSWindows({kindListingView, kindLogView, kindOutputView, kindPlot}))
        return;

    // 4-5: the working directory to come back to; the engine directory.
    const QString workingDir = QDir::currentPath();
    if (AppState().StandaloneMode || !QFileInfo(FromStd(AppState().Settings.EngineDir)).isDir())
        AppState().Settings.EngineDir = ToStd(AppState().ProgramDir);

    // 6: the form's before command. The window may go while a command runs: its commands are read now.
    QString before, after;
    if (form)
        FormCommands(form, name, before, after);
    if (before.size() > 4 && !RunProgramOK(before))
        return;

    // 7: the engine, or a directory chosen for it.
    std::string exe = EnginePath(AppState().Settings.EngineDir);
    if (!FileExistsUnquoted(exe)) {
        const auto chosen = ThePlatform().SelectDirectory(
            QStringLiteral("Directory of ") + QLatin1String(EngineFileName), AppState().ProgramDir);
        if (!chosen)
            return;
        AppState().Settings.EngineDir = ToStd(*chosen);
        exe = EnginePath(AppState().Settings.EngineDir);
    }

    // 8: run it on the deck; the whole path goes in double quotes, however long.
    int exitCode = 0;
    if (!RunProgramOK(FromStd(EngineCommandLine(exe, ToStd(name))), TOnStop::LeaveRunning, exitCode))
        return;

    // 9: the run's files in the Windows menu.
    GetLSTFile(name, false);
    GetLOGFile(name, false);
    GetOUTFile(name, false);
    GetPLTFile(name, false);
    // A run that ended without its files (or crashed) says so: the listing may be missing or old.
    // Errors in the deck (exit code 1) are in the listing and the log, which the run has written.
    if (exitCode != 0 && exitCode != 1)
        ShowMsg(EngineFailureText(name, exitCode), MsgKind::Error, true);

    // 10: the form's after command.
    if (after.size() > 4 && !RunProgramOK(after))
        return;

    // 11
    UpdateMenu();
    QDir::setCurrent(workingDir);
}

namespace {

/// Starts the command without waiting; a start failure says "Error <code> encountered while trying to
/// <what>".
void StartOrReport(const QString& command, const QString& what) {
    int code = 0;
    if (!StartCommandLine(command, code))
        ShowMsg(QStringLiteral("Error ") + QString::number(code) +
                    QStringLiteral(" encountered while trying to ") + what,
                MsgKind::Error, true);
}

} // namespace

void TDORVANELFORM::CompileModule1Click() {
    const QString file = AppState().CurrentForm ? AppState().CurrentForm->FileName() : QString();
    StartOrReport(FromStd(CompileCommandLine(AppState().Settings.CompileCommand, ToStd(file))),
                  QStringLiteral("compile ") + file);
    UpdateMenu();
}

void TDORVANELFORM::RebuildKALMOS1Click() {
    const QString command = FromStd(AppState().Settings.RebuildCommand);
    StartOrReport(command, QStringLiteral("execute ") + command);
    UpdateMenu();
}

void TDORVANELFORM::ExecuteCommand1Click() {
    if (AppState().StandaloneMode) {
        const auto entered =
            ThePlatform().InputText(QStringLiteral("User Command"), QStringLiteral("Execute User Command"),
                                    FromStd(AppState().Settings.UserCommand));
        if (!entered)
            return;
        AppState().Settings.UserCommand = ToStd(*entered);
    }
    const QString command = FromStd(AppState().Settings.UserCommand);
    StartOrReport(command, QStringLiteral("execute ") + command);
    UpdateMenu();
}

void TDORVANELFORM::OpenManual(const QString& fileName) {
    if (!ThePlatform().HasHandler(QStringLiteral("application/pdf"))) {
        ShowMsg(QStringLiteral("The Adobe ACROBAT program is not installed"), MsgKind::WarningOkCancel, true);
        return;
    }
    const QString path = FromStd(FindManual(ToStd(AppState().ProgramDir), ToStd(fileName)));
    if (path.isEmpty()) {
        ShowMsg(QStringLiteral("Help File ") + fileName + QStringLiteral(" was not found"),
                MsgKind::WarningOkCancel, true);
        return;
    }
    RunProgramOK(path);
}

void TDORVANELFORM::BRAMOLIHelpClick() {
    OpenManual(QLatin1String(BramoliManualName));
}

void TDORVANELFORM::KALMOSHelpClick() {
    OpenManual(QLatin1String(KalmosManualName));
}

void TDORVANELFORM::WebSiteClick() {
    // Without a browser the address simply does not open; nothing is reported.
    ThePlatform().OpenUrl(QUrl(QLatin1String(KalmosWebsiteAddress)));
}

} // namespace bramoli
