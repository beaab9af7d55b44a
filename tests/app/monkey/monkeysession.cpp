/*
 * Drives a monkey session. Run builds the session folder, starts the main program and a corvaline
 * window, and then runs a fixed number of random or replayed events inside its own event loop.
 * Each event is a chain of zero-delay timer steps. Each event is one text line carrying its own
 * seed: Generate writes it, Execute replays it, and the platform answers given during it come from
 * that seed alone. Every line is also appended to a crash report that can be written out without
 * allocating or locking. Between settled steps, Check tests invariants over temporary files, the
 * current window, the Windows menu and open documents. The first failure ends the run through
 * Unwind, which closes one dialog layer per step until the outer loop can quit.
 */
#include "monkeysession.h"

#include "appstate.h"
#include "dftfile.h"
#include "documentwindow.h"
#include "frmmain.h"
#include "mervol.h"
#include "plotfile.h"
#include "qtconv.h"
#include "runprogram.h"
#include "startup.h"
#include "tablefile.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <map>
#include <mutex>

#include <unistd.h>

namespace corvaline {
std::unique_ptr<frmMain> StartUp(std::string_view commandLine, MessageSeam& messages, int& exitStatus);
}

namespace bramoli::monkey {

// Stamped at the start of every run and every step. It is atomic so that a reader on another
// thread sees a whole value.
std::atomic<long long> LastProgressMs{0};
// Set when the outer loop returned without the session having finished its events.
bool ProgramEnded = false;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// Set by Run. It is cleared only by the destructor of that same session.
TSession* current = nullptr;
std::mutex reportLock;
// Holds the seed header and one line per event. Writers hold reportLock; WriteCrashReport reads it
// without the lock.
std::string crashReport;

/// A menu item's text as a path element: without its accelerator marks and shortcut.
QString ItemText(const QAction* a) {
    // For example, "&Open...\tCtrl+O" becomes "Open...".
    QString t = a->text();
    t.remove(QLatin1Char('&'));
    return t.section(QLatin1Char('\t'), 0, 0);
}

/// The enabled commands of a menu and its submenus by path (each menu is opened first, as a person
/// would open it, so what its opening does has happened).
void Commands(QMenu* menu, const QString& path, QList<QPair<QString, QAction*>>& out) {
    // Menus that fill themselves on opening would otherwise list stale or no items. Submenus
    // recurse, giving paths such as "File/Recent/x".
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        const QString p = path + QLatin1Char('/') + ItemText(a);
        if (a->menu())
            Commands(a->menu(), p, out);
        else
            out << qMakePair(p, a);
    }
}

/// The widgets of a window a person could click, in a fixed order.
QList<QWidget*> Clickable(QWidget* top) {
    // A popup menu counts as clickable itself. Descendants must be visible, enabled, at least 2x2
    // and in the same window. The order of findChildren keeps names stable across replays as long
    // as the window is built the same way.
    QList<QWidget*> out;
    if (qobject_cast<QMenu*>(top))
        out << top;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != top || w->width() < 2 || w->height() < 2)
            continue;
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QAbstractScrollArea*>(w))
            continue; // menus are events of their own; a scroll area is clicked in its viewport
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        const bool viewport = qobject_cast<QAbstractScrollArea*>(w->parentWidget()) &&
                              static_cast<QAbstractScrollArea*>(w->parentWidget())->viewport() == w;
        if (viewport || w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QTabBar*>(w) || qobject_cast<QMdiSubWindow*>(w) ||
            cls.startsWith(QStringLiteral("bramoli::")) || cls.startsWith(QStringLiteral("corvaline::")))
            out << w;
    }
    return out;
}

/// How a widget is named in an event: its class and its number among the clickable widgets of the class.
QString WidgetName(QWidget* w, const QList<QWidget*>& all) {
    // n counts the earlier widgets of the same class, so the third QPushButton in the list is
    // named "QPushButton[2]".
    const char* cls = w->metaObject()->className();
    int n = 0;
    for (QWidget* o : all) {
        if (o == w)
            break;
        if (qstrcmp(o->metaObject()->className(), cls) == 0)
            ++n;
    }
    return QStringLiteral("%1[%2]").arg(QString::fromLatin1(cls)).arg(n);
}

