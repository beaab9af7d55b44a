// The monkey: seeded random use of BRAMOLI's main window and CORVALINE's window in one process.
//
//   monkey_test --seeds 1-20 --events 500 [--reached FILE]   random sessions, one per seed
//   monkey_test --replay FILE...                             the events of each file, in order
//   monkey_test --shrink FILE --out OUT                      the shortest list that still fails the same way
//
// A failure prints "MONKEY FAILURE seed=S: why" and the events that ran (the lines between MONKEY EVENTS
// BEGIN and END); such output, or a file of event lines, is what --replay and --shrink take.
#include "appstate.h"
#include "fonts.h"
#include "monkeysession.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(BRAMOLI_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

using namespace bramoli::monkey;

namespace {

/// Event delivery as the program has it: an exception becomes a message instead of unwinding.
class TMonkeyApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Every event the application delivers goes through bramoli::DeliverReporting, with the base
    // class delivery passed in as a callable, so sessions see event failures the same way the
    // program does.
    bool notify(QObject* receiver, QEvent* event) override {
        return bramoli::DeliverReporting([&] { return QApplication::notify(receiver, event); });
    }
};

// Writes straight to file descriptor 2 with no stream buffering, so the text is out before the
// abort or _exit that its callers follow it with. It loops because write may take only part of the
// text, and it gives up on an error or a zero-byte write rather than spinning.
void WriteAll(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(2, s.data() + done, s.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Only writes the failure line and the session's crash report; it does not end the process, so
// each caller ends it afterwards (abort, _exit, or the sanitizer's own exit).
void DieWithReport(const std::string& why) {
    WriteAll("\nMONKEY FAILURE " + why + "\n" + CrashReport());
}

// Runs inside a signal handler, so it formats by hand and writes with ::write instead of using
// streams.
void OnCrash(int signal) {
    static const char head[] = "\nMONKEY FAILURE crash: signal ";
    (void)!::write(2, head, sizeof head - 1);
    // Always prints two digits, so SIGSEGV (11) shows as "11" and SIGABRT (6) as "06".
    const char digits[3] = {char('0' + signal / 10 % 10), char('0' + signal % 10), '\n'};
    (void)!::write(2, digits, 3);
    WriteCrashReport(2);
    // Restoring the default action before re-raising keeps the handler from running again, and the
    // process still dies by the original signal, with its exit status and core.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// Qt's warnings that name a fault of the program.
bool NamesFault(const QString& text) {
    // The match is a plain, case-sensitive substring test, so an entry such as "QList::" catches
    // every message that contains that text.
    static const char* const faults[] = {"QObject::connect",
                                         "Cannot create children",
                                         "QObject::setParent",
                                         "QWidget::setLayout",
                                         "QLayout::addChildWidget",
                                         "QPainter::begin",
                                         "QObject::startTimer",
                                         "QObject::killTimer",
                                         "QBasicTimer",
                                         "QMetaObject::invokeMethod",
                                         "different thread",
                                         "Recursive repaint",
                                         "QProcess: Destroyed while",
                                         "QWidget::setTabOrder",
                                         "QSortFilterProxyModel",
                                         "ASSERT",
                                         "index out of range",
                                         "QAbstractItemModel",
                                         "QMdiArea",
                                         "QTextCursor::",
                                         "QGridLayout::addChildLayout",
                                         "QObject::disconnect",
                                         "not a child of",
                                         "QList::"};
    // The first entry found in the text is enough.
    for (const char* f : faults)
        if (text.contains(QLatin1String(f)))
            return true;
    return false;
}

// Debug and info output is dropped. Everything else is echoed to stderr, whether or not it counts
// as a failure.
void OnMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::cerr << text.toLocal8Bit().constData() << '\n';
    // A fatal message would end the process anyway, so the report is written first and the abort
    // is then made explicit.
    if (type == QtFatalMsg) {
        DieWithReport("fatal Qt message: " + text.toStdString());
        std::abort();
    }
    // Critical messages always fail the running session, but warnings fail it only when they name
    // a fault. Outside a session, both are only printed.
    if (NamesFault(text) || type == QtCriticalMsg)
        if (TSession* s = CurrentSession())
            s->Fail(QStringLiteral("Qt warning: ") + text);
}

// The example, engine and gate paths come from build-time macros. Only sanitized builds raise
// EventSeconds, while other builds keep the TSessionOptions default.
TSessionOptions Options() {
    TSessionOptions o;
    o.Examples = QStringLiteral(MONKEY_EXAMPLES);
    o.Engine = QStringLiteral(MONKEY_ENGINE);
    o.EngineGate = QStringLiteral(MONKEY_ENGINE_GATE);
#if defined(BRAMOLI_SANITIZED)
    o.EventSeconds = 120;
#endif
    return o;
}

/// Hang detection: a session that makes no step for the bound ends the process with its report.
void StartWatchdog(int seconds) {
    // The detached thread polls once a second, so a hang is reported up to about a second after
    // the bound; for example, 60 seconds means more than 60000 ms since LastProgressMs. It acts
    // only while a session is current.
    std::thread([seconds] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (CurrentSession() && NowMs() - LastProgressMs.load() > seconds * 1000LL) {
                // Where the program is stuck, when a debugger is at hand.
                if (::access("/usr/bin/gdb", X_OK) == 0) {
                    // The gdb output goes to stderr beside the report, and gdb's own errors are
                    // discarded.
                    const std::string command = "/usr/bin/gdb -p " + std::to_string(::getpid()) +
                                                " -batch -ex 'thread apply all bt 30' 1>&2 2>/dev/null";
                    (void)!std::system(command.c_str());
                }
                // The process ends with _exit(3) because the main thread is stuck, so no
                // destructors or atexit handlers can be relied on to run.
                DieWithReport("hang: no event for " + std::to_string(seconds) + " s");
                ::_exit(3);
            }
        }
    }).detach();
}

