// Table runs several at a time: up to a number of engines run at once, each on its own run deck, with
// the deck window's before and after commands around each run. A run whose engine exits with another
// code than 0 (or crashes) has failed; the others go on.
#pragma once

#include "runprograms.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

#include <vector>

namespace bramoli {

/// What the runs are: the engine, the commands around each run and the run decks.
struct TParallelRunPlan {
    QString EngineExe;
    /// Run before and after each run when longer than 4 characters.
    QString Before, After;
    /// The runs in the order they start: run number and run deck.
    struct Run {
        int Number = 0;
        QString Deck;
    };
    std::vector<Run> Runs;
    /// Engines at once (at least 1).
    int Slots = 1;
};

/// How a run of the plan ended.
struct TRunResult {
    enum State { NotRun, Running, Done, Failed } Outcome = NotRun;
    /// The engine's exit code (Failed: -1 when it crashed).
    int ExitCode = 0;
    /// The run was started (a run stopped on the way is NotRun but started).
    bool Started = false;
};

class TParallelRuns : public QObject {
    Q_OBJECT
public:
    TParallelRuns(TParallelRunPlan plan, TRunPrograms& programs, QObject* parent = nullptr);
    ~TParallelRuns() override;

    /// Runs the plan while the event loop runs, until every run has ended or a stop is requested
    /// (then the running programs are ended and no further run starts). False when a program could not
    /// be started: that has been reported, the running programs are ended and no further run starts.
    bool Exec();

    /// The results, in the order of the plan's runs.
    const std::vector<TRunResult>& Results() const { return results_; }
    int Done() const { return done_; }
    int Failed() const { return failed_; }
    int Running() const;
    /// The run deck of the run that ended last without failing; empty when none did.
    QString LastDoneDeck() const { return lastDoneDeck_; }
    /// Milliseconds the remaining runs will take by the pace so far; -1 before the first run ended.
    qint64 EstimatedMsLeft() const;

signals:
    /// A run started or ended.
    void Changed();

private:
    enum class Stage { Before, Engine, After };
    struct Slot {
        QPointer<QProcess> Process;
        std::size_t Run = 0;
        Stage At = Stage::Before;
    };

    /// Starts runs in free slots while runs are left and nothing stopped them.
    void Fill();
    /// Starts the stage of the slot's run, or the next one when the stage has nothing to run. False
    /// when a program could not be started.
    bool Start(Slot& slot, Stage stage);
    void StageEnded(Slot& slot, int exitCode, QProcess::ExitStatus status);
    /// The slot's run has ended with the outcome; the slot is free.
    void EndRun(Slot& slot, TRunResult::State outcome, int exitCode);
    /// Ends every running program; their runs count as not run.
    void EndAll();
    bool Finished() const;

    TParallelRunPlan plan_;
    TRunPrograms& programs_;
    std::vector<TRunResult> results_;
    std::vector<Slot> slots_;
    std::size_t next_ = 0;
    int done_ = 0;
    int failed_ = 0;
    bool startFailed_ = false;
    bool stopping_ = false;
    bool starting_ = false;
    QString lastDoneDeck_;
    QElapsedTimer clock_;
    QEventLoop* loop_ = nullptr;
};

} // namespace bramoli