// Undoes WidgetName: "QPushButton[2]" gives the third QPushButton of the list. It returns nullptr
// when the list holds fewer.
QWidget* WidgetNamed(const QString& name, const QList<QWidget*>& all) {
    const qsizetype open = name.indexOf(QLatin1Char('['));
    const QString cls = name.left(open);
    int n = name.mid(open + 1).chopped(1).toInt();
    for (QWidget* w : all)
        if (QString::fromLatin1(w->metaObject()->className()) == cls && n-- == 0)
            return w;
    return nullptr;
}

// Fractions scale to the widget's size and are clamped inside it: on a width of 100, 0.5 gives 50
// and 1.0 would give 100, clamped to 99.
QPoint At(QWidget* w, double fx, double fy) {
    return QPoint(qBound(0, int(fx * w->width()), w->width() - 1),
                  qBound(0, int(fy * w->height()), w->height() - 1));
}

// Generate draws an index into this list, so its order is part of what a seed produces.
const QStringList keys = {
    QStringLiteral("Return"),    QStringLiteral("Esc"),        QStringLiteral("Tab"),
    QStringLiteral("Shift+Tab"), QStringLiteral("Up"),         QStringLiteral("Down"),
    QStringLiteral("Left"),      QStringLiteral("Right"),      QStringLiteral("PgUp"),
    QStringLiteral("PgDown"),    QStringLiteral("Home"),       QStringLiteral("End"),
    QStringLiteral("Del"),       QStringLiteral("Backspace"),  QStringLiteral("Space"),
    QStringLiteral("F1"),        QStringLiteral("F2"),         QStringLiteral("F3"),
    QStringLiteral("F5"),        QStringLiteral("F8"),         QStringLiteral("F9"),
    QStringLiteral("Ctrl+A"),    QStringLiteral("Ctrl+C"),     QStringLiteral("Ctrl+V"),
    QStringLiteral("Ctrl+X"),    QStringLiteral("Ctrl+Z"),     QStringLiteral("Ctrl+Tab"),
    QStringLiteral("Ctrl+F4"),   QStringLiteral("Shift+Down"), QStringLiteral("Shift+Right"),
    QStringLiteral("Ctrl+End"),  QStringLiteral("Ctrl+Home"),
};

// Matches paths ending in ".tmp-" plus six letters or digits, such as "a.TBL.tmp-Ab12cd".
const QRegularExpression temporaryName(QStringLiteral("\\.tmp-[A-Za-z0-9]{6}$"));

} // namespace

std::string CrashReport() {
    std::lock_guard<std::mutex> lock(reportLock);
    return crashReport + "MONKEY EVENTS END\n";
}

void WriteCrashReport(int fd) {
    // No allocation and no lock: a crash may have happened inside either.
    const std::string& text = crashReport;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A short write is continued. An error or a zero-byte write gives up quietly.
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
    static const char end[] = "MONKEY EVENTS END\n";
    (void)!::write(fd, end, sizeof end - 1);
}

TSession* CurrentSession() {
    return current;
}

// The files, platform and seam all share answers_, which is reseeded per event. Fault turns a
// reported program fault into the session's failure.
TSession::TSession(const TSessionOptions& options, const QString& root, TReach& reach)
    : options_(options), root_(root), reach_(reach), files_(root, answers_), platform_(files_, answers_),
      seam_(files_, answers_) {
    platform_.Fault = [this](const QString& why) { Fail(QStringLiteral("error: ") + why); };
}

// The windows are destroyed first, while the platform and the application state they may use are
// still in place.
TSession::~TSession() {
    corvaline_.reset();
    main_.reset();
    SetPlatform(nullptr);
    AppState().Reset();
    if (current == this)
        current = nullptr;
}

// Replacing the session root with $DIR keeps failure texts and menu paths, such as recent-file
// entries, the same whatever folder a run used.
QString TSession::Normalized(QString text) const {
    return text.replace(root_, QStringLiteral("$DIR"));
}

