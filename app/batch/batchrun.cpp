/*
 * Runs a deck or form document through the engine from the command line. RunDeckBatch resolves the
 * deck path and decides whether the file is a form document. It then finds the engine through
 * BatchEngineDir and changes into the deck's directory before PrepareForm reads the form's before
 * and after commands. The before command, the engine and the after command are all started through
 * RunBatchCommand, which uses QProcess and blocks until each program ends. Each input problem is
 * written to err and returned as BatchInputError.
 */
#include "batchrun.h"

#include "batchexit.h"
#include "batchinput.h"
#include "cmdline.h"
#include "decklines.h"
#include "dftfile.h"
#include "filekinds.h"
#include "formreader.h"
#include "formwriter.h"
#include "lib1.h"
#include "paths.h"
#include "textio.h"
#include "tools.h"
#include "workingdir.h"

#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

namespace bramoli {

bool BatchEngineDir(const std::string& programDir, std::string& engineDir, std::string& error) {
    // Set before the defaults file is read, so both true returns below, the missing-file one
    // included, leave the program directory as the fallback.
    engineDir = programDir;
    TSettingsRecord settings;
    const DftStatus status = ReadDftFile(JoinPath(programDir, DftFileName), settings);
    if (status.Error == DftError::Missing)
        return true;
    if (!status.Ok()) {
        error = status.Message;
        return false;
    }
    // The error_code overload keeps is_directory from throwing; an empty EngineDir, a path that is
    // not a directory or a failed check all keep the program directory.
    std::error_code ec;
    if (!settings.EngineDir.empty() && std::filesystem::is_directory(settings.EngineDir, ec))
        engineDir = settings.EngineDir;
    return true;
}

bool RunBatchCommand(const std::string& commandLine, int& exitCode, std::string& error) {
    // The first word is the program that CheckProgramStart resolves; an empty command line hands
    // it an empty name.
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    std::string resolved;
    const int code =
        CheckProgramStart(words.empty() ? std::string() : words.front(), std::string(), resolved);
    // StartErrorNoProgram gets its own not-found message; any other nonzero code is reported by
    // its number, and nothing is started.
    if (code == StartErrorNoProgram) {
        error = "File " + commandLine + " was not found.";
        return false;
    }
    if (code != 0) {
        error = "Error " + std::to_string(code) + " encountered while trying to call " + commandLine;
        return false;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i)
        arguments << QString::fromStdString(words[i]);
    QProcess process;
    process.setProgram(QString::fromStdString(resolved));
    process.setArguments(arguments);
    // ForwardedChannels passes the child's stdout and stderr straight through to ours, and with
    // the null device as stdin a child that reads its input sees end of file at once.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // A wait of -1 has no timeout; a start failure is reported with the ENOEXEC number, and
    // exitCode keeps the caller's value.
    if (!process.waitForStarted(-1)) {
        error = "Error " + std::to_string(ENOEXEC) + " encountered while trying to call " + commandLine;
        return false;
    }
    process.waitForFinished(-1);
    // A crash fails with exitCode -1; a normal exit succeeds here whatever its code, and the
    // caller judges that code.
    if (process.exitStatus() == QProcess::CrashExit) {
        exitCode = -1;
        error = commandLine + " ended abnormally";
        return false;
    }
    exitCode = process.exitCode();
    return true;
}

/// Whether the file opens as a form document (by its extension or its marker line).
bool IsFormDocument(const std::string& path) {
    std::vector<std::string> lines;
    int error = 0;
    bool marker = false;
    if (ReadFileLines(path, lines, error)) {
        // Only the first five lines go to MarkerInFirstLines; a file that cannot be read leaves
        // marker false, so OpenAsFor decides from the path alone.
        lines.resize(std::min<std::size_t>(lines.size(), 5));
        marker = MarkerInFirstLines(lines);
    }
    return OpenAsFor(path, marker) == TOpenAs::FormDocument;
}

/// Reads the form's before and after commands and checks its file inputs as Calculate does before a
/// run. A missing input file is only a warning here: there is nobody to answer the question.
bool PrepareForm(const std::string& deck, std::string& before, std::string& after, std::ostream& err) {
    TFormDocument doc;
    ReadOptions options;
    // Values are read in primary units, as SetFormValues also reads them.
    options.UnitSystem = PrimaryUnits;
    const ReadResult read = ReadFormDocument(deck, doc, options);
    if (read.OpenFailed || read.InputError != 0) {
        bool reported = false;
        // BeepOnly messages and empty texts are skipped; when none is left, a generic line still
        // names the deck, so the failure is never silent.
        for (const FormMessage& m : read.Messages)
            if (m.Kind != MessageKind::BeepOnly && !m.Text.empty()) {
                err << deck << ": " << m.Text << '\n';
                reported = true;
            }
        if (!reported)
            err << deck << ": the form document cannot be read\n";
        return false;
    }
    // Only a blank assigned name stops the run; any other problem that CheckAssigns finds is
    // printed as a warning, and the run goes on.
    if (const auto problem = CheckAssigns(doc)) {
        if (problem->What == AssignProblem::Kind::BlankName) {
            err << deck << ": " << problem->Message.Text << '\n';
            return false;
        }
        err << deck << ": warning: " << problem->Message.Text << '\n';
    }
    before = doc.State.BeforeCommand;
    after = doc.State.AfterCommand;
    return true;
}

namespace {

/// Runs a before or after command; false after reporting why it could not run.
bool RunFormCommand(const std::string& command, const char* which, std::ostream& err,
                    std::ostream* progress) {
    // A command of four characters or fewer counts as no command and succeeds without starting
    // anything; the empty before and after commands of a plain deck take this path.
    if (command.size() <= 4)
        return true;
    if (progress)
        *progress << "Running the " << which << " command: " << command << '\n' << std::flush;
    int code = 0;
    std::string error;
    // The command's own exit code is dropped: only a command that cannot start or that crashes
    // stops the batch.
    if (RunBatchCommand(command, code, error))
        return true;
    err << "The " << which << " command failed: " << error << '\n';
    return false;
}

} // namespace

int RunDeckBatch(const std::string& deckArgument, const std::string& programDir, std::ostream& err,
                 std::ostream* progress) {
    std::error_code ec;
    // The argument is unquoted, made absolute against the current directory, normalised and
    // case-resolved; messages still quote deckArgument as it was typed.
    const std::string deck =
        ResolveCase(std::filesystem::absolute(Unquote(deckArgument), ec).lexically_normal().string());
    if (const std::string problem = BatchInputProblem(deck, deckArgument, "deck or form document");
        !problem.empty()) {
        err << problem << '\n';
        return BatchInputError;
    }
    // The form check comes first, so a form document is accepted whether or not IsDeckFile also
    // accepts it.
    const bool form = IsFormDocument(deck);
    if (!form && !IsDeckFile(deck)) {
        err << deckArgument << ": not a deck or form document (.DCK, .QVD, .QVX, .D15, .D16)\n";
        return BatchInputError;
    }

    std::string engineDir, error;
    if (!BatchEngineDir(programDir, engineDir, error)) {
        err << error << '\n';
        return BatchInputError;
    }
    const std::string engine = EnginePath(engineDir);
    if (!FileExistsUnquoted(engine)) {
        err << "The engine " << EngineFileName << " was not found in " << engineDir << '\n';
        return BatchInputError;
    }

    // Relative names in the deck belong to its directory, as when the deck is opened in the program.
    const TScopedWorkingDir inDeckDir(DirPart(deck));
    std::string before, after;
    // PrepareForm runs after the directory change, so the form's relative file inputs are checked
    // from the deck's directory.
    if (form && !PrepareForm(deck, before, after, err))
        return BatchInputError;

    // result stays BatchInputError unless the engine ran: a before command that fails, or an
    // engine that cannot start or that crashes, skips the after command and returns 1.
    int result = BatchInputError;
    if (RunFormCommand(before, "before", err, progress)) {
        if (progress)
            *progress << "Running " << EngineFileName << " on " << deck << '\n' << std::flush;
        int engineCode = 0;
        // The engine's exit code becomes the result unchanged, whether it is zero or not.
        if (RunBatchCommand(EngineCommandLine(engine, deck), engineCode, error)) {
            result = engineCode;
            // The after command runs whatever the engine's code, as after Calculate.
            if (!RunFormCommand(after, "after", err, progress))
                result = BatchInputError;
        } else {
            err << error << '\n';
        }
    }
    return result;
}

} // namespace bramoli