/// The event lines of a file (or of a failure's output) and its seed.
QStringList ReadEvents(const QString& path, unsigned& seed) {
    // A file that cannot be opened gives an empty list and leaves seed unchanged, and the caller
    // treats that as "no events".
    QStringList events;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return events;
    // Lines that are neither events nor a seed line are skipped, so a whole failure output can be
    // read as it is. If there are several "# seed" lines, the last one wins.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('@')))
            events << line;
        else if (line.startsWith(QStringLiteral("# seed ")))
            seed = line.mid(7).toUInt();
    }
    return events;
}

/// One session in a folder of its own; prints the report of a failure.
/// The temporary folder of the monkey itself (sessions point TMPDIR into their own folders).
QString monkeyTemp;

bool RunSession(unsigned seed, int count, const QStringList& given, TReach& reach) {
    // Each session gets a new folder under monkeyTemp, so files from one seed cannot affect the
    // next.
    QTemporaryDir dir(monkeyTemp + QStringLiteral("/monkey-XXXXXX"));
    bool ok = false;
    {
        TSession session(Options(), dir.path(), reach);
        ok = session.Run(seed, count, given);
        if (!ok) {
            std::cout << session.Report(seed).toStdString() << std::flush;
            // A failed session's folder is removed unless MONKEY_KEEP is set to a non-empty value,
            // in which case it stays for inspection.
            dir.setAutoRemove(qEnvironmentVariableIsEmpty("MONKEY_KEEP"));
        }
    }
    return ok;
}