void TSession::Prepare() {
    // The session's folder: the demo, the program's folder with its defaults and the engine, a home.
    QDir(root_).mkpath(QStringLiteral("demo"));
    QDir(root_).mkpath(QStringLiteral("EXE"));
    QDir(root_).mkpath(QStringLiteral("home/tmp"));
    QDir(root_).mkpath(QStringLiteral("bin"));
    // Only the top level of Examples is copied into demo. QFile::copy does not overwrite an
    // existing file.
    QDirIterator it(options_.Examples, QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile::copy(it.filePath(), root_ + QStringLiteral("/demo/") + it.fileName());
    }
    QFile::copy(options_.Examples + QStringLiteral("/Kalmos.ini"), root_ + QStringLiteral("/Kalmos.ini"));
    const QString exe = root_ + QStringLiteral("/EXE/");
    QFile::copy(options_.EngineGate, exe + QStringLiteral("ZEPHOR.exe"));
    QFile::copy(options_.Engine, exe + QStringLiteral("zephor-demo"));
    WriteDftFile(ToStd(exe + QStringLiteral("BRAMOLI.DFT")),
                 ShippedDefaults(ToStd(root_ + QStringLiteral("/EXE"))));
    // Programs are looked for in an empty folder only, and the engine runs for a bounded time.
    qputenv("PATH", QFile::encodeName(root_ + QStringLiteral("/bin")));
    qputenv("HOME", QFile::encodeName(root_ + QStringLiteral("/home")));
    qputenv("TMPDIR", QFile::encodeName(root_ + QStringLiteral("/home/tmp")));
    // The engine's time limit is passed through the environment.
    qputenv("MONKEY_ENGINE_SECONDS", QByteArray::number(options_.EngineSeconds));
}

void TSession::Start(bool withCorvaline) {
    // Resets the application state and installs the monkey platform before the program starts, so
    // the start's own questions are already answered at random.
    AppState().Reset();
    SetPlatform(&platform_);
    // The about box of the start closes as a person would close it.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    main_ = StartUp(root_ + QStringLiteral("/EXE/bramoli"), {root_ + QStringLiteral("/demo/SOLAR.QVD")});
    // The application's shared printer is pointed at the same PDF that ToPdf uses.
    AppState().Printer().setOutputFormat(QPrinter::PdfFormat);
    AppState().Printer().setOutputFileName(root_ + QStringLiteral("/demo/printed.pdf"));
    if (withCorvaline) {
        int status = 0;
        const std::string line = "file=" + ToStd(root_) + "/demo/WEEK.SL7,min=0,max=80,inter=80";
        corvaline_ = corvaline::StartUp(line, seam_, status);
        if (corvaline_)
            corvaline_->show();
    }
    if (main_)
        main_->activateWindow();
}

// Returns true when no failure was recorded. A main window that fails to start is recorded as a
// failure, and the first step then goes straight to Unwind.
bool TSession::Run(unsigned seed, int count, const QStringList& given) {
    current = this;
    {
        std::lock_guard<std::mutex> lock(reportLock);
        crashReport = "# seed " + std::to_string(seed) + "\nMONKEY EVENTS BEGIN\n";
    }
    // random_ writes events. answers_ is seeded here for the answers given during Start, and is
    // reseeded by each event in Execute.
    random_.seed(seed);
    answers_.Random.seed(seed);
    given_ = given;
    // When replaying, the given list fixes the number of events.
    count_ = given.isEmpty() ? count : static_cast<int>(given.size());
    LastProgressMs = NowMs();
    Prepare();
    Start(true);
    if (!main_)
        Fail(QStringLiteral("the main window did not start"));
    ++reach_.Seeds;
    QEventLoop loop;
    loop_ = &loop;
    // The first step is queued before exec. The loop returns when Unwind quits it or when the
    // program ends the application.
    QTimer::singleShot(0, [this] { Step(); });
    loop.exec();
    // The program ended its message loop (QCoreApplication::exit ends every loop, and no loop of this
    // process runs again): the session ends with it.
    if (!done_)
        ProgramEnded = true;
    loop_ = nullptr;
    NoteWindows();
    return failure_.isEmpty();
}

