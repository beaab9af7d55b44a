/*
 * Manages one table run from writing its run decks to recording how the runs ended. WriteRunDecks
 * writes the decks and removes old temporaries. Run builds a TParallelRunPlan, writes the run
 * record and blocks in TParallelRuns::Exec. Finish turns the results into the record and removes
 * the decks unless a start or a run failed. finished_ makes Finish act once per set of decks, and
 * the destructor calls Finish.
 */
#include "tablerunservice.h"

#include "paths.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace bramoli {

namespace {

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

TTableRunService::TTableRunService(TRunPrograms& programs, QObject* parent)
    : QObject(parent), programs_(programs) {}

TTableRunService::~TTableRunService() {
    Finish();
}

std::string TTableRunService::TableFileOf(const TTable& table) {
    return table.FileName.empty() ? TableFileNameForDeck(table.DeckName.Text) : table.FileName;
}

std::string TTableRunService::RecordFileOf(const TTable& table) {
    return RunRecordFileName(TableFileOf(table));
}

TRunDeckResult TTableRunService::WriteRunDecks(TTable& table) {
    // Finish settles the previous decks and record before they are replaced.
    Finish();
    runDecks_.clear();
    const TRunDeckResult decks = WriteTableDeck(table);
    table_ = table;
    recordFile_ = RecordFileOf(table_);
    if (!decks.Ok()) {
        // The run decks written before the error stay; DiscardRunDecks removes them.
        runDecks_ = decks.Written;
        return decks;
    }
    runDecks_ = decks.Written;
    runs_.reset();
    startFailed_ = false;
    finished_ = false;
    // An engine ended while it wrote leaves its temporary file; these runs write the same files again.
    for (const std::string& deck : runDecks_)
        RemoveRunTemporaries(RunFilesOf(deck));
    return decks;
}

std::vector<std::string> TTableRunService::SharedFiles() const {
    return FilesSharedByRuns(runDecks_);
}

bool TTableRunService::Run(const TTableRunRequest& request) {
    plan_ = {};
    plan_.EngineExe = request.EngineExe;
    plan_.Before = request.Before;
    plan_.After = request.After;
    plan_.Slots = std::max(1, request.Slots);
    // Run numbers are deck positions plus one; for example, four decks with OnlyRuns {2,4} plan
    // runs 2 and 4 from the decks at index 1 and 3.
    for (std::size_t r = 0; r < runDecks_.size(); ++r) {
        const int number = static_cast<int>(r) + 1;
        if (request.OnlyRuns.empty() ||
            std::find(request.OnlyRuns.begin(), request.OnlyRuns.end(), number) != request.OnlyRuns.end())
            plan_.Runs.push_back({number, FromPath(runDecks_[r])});
    }

    // The record says which runs this table run plans, on which values, and since when their files
    // count; runs that run again lose what they had before they end.
    TTableRunRecord previous;
    bool found = false;
    std::string ignored;
    // The previous record is carried over only for a partial rerun whose record file was read and
    // found.
    const bool kept =
        !request.OnlyRuns.empty() && ReadRunRecord(recordFile_, previous, found, ignored) && found;
    std::vector<int> planned;
    for (const TParallelRunPlan::Run& run : plan_.Runs)
        planned.push_back(run.Number);
    record_ = PlanRunRecord(table_, request.OnlyRuns.empty() ? std::vector<int>{} : planned,
                            kept ? &previous : nullptr);
    // Each planned run's Start is the write time of its deck as a raw clock count; a deck whose
    // time cannot be read keeps what PlanRunRecord gave.
    for (const TParallelRunPlan::Run& run : plan_.Runs) {
        std::error_code ec;
        const auto written =
            std::filesystem::last_write_time(runDecks_[static_cast<std::size_t>(run.Number) - 1], ec);
        if (TRecordedRun* r = record_.Find(run.Number); r && !ec)
            r->Start = written.time_since_epoch().count();
    }
    WriteRecord();

    stopped_ = false;
    runs_ = std::make_unique<TParallelRuns>(plan_, programs_);
    connect(runs_.get(), &TParallelRuns::Changed, this, &TTableRunService::Changed);
    const bool started = runs_->Exec();
    startFailed_ = !started;
    // Read after Exec, so a stop request that ended the runs is remembered.
    stopped_ = programs_.StopRequested();
    return started;
}

int TTableRunService::Done() const {
    return runs_ ? runs_->Done() : 0;
}

int TTableRunService::Running() const {
    return runs_ ? runs_->Running() : 0;
}

int TTableRunService::FailedCount() const {
    return runs_ ? runs_->Failed() : 0;
}

int TTableRunService::CurrentRun() const {
    if (!runs_)
        return 0;
    // The first run in plan order that is still running; 0 when none is.
    for (std::size_t i = 0; i < plan_.Runs.size(); ++i)
        if (runs_->Results()[i].Outcome == TRunResult::Running)
            return plan_.Runs[i].Number;
    return 0;
}

qint64 TTableRunService::EstimatedMsLeft() const {
    return runs_ ? runs_->EstimatedMsLeft() : -1;
}

std::map<int, int> TTableRunService::FailedRuns() const {
    std::map<int, int> failed;
    if (!runs_)
        return failed;
    for (std::size_t i = 0; i < plan_.Runs.size(); ++i)
        if (runs_->Results()[i].Outcome == TRunResult::Failed)
            failed[plan_.Runs[i].Number] = runs_->Results()[i].ExitCode;
    return failed;
}

QString TTableRunService::LastDoneDeck() const {
    return runs_ ? runs_->LastDoneDeck() : QString();
}

void TTableRunService::Finish() {
    if (finished_)
        return;
    finished_ = true;
    if (!runs_) {
        // Nothing ran: the run decks are of no use.
        RemoveRunDecks();
        return;
    }
    for (std::size_t i = 0; runs_ && i < plan_.Runs.size(); ++i) {
        const TRunResult& result = runs_->Results()[i];
        TRecordedRun* r = record_.Find(plan_.Runs[i].Number);
        if (!r)
            continue;
        switch (result.Outcome) {
        case TRunResult::Done:
            r->At = TRecordedRun::Done;
            break;
        case TRunResult::Failed:
            r->At = TRecordedRun::Failed;
            r->ExitCode = result.ExitCode;
            break;
        case TRunResult::Running:
        case TRunResult::NotRun:
            // Started tells a run cut short (Stopped) from one never begun (Planned).
            r->At = result.Started ? TRecordedRun::Stopped : TRecordedRun::Planned;
            // An engine ended on its way leaves the temporaries of the files it was writing.
            if (result.Started)
                RemoveRunTemporaries(
                    RunFilesOf(runDecks_[static_cast<std::size_t>(plan_.Runs[i].Number) - 1]));
            break;
        }
    }
    WriteRecord();
    // Decks stay on disk when a start failed or any run failed; otherwise they are removed.
    keptRunDecks_ = startFailed_ || FailedCount() > 0;
    if (!keptRunDecks_)
        RemoveRunDecks();
}

void TTableRunService::DiscardRunDecks() {
    RemoveRunDecks();
    runDecks_.clear();
    finished_ = true;
}

void TTableRunService::RemoveRunDecks() {
    for (const std::string& name : runDecks_) {
        std::error_code ignored;
        std::filesystem::remove(name, ignored);
    }
}

void TTableRunService::WriteRecord() {
    std::string error;
    // recordError_ keeps the last failure; a later successful write does not clear it.
    if (!WriteRunRecord(recordFile_, record_, error))
        recordError_ = error;
}

} // namespace bramoli
