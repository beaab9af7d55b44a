// One monkey session: the real main window and CORVALINE's window on a fresh copy of the demo folder,
// driven by random (or replayed) events through QTest, with the checks after every event.
//
// An event is one line, "@ANSWERSEED KIND ARGUMENTS": the seed of the answers the programs get while it
// runs, then what the person does:
//   menu File/Save as...         a menu command by its path (the folder of the session reads $DIR)
//   key Ctrl+S                   a key or shortcut to the focused widget
//   type TEXT                    typing into the focused widget
//   click|dclick|rclick CLASS[N] FX FY    a click at a fraction of the N-th visible widget of the class
//   drag CLASS[N] FX FY FX2 FY2  a drag with the left button inside that widget
//   switch N | switch main | switch corvaline   another window to the front
//   closewin                     the active document window's close box
// Each line stands on its own, so a list shortened by deleting lines still replays.
#pragma once

#include "monkeyplatform.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>

class QAction;
class QEventLoop;

namespace corvaline {
class frmMain;
}

namespace bramoli {
class TDORVANELFORM;
}

namespace bramoli::monkey {

struct TSessionOptions {
    QString Examples;   ///< the demo folder copied into the session
    QString Engine;     ///< the demo engine
    QString EngineGate; ///< the program that starts the engine with a CPU time limit
    int EngineSeconds = 20;
    int EventSeconds = 20; ///< an event (or a pause between events) longer than this is a hang
};

/// What the sessions of one process reached.
struct TReach {
    std::set<QString> Menus;   ///< menu commands run, by path
    std::set<QString> Windows; ///< window and dialog classes shown
    long long Events = 0;
    long long Seeds = 0;
};

class TSession {
public:
    TSession(const TSessionOptions& options, const QString& root, TReach& reach);
    ~TSession();

    /// Runs count events generated from seed, or the given events when there are any. True when no
    /// check failed; otherwise Failure() says why and Events() lists what ran.
    bool Run(unsigned seed, int count, const QStringList& given = {});

    const QString& Failure() const { return failure_; }
    const QStringList& Events() const { return events_; }

    /// Printed on every failure: the seed, why, and the events that ran.
    QString Report(unsigned seed) const;
    /// Marks the session failed (the first reason stays).
    void Fail(const QString& why);

private:
    void Prepare();
    void Start(bool withCorvaline);
    void Step();
    QString Generate();
    /// The enabled commands of the main window's menus by path, each menu opened as a person opens it.
    QList<QPair<QString, QAction*>> MenuCommands() const;
    void Execute(const QString& event);
    void Unwind();
    void Check();
    QWidget* TargetWindow() const;
    QString Normalized(QString text) const;
    void NoteWindows();

    const TSessionOptions options_;
    QString root_;
    TReach& reach_;
    TAnswerSource answers_;
    TSessionFiles files_;
    TMonkeyPlatform platform_;
    TMonkeySeam seam_;
    std::unique_ptr<TDORVANELFORM> main_;
    std::unique_ptr<corvaline::frmMain> corvaline_;
    std::mt19937 random_;
    QStringList given_;
    QStringList events_;
    int count_ = 0;
    int depth_ = 0;
    bool done_ = false;
    QEventLoop* loop_ = nullptr;
    QString failure_;
    std::map<QString, bool> readable_; ///< documents' files and whether their reader took them when seen
};

/// The session running now (for the message handler and the crash report); null between sessions.
TSession* CurrentSession();
/// Milliseconds since the last step of the running session (the watchdog's measure).
extern std::atomic<long long> LastProgressMs;
/// The program ended the application's event loop: no further session can run in this process.
extern bool ProgramEnded;
long long NowMs();
/// The seed and the events of the running session as the crash report prints them (guarded by the
/// lock, since the watchdog reads it from its own thread).
std::string CrashReport();
/// The same, written to the descriptor from a signal handler.
void WriteCrashReport(int fd);

} // namespace bramoli::monkey
