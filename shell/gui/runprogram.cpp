#include "runprogram.h"

#include "cmdline.h"
#include "platform.h"
#include "qtconv.h"
#include "shellglobals.h"
#include "tools.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <cerrno>

namespace bramoli {

namespace {

/// The command as a document: an existing file that is not executable (surrounding quotes removed).
bool IsDocument(const QString& command, QString& path) {
    path = command.trimmed();
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile() && !info.isExecutable();
}

void ReportFailure(const QString& command, int code) {
    if (code == 2)
        ShowMsg(QStringLiteral("File ") + command + QStringLiteral(" was not found."), 0, true);
    else
        ShowMsg(QStringLiteral("Error ") + QString::number(code) +
                    QStringLiteral(" encountered while trying to call ") + command,
                0, true);
}

/// Waits for the process while the event loop runs. The process ends the wait through its signal, the
/// stop request through a short timer; no fixed sleep delays the return.
void WaitFor(QProcess* process) {
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer stopCheck;
    stopCheck.setInterval(10);
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&loop] {
        if (AppState().StopRequested)
            loop.quit();
    });
    if (process->state() == QProcess::NotRunning || AppState().StopRequested)
        return;
    stopCheck.start();
    loop.exec();
}

/// Ends a program that is still running: SIGTERM first, so that it can close its files, then SIGKILL
/// after EndProgramGraceMs. The event loop runs meanwhile; returns when the program has ended. The
/// process object deletes itself once the program has ended, hence the guard.
void EndProgram(const QPointer<QProcess>& process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer grace;
    grace.setSingleShot(true);
    QObject::connect(&grace, &QTimer::timeout, &loop, &QEventLoop::quit);
    process->terminate();
    grace.start(EndProgramGraceMs);
    loop.exec();
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(-1);
    }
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

bool RunProgramOK(const QString& command, TOnStop onStop) {
    QString documentPath;
    const bool document = IsDocument(command, documentPath);
    if (document && ThePlatform().OpenUrl(QUrl::fromLocalFile(documentPath)))
        return true;

    // A document the desktop could not open is tried as a program, which then reports why it cannot run.
    const std::vector<std::string> words =
        document ? std::vector<std::string>{ToStd(documentPath)} : SplitCommandLine(ToStd(command));
    QString resolved;
    const int code = CheckProgram(words.empty() ? QString() : FromStd(words.front()), resolved);
    if (code != 0) {
        ReportFailure(command, code);
        return false;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i)
        arguments << FromStd(words[i]);

    // The process object outlives a stopped wait: destroying it would end the program, which must keep
    // running. It deletes itself when the program ends.
    auto* process = new QProcess;
    process->setProgram(resolved);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(-1)) {
        delete process;
        ReportFailure(command, ENOEXEC);
        return false;
    }
    const QPointer<QProcess> guard(process);
    WaitFor(process);
    if (onStop == TOnStop::EndProgram)
        EndProgram(guard);
    return true;
}

bool StartCommandLine(const QString& commandLine, int& errorCode) {
    const std::vector<std::string> words = SplitCommandLine(ToStd(commandLine));
    if (words.empty()) {
        errorCode = 2;
        return false;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i)
        arguments << FromStd(words[i]);
    return ThePlatform().StartDetached(FromStd(words.front()), arguments, QString(), errorCode);
}

} // namespace bramoli