// The campaign stops at the first failure, or as soon as the program under test has ended itself.
// An empty given list lets each session make up its own events from the seed.
int Campaign(unsigned first, unsigned last, int events, const QString& reachedFile) {
    TReach reach;
    const auto start = std::chrono::steady_clock::now();
    int failures = 0;
    unsigned ended = 0;
    for (unsigned seed = first; seed <= last && failures == 0 && !ProgramEnded; ++seed) {
        failures += !RunSession(seed, events, {}, reach);
        if (ProgramEnded)
            ended = seed;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives megabytes.
        std::cout << "monkey: seed " << seed << " done, " << reach.Menus.size()
                  << " menu commands so far, peak " << usage.ru_maxrss / 1024 << " MB\n"
                  << std::flush;
    }
    // The rate is guarded, so a run that took zero seconds reports 0 events/s instead of dividing
    // by zero.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "monkey: " << reach.Seeds << " seeds, " << reach.Events << " events in " << seconds << " s ("
              << (seconds > 0 ? reach.Events / seconds : 0) << " events/s), " << reach.Menus.size()
              << " menu commands, " << reach.Windows.size() << " window classes, " << failures
              << " failures\n";
    if (!reachedFile.isEmpty()) {
        QFile f(reachedFile);
        // The file is opened for appending, so several runs can add their reach to the same file.
        if (f.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream out(&f);
            for (const QString& m : reach.Menus)
                out << "menu " << m << '\n';
            for (const QString& w : reach.Windows)
                out << "window " << w << '\n';
            out << "events " << reach.Events << '\n'
                << "seeds " << reach.Seeds << '\n'
                << "seconds " << seconds << '\n';
        }
    }
    if (ended != 0 && failures == 0) {
        // No event loop runs again in this process: the campaign goes on in a new one after this seed.
        std::cout << "monkey: the program ended itself in seed " << ended << '\n' << std::flush;
        // For example, if --seeds 1-20 ends itself in seed 7, the process replaces itself with the
        // same arguments but --seeds 8-20. If the last seed is the one that ended, nothing is
        // started.
        if (ended < last) {
            QStringList args = QCoreApplication::arguments();
            const qsizetype at = args.indexOf(QStringLiteral("--seeds"));
            if (at >= 0 && at + 1 < args.size())
                args[at + 1] = QStringLiteral("%1-%2").arg(ended + 1).arg(last);
            else
                args << QStringLiteral("--seeds") << QStringLiteral("%1-%2").arg(ended + 1).arg(last);
            // The byte arrays must outlive the call to execv, because argv points into them; argv
            // ends with the null pointer that execv requires.
            std::vector<QByteArray> bytes;
            for (const QString& a : args)
                bytes.push_back(a.toLocal8Bit());
            std::vector<char*> argv;
            for (QByteArray& b : bytes)
                argv.push_back(b.data());
            argv.push_back(nullptr);
            ::execv(QCoreApplication::applicationFilePath().toLocal8Bit().constData(), argv.data());
        }
    }
    return failures == 0 ? 0 : 1;
}

// Unlike Campaign, Replay goes on after a failure and runs every file. A count of 0 together with
// the given lines means that only the file's events run.
int Replay(const QStringList& files) {
    TReach reach;
    int failures = 0;
    for (const QString& file : files) {
        unsigned seed = 0;
        const QStringList events = ReadEvents(file, seed);
        // A file with no event lines counts as a failure, so a mistyped path cannot pass.
        if (events.isEmpty()) {
            std::cout << "monkey: no events in " << file.toStdString() << '\n';
            ++failures;
            continue;
        }
        failures += !RunSession(seed, 0, events, reach);
    }
    return failures == 0 ? 0 : 1;
}

/// The failure's kind and the start of its reason: what a shortened list must still show.
QString Signature(const QString& output) {
    // Output with no failure line gives an empty signature, which Shrink reads as "passed".
    const qsizetype at = output.indexOf(QStringLiteral("MONKEY FAILURE "));
    if (at < 0)
        return QString();
    QString line = output.mid(at).section(QLatin1Char('\n'), 0, 0);
    // Dropping everything before the first ": " removes the seed part. For example, "MONKEY
    // FAILURE seed=5: Qt warning: QObject::connect…" keeps "Qt warning: QObject::connect…", which
    // is then cut to 40 characters.
    line = line.section(QStringLiteral(": "), 1);
    return line.left(40);
}

