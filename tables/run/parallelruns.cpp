/*
 * Runs a plan of table runs through a fixed number of slots; each slot carries one run through its
 * before command, engine and after command in turn. Fill gives the next unstarted run to each free
 * slot. Start launches a stage through TRunPrograms and skips stages with nothing to run.
 * StageEnded, connected to each process's finished signal, moves the run to its next stage and
 * calls Fill again. Exec blocks in a local event loop, which a timer polls for stop requests,
 * until Finished holds.
 */
#include "parallelruns.h"

#include "tools.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>

namespace bramoli {

namespace {

QString EngineCommand(const QString& exe, const QString& runDeck) {
    // The command line is built from local 8-bit names, so paths are encoded with QFile and the
    // line is decoded back; every engine command gets "  /N" appended.
    const std::string line =
        EngineCommandLine(QFile::encodeName(exe).toStdString(), QFile::encodeName(runDeck).toStdString());
    return QFile::decodeName(QByteArray::fromStdString(line)) + QStringLiteral("  /N");
}

} // namespace

TParallelRuns::TParallelRuns(TParallelRunPlan plan, TRunPrograms& programs, QObject* parent)
    : QObject(parent), plan_(std::move(plan)), programs_(programs), results_(plan_.Runs.size()),
      slots_(static_cast<std::size_t>(std::max(1, plan_.Slots))) {}

TParallelRuns::~TParallelRuns() {
    // Programs still running here would be killed by their process objects without a chance to end.
    stopping_ = true;
    EndAll();
}

int TParallelRuns::Running() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.Process; }));
}

qint64 TParallelRuns::EstimatedMsLeft() const {
    const int ended = done_ + failed_;
    if (ended == 0)
        return -1;
    const auto left = static_cast<qint64>(plan_.Runs.size()) - ended;
    // For example, 4 runs that ended in 60000 ms with 6 left give 60000*6/4 = 90000.
    return clock_.elapsed() * left / ended;
}

bool TParallelRuns::Finished() const {
    return Running() == 0 && (next_ >= plan_.Runs.size() || stopping_ || startFailed_);
}

bool TParallelRuns::Exec() {
    clock_.start();
    // Programs that cannot be started are reported once, before any run starts.
    if (!plan_.Runs.empty()) {
        const QString engine = EngineCommand(plan_.EngineExe, plan_.Runs.front().Deck);
        // Only the first run's deck is checked, and commands of 4 or fewer characters count as
        // empty, as in Start.
        for (const QString& command : {plan_.Before, engine, plan_.After})
            if (command.size() > 4 && !programs_.Check(command)) {
                startFailed_ = true;
                return false;
            }
    }
    QEventLoop loop;
    loop_ = &loop;
    // The stop request is a flag: it is looked at on a short timer, as RunProgramOK does.
    QTimer stopCheck;
    stopCheck.setInterval(10);
    connect(&stopCheck, &QTimer::timeout, this, [this] {
        if (programs_.StopRequested() && !stopping_) {
            stopping_ = true;
            EndAll();
        }
        if (Finished() && loop_)
            loop_->quit();
    });
    Fill();
    // Fill may already have finished everything, for example with an empty plan or when every
    // stage was opened, and then the loop is not entered.
    if (!Finished()) {
        stopCheck.start();
        loop.exec();
    }
    loop_ = nullptr;
    return !startFailed_;
}

void TParallelRuns::Fill() {
    // A message about a program that could not start lets events through: nothing starts meanwhile.
    if (starting_)
        return;
    for (Slot& slot : slots_) {
        if (slot.Process)
            continue;
        // A run whose commands have nothing to start ends at once: look for the next one.
        while (!slot.Process && next_ < plan_.Runs.size() && !stopping_ && !startFailed_ &&
               !programs_.StopRequested()) {
            slot.Run = next_++;
            results_[slot.Run].Outcome = TRunResult::Running;
            results_[slot.Run].Started = true;
            if (!Start(slot, Stage::Before)) {
                startFailed_ = true;
                EndAll();
            }
        }
    }
    emit Changed();
    if (Finished() && loop_)
        loop_->quit();
}

bool TParallelRuns::Start(Slot& slot, Stage stage) {
    const TParallelRunPlan::Run& run = plan_.Runs[slot.Run];
    QString command;
    switch (stage) {
    case Stage::Before:
        if (plan_.Before.size() <= 4)
            return Start(slot, Stage::Engine);
        command = plan_.Before;
        break;
    case Stage::Engine:
        command = EngineCommand(plan_.EngineExe, run.Deck);
        break;
    case Stage::After:
        if (plan_.After.size() <= 4) {
            EndRun(slot, TRunResult::Done, 0);
            return true;
        }
        command = plan_.After;
        break;
    }
    slot.At = stage;
    QProcess* process = nullptr;
    starting_ = true;
    const TRunPrograms::Start started = programs_.Launch(command, process, this);
    starting_ = false;
    switch (started) {
    case TRunPrograms::Start::Failed:
        results_[slot.Run].Outcome = TRunResult::NotRun;
        return false;
    case TRunPrograms::Start::Opened:
        // A document opened by the desktop: nothing to wait for.
        return stage == Stage::After ? (EndRun(slot, TRunResult::Done, 0), true)
                                     : Start(slot, stage == Stage::Before ? Stage::Engine : Stage::After);
    case TRunPrograms::Start::Running:
        break;
    }
    slot.Process = process;
    // The pointer stays valid because slots_ is never resized after construction.
    Slot* s = &slot;
    connect(process, &QProcess::finished, this,
            [this, s](int exitCode, QProcess::ExitStatus status) { StageEnded(*s, exitCode, status); });
    return true;
}

void TParallelRuns::StageEnded(Slot& slot, int exitCode, QProcess::ExitStatus status) {
    QProcess* process = slot.Process;
    slot.Process = nullptr;
    if (process)
        process->deleteLater();
    // A run that ends while stopping counts as NotRun, even when its engine exited with 0.
    if (stopping_ || startFailed_) {
        results_[slot.Run].Outcome = TRunResult::NotRun;
        Fill();
        return;
    }
    switch (slot.At) {
    case Stage::Before:
        // The commands' exit codes are not examined, as for Calculate.
        if (!Start(slot, Stage::Engine)) {
            startFailed_ = true;
            EndAll();
        }
        break;
    case Stage::Engine:
        if (status == QProcess::CrashExit || exitCode != 0) {
            EndRun(slot, TRunResult::Failed, status == QProcess::CrashExit ? -1 : exitCode);
            break;
        }
        // Recorded when the engine succeeds, before the after command runs.
        lastDoneDeck_ = plan_.Runs[slot.Run].Deck;
        if (!Start(slot, Stage::After)) {
            startFailed_ = true;
            EndAll();
        }
        break;
    case Stage::After:
        EndRun(slot, TRunResult::Done, 0);
        break;
    }
    Fill();
}

void TParallelRuns::EndRun(Slot& slot, TRunResult::State outcome, int exitCode) {
    results_[slot.Run].Outcome = outcome;
    results_[slot.Run].ExitCode = exitCode;
    if (outcome == TRunResult::Done)
        ++done_;
    else if (outcome == TRunResult::Failed)
        ++failed_;
}

void TParallelRuns::EndAll() {
    // The pointers are gathered first because the finished handlers clear slot.Process while End
    // waits.
    QList<QPointer<QProcess>> running;
    for (Slot& slot : slots_)
        if (slot.Process)
            running << slot.Process;
    programs_.End(running);
    // Their finished signals have marked the runs as not run and freed the slots.
}

} // namespace bramoli
