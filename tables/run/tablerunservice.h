// Running a table: the steps both the main window's Run Table and bramoli-batch's table verb take. The
// run decks are written (and the temporaries that earlier runs of these decks left are removed), the
// runs are checked for a file they would all write, planned and run (several at a time or one after
// the other), and the record of the table run is kept beside the table so that collecting takes a
// result only from a run of this table run, on the values its row still holds. A stop ends the running
// engines; what stopped runs were writing is removed with the run decks. Qt Core only: the host gives
// the way programs start and the stop request (TRunPrograms).
#pragma once

#include "parallelruns.h"
#include "runprograms.h"
#include "runrecord.h"
#include "tabledeck.h"
#include "tablemodel.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bramoli {

/// What to run: the engine, the deck window's (or form document's) commands around each run, engines
/// at once, and the runs (empty: every run).
struct TTableRunRequest {
    QString EngineExe;
    QString Before, After;
    int Slots = 1;
    std::vector<int> OnlyRuns;
};

class TTableRunService : public QObject {
    Q_OBJECT
public:
    explicit TTableRunService(TRunPrograms& programs, QObject* parent = nullptr);
    ~TTableRunService() override;

    /// Writes the run decks of every run of the table (and stores their names in it) and removes the
    /// temporaries that ended runs of these decks left beside the files they write. The table's deck,
    /// values and file name are taken now: the table may change or close while the runs go on. On an
    /// error the run decks written before it stay (DiscardRunDecks removes them).
    TRunDeckResult WriteRunDecks(TTable& table);
    /// Removes the run decks written; nothing runs.
    void DiscardRunDecks();
    const std::vector<std::string>& RunDecks() const { return runDecks_; }

    /// The files every run would write (those the first two run decks name alike): runs at the same time
    /// would write over each other's results.
    std::vector<std::string> SharedFiles() const;

    /// Records the runs of the request as planned beside the table and runs them while the event loop
    /// runs, until they have ended or the host asks for a stop. False when a program could not be
    /// started (reported by the host). Changed is emitted as runs start and end.
    bool Run(const TTableRunRequest& request);

    /// After Run: the counts, the failed runs (run number -> exit code, -1 for a crash), whether a stop
    /// ended the runs, and the run deck of the run that ended last.
    int Total() const { return static_cast<int>(plan_.Runs.size()); }
    int Done() const;
    int Running() const;
    int FailedCount() const;
    /// The lowest run number that is running now; 0 when none is.
    int CurrentRun() const;
    qint64 EstimatedMsLeft() const;
    std::map<int, int> FailedRuns() const;
    bool Stopped() const { return stopped_; }
    bool StartFailed() const { return startFailed_; }
    QString LastDoneDeck() const;

    /// The end of a table run: the record gets how each run ended; the temporaries of stopped runs are
    /// removed; the run decks are removed unless a run failed or a program could not be started (they
    /// stay for a look at what the runs were given). Without a Run, the run decks are removed and the
    /// record is left as it was. Also called by the destructor when not called.
    void Finish();
    /// Whether Finish kept the run decks.
    bool KeptRunDecks() const { return keptRunDecks_; }

    /// The record of this table run, and the file it is kept in.
    const TTableRunRecord& Record() const { return record_; }
    const std::string& RecordFile() const { return recordFile_; }
    /// A message when the record could not be written (the results then stay empty).
    const std::string& RecordError() const { return recordError_; }

    /// The table's file, or the name it would be saved under: where its side files lie.
    static std::string TableFileOf(const TTable& table);
    /// The record file of the table (RunRecordFileName of TableFileOf).
    static std::string RecordFileOf(const TTable& table);

signals:
    void Changed();

private:
    void RemoveRunDecks();
    void WriteRecord();

    TRunPrograms& programs_;
    TTable table_; ///< the table as its run decks were written
    std::vector<std::string> runDecks_;
    TParallelRunPlan plan_;
    std::unique_ptr<TParallelRuns> runs_;
    TTableRunRecord record_;
    std::string recordFile_;
    std::string recordError_;
    bool stopped_ = false;
    bool startFailed_ = false;
    bool finished_ = true;
    bool keptRunDecks_ = false;
};

} // namespace bramoli