/// Delta debugging over the event lines: the shortest list found that fails with the same signature.
int Shrink(const QString& file, const QString& outFile) {
    unsigned seed = 0;
    QStringList events = ReadEvents(file, seed);
    QTemporaryDir work;
    int runs = 0;
    // Each try writes the list, with its seed header, to the same file and replays it in a child
    // process. A crash or hang therefore ends only the child, and the merged output still carries
    // its failure line.
    const auto failure = [&](const QStringList& list) {
        const QString path = work.filePath(QStringLiteral("try.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        f.write(QStringLiteral("# seed %1\n%2\n").arg(seed).arg(list.join(QLatin1Char('\n'))).toUtf8());
        f.close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--replay"), path});
        // There is no timeout here; a hang in the child is ended by the child's own watchdog.
        p.waitForFinished(-1);
        ++runs;
        return Signature(QString::fromUtf8(p.readAll()));
    };
    const QString wanted = failure(events);
    if (wanted.isEmpty()) {
        std::cout << "monkey: the events of " << file.toStdString() << " do not fail\n";
        return 1;
    }
    std::cout << "monkey: shrinking " << events.size() << " events failing with \"" << wanted.toStdString()
              << "\"\n";
    // n is the number of parts. For example, 10 events with n = 3 gives chunks of 4, so the parts
    // are events 0–3, 4–7 and 8–9.
    int n = 2;
    while (events.size() >= 2) {
        const qsizetype chunk = (events.size() + n - 1) / n;
        bool reduced = false;
        for (int part = 0; part < n && !reduced; ++part) {
            const QStringList piece = events.mid(part * chunk, chunk);
            // The complement is tried only when n > 2, because with two parts it is just the other
            // part, which the piece test has already tried.
            QStringList rest = events.mid(0, part * chunk) + events.mid((part + 1) * chunk);
            if (!piece.isEmpty() && failure(piece) == wanted) {
                events = piece;
                n = 2;
                reduced = true;
            } else if (n > 2 && !rest.isEmpty() && failure(rest) == wanted) {
                events = rest;
                n = std::max(n - 1, 2);
                reduced = true;
            }
        }
        // When no part or complement keeps the failure, the parts are made finer, up to one event
        // each. Once n has reached the list size, the list cannot be reduced further.
        if (!reduced) {
            if (n >= events.size())
                break;
            n = std::min<int>(2 * n, static_cast<int>(events.size()));
        }
    }
    QFile out(outFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    // The signature and seed are written as comment lines, so the result can be passed straight to
    // --replay.
    out.write(QStringLiteral("# %1\n# seed %2\n%3\n")
                  .arg(wanted)
                  .arg(seed)
                  .arg(events.join(QLatin1Char('\n')))
                  .toUtf8());
    std::cout << "monkey: " << events.size() << " events after " << runs << " runs, in "
              << outFile.toStdString() << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen is used only when the caller has not chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TMonkeyApplication app(argc, argv);
    // Closing both programs' windows ends a session's program, not the monkey.
    QApplication::setQuitOnLastWindowClosed(false);
    // Numeric conversion in the C library is kept independent of the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    bramoli::InstallFontSubstitutes();
    // The application state lives for the whole of main, so it spans all sessions.
    bramoli::TAppState state;
    qInstallMessageHandler(OnMessage);
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(s, OnCrash);
#if defined(BRAMOLI_SANITIZED)
    // The sanitizer prints its own report first; the callback then adds the session's report
    // before the sanitizer exits.
    __sanitizer_set_death_callback([] { DieWithReport("sanitizer report (above)"); });
#endif
    // Saves sync their files: in memory (where the system has such a folder) a sync costs nothing.
    monkeyTemp = qEnvironmentVariable("MONKEY_TMPDIR", QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                                           ? QStringLiteral("/dev/shm")
                                                           : QDir::tempPath());
    // The programs change the working directory: every name on the command line is taken now.
    QStringList args = QCoreApplication::arguments();
    const qsizetype replay = args.indexOf(QStringLiteral("--replay"));
    // Every argument after --replay, and the value after --reached, --shrink or --out, is made
    // absolute. Index 0 is the program itself, so the first value that can follow a flag is at
    // index 2.
    for (qsizetype i = 2; i < args.size(); ++i)
        if ((replay >= 0 && i > replay) || args[i - 1] == QLatin1String("--reached") ||
            args[i - 1] == QLatin1String("--shrink") || args[i - 1] == QLatin1String("--out"))
            args[i] = QFileInfo(args[i]).absoluteFilePath();
    // A flag that is missing, or that is the last argument, gives the fallback.
    const auto value = [&](const QString& name, const QString& fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
#if defined(BRAMOLI_SANITIZED)
    const QString hangSeconds = QStringLiteral("300");
#else
    const QString hangSeconds = QStringLiteral("60");
#endif
    StartWatchdog(value(QStringLiteral("--hang-seconds"), hangSeconds).toInt());
    // The modes take precedence in this order: shrink first, then replay, then the seed campaign.
    if (args.contains(QStringLiteral("--shrink")))
        return Shrink(value(QStringLiteral("--shrink"), {}),
                      value(QStringLiteral("--out"), QStringLiteral("shrunk.txt")));
    if (args.contains(QStringLiteral("--replay")))
        return Replay(args.mid(args.indexOf(QStringLiteral("--replay")) + 1));
    const QString seeds = value(QStringLiteral("--seeds"), QStringLiteral("1-20"));
    // "5" runs seed 5 only, and "3-9" runs seeds 3 to 9. Text that is not a number reads as 0.
    const unsigned first = seeds.section(QLatin1Char('-'), 0, 0).toUInt();
    const unsigned last =
        seeds.contains(QLatin1Char('-')) ? seeds.section(QLatin1Char('-'), 1).toUInt() : first;
    return Campaign(first, last, value(QStringLiteral("--events"), QStringLiteral("500")).toInt(),
                    value(QStringLiteral("--reached"), {}));
}
