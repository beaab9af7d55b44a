/*
 * Runs a command either as a document opened by the desktop or as a program. StartProgram splits
 * the command line, checks the program with CheckProgramStart and starts it with its output
 * forwarded and no input. RunProgramOK then waits in an event loop until the program ends or
 * StopRequest is set. EndPrograms sends SIGTERM, waits up to EndProgramGraceMs, then kills
 * whatever is left. StartCommandLine instead starts a program detached through the platform layer.
 */
#include "runprogram.h"

#include "cmdline.h"
#include "platform.h"
#include "qtconv.h"
#include "tools.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace bramoli {

bool& StopRequest() {
    // One flag for the whole program; the waits poll it.
    static bool requested = false;
    return requested;
}

namespace {

/// The command as a document: an existing file that is not executable (surrounding quotes removed).
bool IsDocument(const QString& command, QString& path) {
    path = command.trimmed();
    // Quotes come off only as a pair: a command of "a b.txt" in quotes becomes a b.txt, while a
    // lone leading quote stays.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    const QFileInfo info(path);
    // An executable file counts as a program, not a document, even when it exists.
    return !path.isEmpty() && info.exists() && info.isFile() && !info.isExecutable();
}

void ReportFailure(const QString& command, int code) {
    if (code == 2)
        ShowMsg(QStringLiteral("File ") + command + QStringLiteral(" was not found."), MsgKind::Error, true);
    else
        ShowMsg(QStringLiteral("Error ") + QString::number(code) +
                    QStringLiteral(" encountered while trying to call ") + command,
                MsgKind::Error, true);
}

/// Waits for the process while the event loop runs. The process ends the wait through its signal, the
/// stop request through a short timer; no fixed sleep delays the return.
void WaitFor(QProcess* process) {
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer stopCheck;
    stopCheck.setInterval(10);
    // Every 10 ms the timer checks StopRequest, so a stop ends the wait within about that time.
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&loop] {
        if (StopRequest())
            loop.quit();
    });
    // The state is checked after connecting: a process that has already ended returns at once
    // instead of waiting for a signal that will not come.
    if (process->state() == QProcess::NotRunning || StopRequest())
        return;
    stopCheck.start();
    loop.exec();
}

} // namespace

int CheckProgram(const QString& program, QString& resolved) {
    std::string path;
    const int code = CheckProgramStart(ToStd(program), std::string(), path);
    resolved = FromStd(path);
    return code;
}

bool RunProgramOK(const QString& command) {
    return RunProgramOK(command, TOnStop::LeaveRunning);
}

bool CheckCommand(const QString& command) {
    QString documentPath;
    if (IsDocument(command, documentPath))
        return true;
    const std::vector<std::string> words = SplitCommandLine(ToStd(command));
    QString resolved;
    const int code = CheckProgram(words.empty() ? QString() : FromStd(words.front()), resolved);
    if (code != 0)
        ReportFailure(command, code);
    return code == 0;
}

TStarted StartProgram(const QString& command, QProcess*& process, QObject* parent, TProcessGroup group) {
    process = nullptr;
    QString documentPath;
    const bool document = IsDocument(command, documentPath);
    if (document) {
        if (ThePlatform().OpenUrl(QUrl::fromLocalFile(documentPath)))
            return TStarted::Opened;
        // The file is there: what is missing is a program that opens it.
        ShowMsg(QStringLiteral("No program is set up to open the file ") + documentPath + QStringLiteral("."),
                MsgKind::Error, true);
        return TStarted::Failed;
    }

    const std::vector<std::string> words = SplitCommandLine(ToStd(command));
    QString resolved;
    const int code = CheckProgram(words.empty() ? QString() : FromStd(words.front()), resolved);
    if (code != 0) {
        ReportFailure(command, code);
        return TStarted::Failed;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i)
        arguments << FromStd(words[i]);

    auto* started = new QProcess(parent);
    started->setProgram(resolved);
    started->setArguments(arguments);
    // The program writes to this program's own output and reads from the null device, so it never
    // waits for input.
    started->setProcessChannelMode(QProcess::ForwardedChannels);
    started->setStandardInputFile(QProcess::nullDevice());
    if (group == TProcessGroup::Own)
        started->setChildProcessModifier([] { ::setpgid(0, 0); });
    started->start();
    // -1 waits for the start with no time limit.
    if (!started->waitForStarted(-1)) {
        delete started;
        ReportFailure(command, ENOEXEC);
        return TStarted::Failed;
    }
    process = started;
    return TStarted::Running;
}

namespace {

/// The signal to the program, or to its whole process group when it leads one of its own.
void Signal(QProcess& p, int signal) {
    const auto pid = static_cast<pid_t>(p.processId());
    // A pid that equals its group id leads a group, and the negative pid sends the signal to every
    // process in it.
    if (pid > 0 && ::getpgid(pid) == pid)
        ::kill(-pid, signal);
    else if (signal == SIGKILL)
        p.kill();
    else
        p.terminate();
}

} // namespace

void EndPrograms(const QList<QPointer<QProcess>>& processes) {
    QEventLoop loop;
    int running = 0;
    for (const QPointer<QProcess>& p : processes) {
        if (!p || p->state() == QProcess::NotRunning)
            continue;
        ++running;
        // Each finish counts down; the last one ends the wait before the grace time runs out.
        QObject::connect(p, &QProcess::finished, &loop, [&loop, &running] {
            if (--running == 0)
                loop.quit();
        });
        Signal(*p, SIGTERM);
    }
    if (running == 0)
        return;
    QTimer grace;
    grace.setSingleShot(true);
    QObject::connect(&grace, &QTimer::timeout, &loop, &QEventLoop::quit);
    grace.start(EndProgramGraceMs);
    loop.exec();
    for (const QPointer<QProcess>& p : processes)
        if (p && p->state() != QProcess::NotRunning) {
            Signal(*p, SIGKILL);
            p->waitForFinished(-1);
        }
}

bool RunProgramOK(const QString& command, TOnStop onStop) {
    int exitCode = 0;
    return RunProgramOK(command, onStop, exitCode);
}

bool RunProgramOK(const QString& command, TOnStop onStop, int& exitCode) {
    exitCode = 0;
    // The process object outlives a stopped wait: destroying it would end the program, which must keep
    // running. It deletes itself when the program ends.
    QProcess* process = nullptr;
    const TStarted started = StartProgram(command, process, nullptr);
    // An opened document counts as success with exit code 0; a failure has already been reported
    // by StartProgram.
    if (started != TStarted::Running)
        return started == TStarted::Opened;
    // How it ended is kept apart from the process object, which may be gone when the wait returns.
    auto ended = std::make_shared<int>(0);
    QObject::connect(process, &QProcess::finished, process, [ended](int code, QProcess::ExitStatus status) {
        *ended = status == QProcess::CrashExit ? -1 : code;
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // The guard goes null once the finished process deletes itself, so EndPrograms skips it.
    const QPointer<QProcess> guard(process);
    WaitFor(process);
    if (onStop == TOnStop::EndProgram)
        EndPrograms({guard});
    exitCode = *ended;
    // True whenever the program started, whatever its exit code.
    return true;
}

bool StartCommandLine(const QString& commandLine, int& errorCode) {
    const std::vector<std::string> words = SplitCommandLine(ToStd(commandLine));
    if (words.empty()) {
        // An empty command line counts as a missing program.
        errorCode = 2;
        return false;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i)
        arguments << FromStd(words[i]);
    return ThePlatform().StartDetached(FromStd(words.front()), arguments, QString(), errorCode);
}

} // namespace bramoli
