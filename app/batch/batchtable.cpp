/*
 * Runs the runs of a table file from the command line, either here or as a cluster job.
 * RunTableBatch loads the table and its deck and checks the results side file. It then collects a
 * job, writes a job, or runs the table here, in that order of precedence. A local run writes run
 * decks through TTableRunService, lets the service run them with the allowed number of engines at
 * once, and collects results with WriteResults. SIGINT and SIGTERM only set a flag, and a 10 ms
 * timer turns that flag into StopRequest while the service runs.
 */
#include "batchtable.h"

#include "batchexit.h"
#include "batchinput.h"
#include "batchrun.h"
#include "clusterjob.h"
#include "clustertools.h"
#include "consoleplatform.h"
#include "formdocument.h"
#include "lib1.h"
#include "paths.h"
#include "qtconv.h"
#include "runprogram.h"
#include "runsettings.h"
#include "runtexts.h"
#include "shellrunprograms.h"
#include "tabledeck.h"
#include "tablefile.h"
#include "tableresults.h"
#include "tablerunservice.h"
#include "tools.h"
#include "workingdir.h"

#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <ostream>

namespace bramoli {

namespace {

// Written only by the signal handler and read by the polling timer; volatile sig_atomic_t is the
// type a handler may set.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int) {
    stopSignal = 1;
}

/// SIGINT and SIGTERM ask the runs to stop for the lifetime of the object; the handlers before it
/// come back afterwards.
class StopSignals {
public:
    StopSignals() {
        // The flag is cleared so that a signal from an earlier run does not stop this one; the
        // zero-initialised action has no flags and blocks no extra signals.
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

/// The engines at once: the option, else the installation's setting.
bool JobsFor(const TBatchTableOptions& options, const std::string& programDir, int& jobs,
             std::string& error) {
    // Only a positive option wins; zero or a negative value falls back to the run settings file in
    // the program directory, and a read error from it is passed on.
    if (options.Jobs > 0) {
        jobs = options.Jobs;
        return true;
    }
    TRunSettings settings;
    if (!ReadRunSettings(JoinPath(programDir, RunSettingsFileName), settings, error))
        return false;
    jobs = EffectiveParallelRuns(settings);
    return true;
}

/// The table file and its deck; false after reporting on err.
bool LoadTable(const std::string& tableArgument, TTable& table, std::ostream& err) {
    std::error_code ec;
    // Same path resolution as the run verb: unquoted, absolute, normalised and case-resolved,
    // while messages quote the argument as it was typed.
    const std::string tableFile =
        ResolveCase(std::filesystem::absolute(Unquote(tableArgument), ec).lexically_normal().string());
    if (const std::string problem = BatchInputProblem(tableFile, tableArgument, "table file");
        !problem.empty()) {
        err << problem << '\n';
        return false;
    }
    if (const TableFileStatus status = ReadTableFile(tableFile, table); !status.Ok()) {
        err << status.Message << '\n';
        return false;
    }
    // The deck is looked for where the table says, then beside the table under the table's name.
    const TTableDeck deck = FindTableDeck(tableFile, table.DeckName.Text, DeckScanFor(PrimaryUnits));
    // A deck without Constants counts as not found, and FindTableDeck's message is reported.
    if (!deck.Constants) {
        err << deck.Message << '\n';
        return false;
    }
    // The found path replaces the table's deck name, so the working directory, the form check and
    // the cluster job's deck comparison all use the resolved deck.
    table.DeckName.Text = deck.Deck;
    return true;
}

/// The engine and the engines at once; false after reporting on err.
bool EngineAndJobs(const TBatchTableOptions& options, const std::string& programDir, std::string& engine,
                   int& jobs, std::ostream& err) {
    std::string engineDir, error;
    if (!BatchEngineDir(programDir, engineDir, error)) {
        err << error << '\n';
        return false;
    }
    engine = EnginePath(engineDir);
    if (!FileExistsUnquoted(engine)) {
        err << "The engine " << EngineFileName << " was not found in " << engineDir << '\n';
        return false;
    }
    if (!JobsFor(options, programDir, jobs, error)) {
        err << error << '\n';
        return false;
    }
    return true;
}

/// The table's result quantities (when its side file names any) collected into the results file, which
/// out names; false after reporting on err.
bool WriteResults(const TTable& table, const std::map<int, int>& failed, const std::string& runDirectory,
                  std::ostream& out, std::ostream& err) {
    TCollectOptions options;
    // failed maps a run number to its exit code; runDirectory is empty for local runs and is the
    // cluster directory when a job is collected.
    options.Failed = failed;
    options.RunDirectory = runDirectory;
    TCollectedResults results;
    std::string error;
    if (!CollectAndWriteTableResults(table, options, results, error)) {
        err << error << '\n';
        return false;
    }
    // Nothing is printed when results.Runs is empty.
    if (!results.Runs.empty())
        out << "Results: " << ResultsCsvFileName(table.FileName) << '\n';
    return true;
}

/// The table's runs as a cluster job in the directory, submitted when sbatch is there.
int WriteJob(const TTable& table, const TBatchTableOptions& options, const std::string& programDir,
             std::ostream& out, std::ostream& err) {
    std::string engine;
    int jobs = 1;
    if (!EngineAndJobs(options, programDir, engine, jobs, err))
        return BatchInputError;
    std::error_code ec;
    TClusterJobRequest request;
    // The directory and the engine go into the job as absolute, normalised paths; MaxAtOnce
    // carries the engines-at-once count.
    request.Directory = std::filesystem::absolute(options.ClusterDir, ec).lexically_normal().string();
    request.EngineExe = std::filesystem::absolute(engine, ec).lexically_normal().string();
    request.MaxAtOnce = jobs;
    request.TableFile = table.FileName;
    request.MaxArraySize = ClusterMaxArraySize();
    const TClusterJobResult job = WriteClusterJob(table, request);
    if (!job.Ok()) {
        err << job.Message << (job.Reason.empty() ? "" : ": " + job.Reason) << '\n';
        return BatchInputError;
    }
    const QString dir = FromStd(request.Directory);
    const TSubmitted submitted = SubmitClusterJob(dir);
    // No scheduler means success, with the commands that start the job by hand; no job id means
    // the submission failed; a job id that comes with an error text prints the text but still
    // succeeds.
    if (submitted.NoScheduler) {
        out << "The job of " << table.RunCount << " runs was written to " << request.Directory << ".\n"
            << ToStd(ClusterStartCommands(dir)) << '\n';
        return BatchSuccess;
    }
    if (submitted.JobId.isEmpty()) {
        err << ToStd(submitted.Error) << '\n';
        return BatchInputError;
    }
    if (!submitted.Error.isEmpty())
        err << ToStd(submitted.Error) << '\n';
    out << ToStd(ClusterSubmittedText(submitted, table.RunCount, dir)) << '\n';
    return BatchSuccess;
}

/// Collects the cluster job in the directory when it has finished.
int CollectJob(const TTable& table, const TBatchTableOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    const QString dir =
        FromStd(std::filesystem::absolute(options.CollectDir, ec).lexically_normal().string());
    TClusterJobInfo info;
    std::vector<TClusterRun> runs;
    std::string error;
    if (!ReadClusterJob(dir, info, runs, error)) {
        err << "No job to collect in " << ToStd(dir) << ": " << error << '\n';
        return BatchInputError;
    }
    const std::string& deck = table.DeckName.Text;
    // The table's deck name is the path that LoadTable resolved, so a job written for another
    // deck, or for the same deck under another path, is refused.
    if (info.Deck != deck) {
        err << "The job in " << ToStd(dir) << " runs the deck " << info.Deck << ", not the table's deck "
            << deck << ".\n";
        return BatchInputError;
    }
    const std::vector<TClusterRunOutcome> outcomes = ReadClusterOutcomes(ToStd(dir), runs);
    TClusterQueueState queue;
    QString queueError;
    if (!ClusterQueueState(info, dir, outcomes, queue, queueError)) {
        err << ToStd(queueError) << '\n';
        return BatchInputError;
    }
    const std::string name = ToStd(ClusterJobName(info, dir));
    if (!queue.Finished()) {
        int done = 0;
        // done counts finished tasks, failed ones included.
        for (const TClusterRunOutcome& o : outcomes)
            done += o.Outcome == TClusterRunOutcome::Done || o.Outcome == TClusterRunOutcome::Failed;
        err << name << " has not finished: " << queue.Pending << " pending, " << queue.Running << " running, "
            << done << " done of " << runs.size() << " runs.\n";
        return BatchJobNotFinished;
    }
    // A queue with nothing pending or running may still have had no task run at all; that also
    // counts as not finished, and the start commands are printed.
    if (ClusterJobNotStarted(info, outcomes)) {
        err << name << " has not started: no task has run.\n" << ToStd(ClusterStartCommands(dir)) << '\n';
        return BatchJobNotFinished;
    }
    const std::map<int, std::string> accounted = ClusterAccountedStates(info, dir);
    const TClusterCollectResult collected =
        CollectClusterJob(ToStd(dir), runs, DirPart(deck), TTableRunService::TableFileOf(table));
    std::map<int, int> failedRuns;
    int failed = 0, notRun = 0;
    // collected.Outcomes is read by the same index as runs; each failure goes into failedRuns by
    // run number with its exit code, and any outcome other than Done counts as not run, with its
    // accounted scheduler state when there is one.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TClusterRunOutcome& o = collected.Outcomes[i];
        if (o.Outcome == TClusterRunOutcome::Failed) {
            ++failed;
            failedRuns[runs[i].Run] = o.ExitCode;
            err << ToStd(ClusterRunFailedText(runs[i], o, info)) << '\n';
        } else if (o.Outcome != TClusterRunOutcome::Done) {
            ++notRun;
            const auto state = accounted.find(runs[i].Task);
            err << "Run " << runs[i].Run << " did not run"
                << (state == accounted.end() ? std::string() : " (" + state->second + ")") << '\n';
        }
    }
    // Run failures are printed first; a collection error then overrides them and returns 1.
    if (!collected.Error.empty()) {
        err << collected.Error << '\n';
        return BatchInputError;
    }
    // Example: 10 runs with 2 failed and 1 not run print "7 done, 2 failed, 1 not run", and the
    // call returns BatchRunsFailed once the results are written.
    out << name << " collected: " << runs.size() - static_cast<std::size_t>(failed + notRun) << " done, "
        << failed << " failed, " << notRun << " not run\n";
    if (!WriteResults(table, failedRuns, ToStd(dir), out, err))
        return BatchInputError;
    return failed + notRun > 0 ? BatchRunsFailed : BatchSuccess;
}

} // namespace

int RunTableBatch(const std::string& tableArgument, const TBatchTableOptions& options,
                  const std::string& programDir, std::ostream& out, std::ostream& err, bool progress) {
    TTable table;
    if (!LoadTable(tableArgument, table, err))
        return BatchInputError;
    // The result choice is read again when the runs have ended; a damaged one is said before any run.
    std::vector<TResultQuantity> quantities;
    std::string resultsError;
    if (!ReadResultsSideFile(ResultsSideFileName(table.FileName), quantities, resultsError)) {
        err << resultsError << '\n';
        return BatchInputError;
    }
    // Collecting is chosen over writing a job when both directories are given, and it never looks
    // for the engine.
    if (!options.CollectDir.empty())
        return CollectJob(table, options, out, err);
    if (!options.ClusterDir.empty())
        return WriteJob(table, options, programDir, out, err);
    std::string engine;
    int jobs = 1;
    if (!EngineAndJobs(options, programDir, engine, jobs, err))
        return BatchInputError;

    // Relative names in the deck belong to its directory, as for the run verb.
    const std::string& deck = table.DeckName.Text;
    const TScopedWorkingDir inDeckDir(DirPart(deck));
    std::string before, after;
    // A form deck's before and after commands are read here and given to every run; a plain deck
    // leaves both empty.
    if (IsFormDocument(deck) && !PrepareForm(deck, before, after, err))
        return BatchInputError;

    TShellRunPrograms programs;
    TTableRunService service(programs);
    const TRunDeckResult decks = service.WriteRunDecks(table);
    if (!decks.Ok()) {
        // Nothing ran: the run decks written before the error are of no use.
        service.DiscardRunDecks();
        err << decks.Message << (decks.Reason.empty() ? "" : ": " + decks.Reason) << '\n';
        return BatchInputError;
    }
    // Each value that the run decks hold with fewer digits is noted, but the runs still go ahead.
    for (const std::string& line : ValuesCutByRunDecks(table))
        err << "Note: " << line << " (the run deck carries fewer digits)\n";
    // When every run writes the same file, the runs are forced to one at a time, for example jobs
    // 4 becomes 1, and the first such file is named.
    if (jobs > 1) {
        const std::vector<std::string> shared = service.SharedFiles();
        if (!shared.empty()) {
            err << "Every run of this table writes " << shared.front()
                << ", so the runs go one at a time. Name the file after the deck (***."
                << ToStd(QFileInfo(FromStd(shared.front())).suffix()) << ") to run several at a time.\n";
            jobs = 1;
        }
    }

    TTableRunRequest request;
    request.EngineExe = FromStd(engine);
    request.Before = FromStd(before);
    request.After = FromStd(after);
    request.Slots = jobs;

    // Messages about programs that cannot start go to err; nobody answers questions.
    const ScopedConsolePlatform console(err);
    const StopSignals onStop;
    // StopRequest is cleared before the run so that an earlier request does not stop it at once;
    // it is cleared again afterwards, once its value is kept in stopped.
    StopRequest() = false;
    // '\r' returns to the start of the line, and the ESC [K sequence erases the rest of a longer
    // earlier line, so the counts rewrite one line in place.
    const auto show = [&] {
        if (progress)
            err << '\r'
                << ToStd(RunCountsText(service.Done(), service.Running(), service.FailedCount(),
                                       service.Total()) +
                         QStringLiteral(". ") + RunTimeText(service.EstimatedMsLeft()))
                << "\x1b[K" << std::flush;
    };
    QObject::connect(&service, &TTableRunService::Changed, &service, show);
    QTimer watch;
    // The handler only sets stopSignal; this timer checks it every 10 ms and turns it into
    // StopRequest.
    QObject::connect(&watch, &QTimer::timeout, &service, [&] {
        if (stopSignal)
            StopRequest() = true;
    });
    watch.start(10);
    const bool started = service.Run(request);
    watch.stop();
    const bool stopped = StopRequest();
    StopRequest() = false;
    // Ends the progress line so that later messages start on a fresh line.
    if (progress)
        err << '\n';

    const std::map<int, int> failedRuns = service.FailedRuns();
    for (const auto& [run, code] : failedRuns)
        err << ToStd(RunFailedText(run, code)) << '\n';
    // The record says how each run ended; the run decks go unless a run failed or a program could not
    // start (they stay for a look at what the runs were given).
    service.Finish();
    if (!service.RecordError().empty())
        err << service.RecordError() << '\n';
    // Finish and the record error come before this check, so a table whose programs could not
    // start is still recorded.
    if (!started)
        return BatchInputError;
    const int total = service.Total();
    // "runs done" is printed only when nothing failed and nothing was stopped; once the runs have
    // started, results are written in every case, failed runs included.
    if (failedRuns.empty() && !stopped)
        out << total << " runs done\n";
    const bool resultsWritten = WriteResults(table, failedRuns, {}, out, err);
    // Failures come before a stop, and both come before a failed results write: BatchRunsFailed
    // for either, and BatchInputError only when everything ran but the results could not be
    // written.
    if (!failedRuns.empty()) {
        err << failedRuns.size() << " of " << total << " runs failed; the run decks are kept\n";
        return BatchRunsFailed;
    }
    if (stopped) {
        err << "Stopped: " << service.Done() << " of " << total << " runs done\n";
        return BatchRunsFailed;
    }
    return resultsWritten ? BatchSuccess : BatchInputError;
}

} // namespace bramoli