// The order is a popup, then a modal dialog, then the visible active window, then main, then
// corvaline. It gives nullptr when none of them is showing.
QWidget* TSession::TargetWindow() const {
    if (QWidget* w = QApplication::activePopupWidget())
        return w;
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow(); w && w->isVisible())
        return w;
    if (main_ && main_->isVisible())
        return main_.get();
    return corvaline_ && corvaline_->isVisible() ? corvaline_.get() : nullptr;
}

// Only the first failure is kept, so a cascade of later faults does not hide its cause.
void TSession::Fail(const QString& why) {
    if (failure_.isEmpty())
        failure_ = Normalized(why);
}

void TSession::Step() {
    LastProgressMs = NowMs();
    if (done_)
        return;
    // A step is settled when no event is executing and no dialog or popup is up. Only settled
    // steps delete, restart and check.
    const bool settled =
        depth_ == 0 && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
    // What a closed window left for deletion goes before anything else happens, as in the program's
    // own event loop (this step was queued before the close).
    if (settled)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // File > Exit ended the program: a person starts it again on the same folder.
    if (settled && main_ && !main_->isVisible()) {
        main_.reset();
        Start(false);
    }
    if (settled && failure_.isEmpty())
        Check();
    // Once all events have been issued, or a failure is recorded, no new event starts and each
    // step goes to Unwind.
    if (events_.size() >= count_ || !failure_.isEmpty()) {
        Unwind();
        return;
    }
    // The next step is queued first: when this event opens a dialog or waits for a program, the steps
    // that follow run inside its event loop, as a person's would.
    QTimer::singleShot(0, [this] { Step(); });
    // A window manager activates a modal dialog as it appears; the offscreen platform does so later, and
    // until then a shortcut would still reach the blocked window behind it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && QApplication::activeWindow() != modal)
        QApplication::setActiveWindow(modal);
    // An event comes from Generate or, when replaying, from the given list at the same index.
    const QString event = given_.isEmpty() ? Generate() : given_[events_.size()];
    events_ << event;
    {
        std::lock_guard<std::mutex> lock(reportLock);
        crashReport += event.toStdString() + "\n";
    }
    ++reach_.Events;
    const long long started = NowMs();
    // Steps that run inside a dialog this event opened see depth_ above zero, so they skip
    // deletion, restarts and checks.
    ++depth_;
    try {
        Execute(event);
    } catch (const std::exception& e) {
        Fail(QStringLiteral("exception: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Fail(QStringLiteral("unknown exception"));
    }
    --depth_;
    if (qEnvironmentVariableIsSet("MONKEY_TIMING"))
        fprintf(stderr, "TIMING %lld %s\n", NowMs() - started, qPrintable(event));
    NoteWindows();
    // A person waits for a command that returns; one that takes this long has hung.
    if (NowMs() - started > options_.EventSeconds * 1000LL)
        Fail(QStringLiteral("hang: the event took %1 ms: %2").arg(NowMs() - started).arg(event));
}

// When settled, it marks the session done and quits the outer loop. Otherwise it queues a step 5
// ms later, which comes back here, and peels off one layer: a popup, else a dialog's reject, else
// another modal's close. It also asks a running table run to stop.
void TSession::Unwind() {
    // The events are over (or one failed): close what is open, end a table run, let nested loops return.
    if (depth_ == 0 && !QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        done_ = true;
        if (loop_)
            loop_->quit();
        return;
    }
    QTimer::singleShot(5, [this] { Step(); });
    if (QWidget* w = QApplication::activePopupWidget())
        w->close();
    else if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        d->reject();
    else if (QWidget* m = QApplication::activeModalWidget())
        m->close();
    if (AppState().TableRunning)
        StopRequest() = true;
}

// Only visible and enabled top-level menus are walked. Paths look like "File/Open..." after
// normalizing.
QList<QPair<QString, QAction*>> TSession::MenuCommands() const {
    QList<QPair<QString, QAction*>> commands;
    for (QAction* a : main_->menuBar()->actions())
        if (a->menu() && a->isVisible() && a->isEnabled())
            Commands(a->menu(), ItemText(a), commands);
    for (auto& c : commands)
        c.first = Normalized(c.first);
    return commands;
}

// Every event starts with "@" and a fresh raw draw from random_. With the main window on top and
// no dialog, a roll of 0-29 chooses a menu command, 30-35 a switch or closewin, 36-54 a key, 55-67
// typing and the rest a mouse event. With a dialog up, 0-54 choose a key. Menu rolls on any other
// window fall to switch.
QString TSession::Generate() {
    const auto below = [this](int n) {
        return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n));
    };
    const auto fraction = [&] { return QString::number(below(1000) / 1000.0, 'f', 3); };
    const QString seed = QStringLiteral("@%1 ").arg(random_());
    QWidget* top = TargetWindow();
    const bool dialog = top && top != main_.get() && top != corvaline_.get();
    const int roll = below(100);
    if (!dialog && roll < 30 && main_ && top == main_.get()) {
        const QList<QPair<QString, QAction*>> commands = MenuCommands();
        if (!commands.isEmpty())
            return seed + QStringLiteral("menu ") + commands[below(int(commands.size()))].first;
    }
    // The ternaries draw in turn: corvaline 1 in 8, then main 1 in 6 of the rest, closewin 1 in 5
    // of what remains, and otherwise "switch N" with N from 0 to 7.
    if (!dialog && roll < 36)
        return seed + (below(8) == 0   ? QStringLiteral("switch corvaline")
                       : below(6) == 0 ? QStringLiteral("switch main")
                       : below(5) == 0 ? QStringLiteral("closewin")
                                       : QStringLiteral("switch %1").arg(below(8)));
    if (roll < 55) {
        // Keys: the common ones and, now and then, the shortcut of any menu command.
        if (below(4) == 0 && main_) {
            QStringList shortcuts;
            for (QAction* a : main_->findChildren<QAction*>())
                if (!a->shortcut().isEmpty())
                    shortcuts << a->shortcut().toString(QKeySequence::PortableText);
            shortcuts.sort();
            if (!shortcuts.isEmpty())
                return seed + QStringLiteral("key ") + shortcuts[below(int(shortcuts.size()))];
        }
        return seed + QStringLiteral("key ") + keys[below(int(keys.size()))];
    }
    if (roll < 68) {
        // The text gets its own source seeded by one draw, so it consumes a single draw of random_
        // whatever its length. It has 0 to 10 characters.
        TAnswerSource text;
        text.Random.seed(random_());
        return seed + QStringLiteral("type ") + RandomText(text, 10);
    }
    if (!top)
        return seed + QStringLiteral("key Esc");
    const QList<QWidget*> widgets = Clickable(top);
    if (widgets.isEmpty())
        return seed + QStringLiteral("key Esc");
    const QString name = WidgetName(widgets[below(int(widgets.size()))], widgets);
    // The split is 70% click, 10% double click, 6% right click and 14% drag. Fractions have three
    // decimals, as in "click QPushButton[1] 0.250 0.731".
    const int how = below(100);
    if (how < 70)
        return seed + QStringLiteral("click %1 %2 %3").arg(name, fraction(), fraction());
    if (how < 80)
        return seed + QStringLiteral("dclick %1 %2 %3").arg(name, fraction(), fraction());
    if (how < 86)
        return seed + QStringLiteral("rclick %1 %2 %3").arg(name, fraction(), fraction());
    return seed +
           QStringLiteral("drag %1 %2 %3 %4 %5").arg(name, fraction(), fraction(), fraction(), fraction());
}

