// What table runs need from the program that hosts them: starting and ending outside programs, and
// whether a stop was asked for. The window and bramoli-batch give the same implementation (the shell's
// way of starting programs); a test may give its own.
#pragma once

#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>

namespace bramoli {

class TRunPrograms {
public:
    enum class Start {
        Running, ///< the program runs in the process given back
        Opened,  ///< the command named a document, which the desktop opened: nothing to wait for
        Failed,  ///< nothing could be started; that has been reported
    };
    virtual ~TRunPrograms() = default;
    /// Whether the command can be started; false after reporting why not.
    virtual bool Check(const QString& command) = 0;
    /// Starts the command line without waiting, in a process group of its own (so that a Ctrl+C in a
    /// terminal reaches only the host, which then ends the runs); the process is a child of parent.
    virtual Start Launch(const QString& command, QProcess*& process, QObject* parent) = 0;
    /// Ends the programs that still run (their process groups), and returns when they have ended.
    virtual void End(const QList<QPointer<QProcess>>& processes) = 0;
    /// Whether the user asked the runs to stop.
    virtual bool StopRequested() const = 0;
};

} // namespace bramoli