// The number between "@" and the first space reseeds answers_, so the dialog answers given during
// this event repeat exactly on replay.
void TSession::Execute(const QString& event) {
    const qsizetype space = event.indexOf(QLatin1Char(' '));
    answers_.Random.seed(event.mid(1, space - 1).toUInt());
    const QString rest = event.mid(space + 1);
    const QString kind = rest.section(QLatin1Char(' '), 0, 0);
    const QString args = rest.mid(kind.size() + 1);
    QWidget* top = TargetWindow();
    if (kind == QLatin1String("menu")) {
        // Only the main window's menu bar takes a command, and only when no dialog is in the way. The
        // menus open as they did when the command was chosen, so a replay sees what the choice saw.
        if (!main_ || top != main_.get())
            return;
        // The menu paths are listed afresh and matched by path. A path that no longer exists does
        // nothing. Reached menus are recorded.
        for (const auto& c : MenuCommands())
            if (c.first == args) {
                reach_.Menus.insert(args);
                c.second->trigger();
                return;
            }
        return;
    }
    if (kind == QLatin1String("switch")) {
        if (args == QLatin1String("corvaline")) {
            // The corvaline window is restarted when it is gone or hidden.
            if (!corvaline_ || !corvaline_->isVisible()) {
                int status = 0;
                corvaline_.reset();
                corvaline_ = corvaline::StartUp(
                    "file=" + ToStd(root_) + "/demo/WEEK.SL7,min=0,max=80,inter=80", seam_, status);
            }
            if (corvaline_) {
                corvaline_->show();
                corvaline_->activateWindow();
            }
        } else if (main_ && args == QLatin1String("main")) {
            main_->activateWindow();
        } else if (main_) {
            // "switch N" picks subwindow N modulo the count in creation order: N = 7 with three
            // windows gives index 1, the second window.
            const QList<QMdiSubWindow*> subs = main_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
            if (!subs.isEmpty())
                main_->MdiArea()->setActiveSubWindow(subs[args.toInt() % subs.size()]);
        }
        return;
    }
    if (kind == QLatin1String("closewin")) {
        if (main_ && top == main_.get())
            if (QMdiSubWindow* sub = main_->MdiArea()->activeSubWindow())
                sub->close();
        return;
    }
    if (!top)
        return;
    // Keys and typed text go to the focused widget when it belongs to the target window, and to
    // the window itself otherwise.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != top)
        focus = top;
    if (kind == QLatin1String("key")) {
        const QKeySequence seq = QKeySequence::fromString(args, QKeySequence::PortableText);
        if (seq.isEmpty())
            return;
        // Only the first key combination of a multi-key sequence is sent.
        const QKeyCombination k = seq[0];
        QTest::keyClick(focus, k.key(), k.keyboardModifiers());
        return;
    }
    if (kind == QLatin1String("type")) {
        QTest::keyClicks(focus, args);
        return;
    }
    const QStringList a = args.split(QLatin1Char(' '));
    const QList<QWidget*> widgets = Clickable(top);
    // QPointer turns to null if the event deletes the widget, and the later checks then skip the
    // steps that would use it.
    QPointer<QWidget> w = a.isEmpty() ? nullptr : WidgetNamed(a[0], widgets);
    if (!w || a.size() < 3)
        return;
    const QPoint p = At(w, a[1].toDouble(), a[2].toDouble());
    if (kind == QLatin1String("click"))
        QTest::mouseClick(w, Qt::LeftButton, {}, p);
    else if (kind == QLatin1String("dclick"))
        QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    else if (kind == QLatin1String("rclick")) {
        QTest::mouseClick(w, Qt::RightButton, {}, p);
        if (w) {
            // The right click alone does not deliver a context-menu event, so one is sent
            // explicitly at the same point.
            QContextMenuEvent e(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
            QApplication::sendEvent(w, &e);
        }
    } else if (kind == QLatin1String("drag") && a.size() >= 5) {
        // A drag is a press, one move with the left button held, and a release at the end point.
        QTest::mousePress(w, Qt::LeftButton, {}, p);
        const QPoint q = At(w, a[3].toDouble(), a[4].toDouble());
        if (w) {
            QMouseEvent move(QEvent::MouseMove, q, w->mapToGlobal(q), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(w, &move);
        }
        if (w)
            QTest::mouseRelease(w, Qt::LeftButton, {}, q);
    }
}

// Records the class of every visible top-level window, and each document window's class together
// with its kind.
void TSession::NoteWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            reach_.Windows.insert(QString::fromLatin1(w->metaObject()->className()));
    if (main_)
        for (TDocumentWindow* d : main_->DocumentWindows())
            reach_.Windows.insert(QStringLiteral("%1 (kind %2)")
                                      .arg(QString::fromLatin1(d->metaObject()->className()))
                                      .arg(d->Kind()));
}

void TSession::Check() {
    // No temporary file of a save outlives the save.
    QDirIterator it(root_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (temporaryName.match(it.next()).hasMatch())
            return Fail(QStringLiteral("invariant: a temporary file outlived its save: ") + it.filePath());
    if (!main_)
        return;
    // The state object and the windows agree.
    const QList<TDocumentWindow*> open = main_->DocumentWindows();
    // The current form, when there is one, must be one of the open document windows.
    if (AppState().CurrentForm && !open.contains(AppState().CurrentForm.data()))
        return Fail(QStringLiteral("invariant: the current window (%1) is not an open document window")
                        .arg(AppState().CurrentForm->windowTitle()));
    // The Windows menu lists exactly the open windows, the current one checked.
    QMenu* windows = main_->MenuNamed(QStringLiteral("Windows1"));
    if (windows) {
        emit windows->aboutToShow();
        QStringList listed, expected;
        QString checked;
        for (QAction* a : windows->actions())
            if (a->property("windowListEntry").toBool() && !a->isSeparator()) {
                // Each entry's first word is dropped, so "1 SOLAR.QVD" lists as "SOLAR.QVD". The
                // order must match the creation order of the visible document subwindows.
                listed << ItemText(a).section(QLatin1Char(' '), 1);
                if (a->isChecked())
                    checked = listed.last();
            }
        for (QMdiSubWindow* sub : main_->MdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (qobject_cast<TDocumentWindow*>(sub->widget()) && !sub->isHidden())
                expected << sub->widget()->windowTitle();
        if (listed != expected)
            return Fail(QStringLiteral("invariant: the Windows menu lists [%1], the open windows are [%2]")
                            .arg(listed.join(QStringLiteral(", ")), expected.join(QStringLiteral(", "))));
        const QString current = AppState().CurrentForm ? AppState().CurrentForm->windowTitle() : QString();
        // Nothing checked is accepted only when the current window is not among the open ones, for
        // example when there is no current form.
        if (checked != current && !(checked.isEmpty() && !expected.contains(current)))
            return Fail(
                QStringLiteral("invariant: the Windows menu checks \"%1\", the current window is \"%2\"")
                    .arg(checked, current));
    }
    // Every open document's file is whole: a table or plot file its reader took once it takes still.
    for (TDocumentWindow* d : open) {
        const QString file = d->FileName();
        const QString ext = file.section(QLatin1Char('.'), -1).toUpper();
        if (file.isEmpty() || !QFileInfo(file).isFile() ||
            (ext != QLatin1String("TBL") && ext != QLatin1String("DVP")))
            continue;
        bool ok = false;
        if (ext == QLatin1String("TBL")) {
            TTable table;
            ok = ReadTableFile(ToStd(file), table).Ok();
        } else {
            TPlotDocument plot;
            ok = ReadPlotFile(ToStd(file), plot).Ok();
        }
        const auto seen = readable_.find(file);
        if (seen == readable_.end())
            readable_[file] = ok;
        else if (seen->second && !ok)
            return Fail(QStringLiteral("invariant: the file of an open window is no longer whole: ") + file);
    }
}

// The first line states the seed and the failure. The event block below it has the same form as
// the crash report, so it can be replayed.
QString TSession::Report(unsigned seed) const {
    QString out = QStringLiteral("MONKEY FAILURE seed=%1: %2\n# seed %1\nMONKEY EVENTS BEGIN\n")
                      .arg(seed)
                      .arg(failure_);
    for (const QString& e : events_)
        out += e + QLatin1Char('\n');
    return out + QStringLiteral("MONKEY EVENTS END\n");
}

} // namespace bramoli::monkey
