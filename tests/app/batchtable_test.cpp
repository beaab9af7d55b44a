// bramoli-batch table: the runs of a table file from a shell, several at a time, on the demo and with
// the test engine (failures, a shared PRINT file, stopping with Ctrl+C, errors in the input).
#include "batchexit.h"
#include "batchfixture.h"
#include "batchtable.h"
#include "processes.h"
#include "runrecord.h"
#include "slurmnode.h"
#include "tablefile.h"
#include "tablemodel.h"
#include "tableresults.h"
#include "testfiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>

#include <unistd.h>

using namespace bramoli;
using bramoli::test::BatchTest;
using bramoli::test::Outcome;
using bramoli::test::SlurmMissing;
using testsupport::Put;
using testsupport::Slurp;

namespace {

class BatchTable : public BatchTest {
protected:
    /// Writes a table file for the deck with one variable and the runs' values.
    void WriteTable(const char* tableName, const char* deckName, const char* variable,
                    const std::vector<long double>& values) {
        TTable t = NewTable(W(deckName), {variable}, static_cast<int>(values.size()));
        for (std::size_t r = 0; r < values.size(); ++r)
            t.Variables[0].Values[r + 1] = values[r];
        t.Variables[0].FormatStyle = TableFormatFixed;
        t.Variables[0].Digits = 2;
        const TableFileStatus status = WriteTableFile(W(tableName), t);
        ASSERT_TRUE(status.Ok()) << status.Message;
    }
    /// Chooses the results "FSOL last" (a PRINT value) and "QAUX max" (a column of the PRINT file).
    void WriteQuantities(const char* tableName) {
        TResultQuantity fsol;
        fsol.Source = TResultQuantity::Print;
        fsol.Caption = "FSOL last";
        fsol.Name = "FSOL";
        TResultQuantity qaux;
        qaux.Caption = "QAUX max";
        qaux.File = "***.OUT";
        qaux.Name = "QAUX";
        qaux.Reduction = TResultReduction::Maximum;
        std::string error;
        ASSERT_TRUE(WriteResultsSideFile(ResultsSideFileName(W(tableName)), {fsol, qaux}, error)) << error;
    }
    /// The results file has a value of FSOL for every run, growing from run to run (ACOLL grows).
    static void ExpectFsolIncreases(const std::string& csvText) {
        TResultsCsv csv;
        std::string error;
        ASSERT_TRUE(DecodeResultsCsv(csvText, "results", csv, error)) << error;
        ASSERT_EQ(csv.Rows.size(), 3u) << csvText;
        for (std::size_t r = 1; r < csv.Rows.size(); ++r)
            EXPECT_LT(*csv.Rows[r - 1][2], *csv.Rows[r][2]) << csvText;
    }
    QStringList RunDecks() const { return QDir(work).entryList({"*.TMP"}, QDir::Files, QDir::Name); }
    QStringList EngineLines(const char* prefix) const {
        QStringList lines = QString::fromStdString(Slurp(ToStd(prog + "/runs.txt"))).split('\n');
        return lines.filter(QRegularExpression(QStringLiteral("^") + prefix));
    }
    /// The engines of this test that still run, of the count that started.
    int RunningEngines(int& started) const {
        const QStringList pids =
            QString::fromStdString(Slurp(ToStd(prog + "/pids.txt"))).split('\n', Qt::SkipEmptyParts);
        started = static_cast<int>(pids.size());
        int running = 0;
        for (const QString& pid : pids)
            running += bramoli::test::ProcessRunning(pid.toLongLong()) ? 1 : 0;
        return running;
    }
};

// The demo table runs two at a time from another folder, and every run's output is the same as when
// the runs go one at a time.
TEST_F(BatchTable, demoTable_severalAtATimeGivesTheSameOutputAsOneAtATime) {
    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    WriteTable("SOLAR.TBL", "SOLAR.DCK", "ACOLL", {2, 4, 8, 16});
    const Outcome one = Batch({"table", work + "/SOLAR.TBL", "--jobs", "1"}, dir.path());
    ASSERT_EQ(one.Code, 0) << one.Err;
    // The demo's result quantities (SOLAR.RES beside the table) are collected too.
    EXPECT_EQ(one.Out, "4 runs done\nResults: " + W("SOLAR.results.csv") + "\n");
    std::vector<std::string> outputs;
    for (int r = 1; r <= 4; ++r)
        outputs.push_back(Slurp(W(("SOLAR" + std::to_string(r) + ".OUT").c_str())));
    EXPECT_NE(outputs[0], outputs[3]);
    for (int r = 1; r <= 4; ++r)
        QFile::remove(work + "/SOLAR" + QString::number(r) + ".OUT");

    const Outcome two = Batch({"table", "SOLAR.TBL", "--jobs=2"});
    ASSERT_EQ(two.Code, 0) << two.Err;
    EXPECT_TRUE(two.Err.empty()) << two.Err;
    for (int r = 1; r <= 4; ++r) {
        const std::string name = "SOLAR" + std::to_string(r);
        EXPECT_EQ(Slurp(W((name + ".OUT").c_str())), outputs[static_cast<std::size_t>(r - 1)]) << name;
        EXPECT_TRUE(QFile::exists(work + "/" + QString::fromStdString(name) + ".LST")) << name;
    }
    EXPECT_EQ(RunDecks(), QStringList{});
}

// A failing run is named with its engine's code, the others go on, the exit code is 3 and the run decks
// stay. A before command of a form deck runs around each run.
TEST_F(BatchTable, aFailedRunIsNamedAndTheRunDecksStay) {
    InstallEngine(BRAMOLI_TESTENGINE, prog);
    Put(W("mark.sh"), "#!/bin/sh\necho \"$1\" >> marks.txt\n");
    QFile::setPermissions(work + "/mark.sh", QFile::permissions(work + "/mark.sh") | QFileDevice::ExeOwner);
    Put(W("FAILS.QVD"), "*QUIVAR\r\n*|<BEFORE> ./mark.sh before\r\nCONSTANTS 1\r\nFAIL=0\r\nEND\r\n");
    WriteTable("FAILS.TBL", "FAILS.QVD", "FAIL", {0, 7, 0});
    const Outcome o = Batch({"table", "FAILS.TBL", "--jobs", "2"});
    EXPECT_EQ(o.Code, BatchRunsFailed) << o.Err;
    EXPECT_NE(o.Err.find("Run 2 failed: the engine ended with code 7\n"), std::string::npos) << o.Err;
    EXPECT_NE(o.Err.find("1 of 3 runs failed"), std::string::npos) << o.Err;
    EXPECT_EQ(EngineLines("end ").size(), 3);
    EXPECT_EQ(Slurp(W("marks.txt")), "before\nbefore\nbefore\n");
    EXPECT_EQ(RunDecks(), (QStringList{"FAILS1.TMP", "FAILS2.TMP", "FAILS3.TMP"}));
}

// A PRINT file that every run would write makes the runs go one at a time, with a word why.
TEST_F(BatchTable, aSharedPrintFileRunsThemOneAtATime) {
    InstallEngine(BRAMOLI_TESTENGINE, prog);
    Put(W("SHARE.DCK"),
        "CONSTANTS 1\r\nA=1\r\nASSIGN OTHER.OUT 6\r\nPRINT 6 A\r\nSLEEP=100\r\nTIMES\r\nEND\r\n");
    WriteTable("SHARE.TBL", "SHARE.DCK", "A", {1, 2, 3});
    const Outcome o = Batch({"table", "SHARE.TBL", "--jobs", "3"});
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_NE(o.Err.find("Every run of this table writes OTHER.OUT, so the runs go one at a time"),
              std::string::npos)
        << o.Err;
    std::vector<std::pair<long long, long long>> spans;
    for (const QString& line : EngineLines("times ")) {
        const QStringList parts = line.split(' ');
        spans.emplace_back(parts[2].toLongLong(), parts[3].toLongLong());
    }
    ASSERT_EQ(spans.size(), 3u);
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first);
}

// Ctrl+C ends the running engines at once and starts no more; the run decks go.
TEST_F(BatchTable, interruptEndsTheRunningEngines) {
    InstallEngine(BRAMOLI_TESTENGINE, prog);
    Put(W("SLOW.DCK"), "CONSTANTS 1\r\nA=1\r\nSLEEP=20000\r\nEND\r\n");
    WriteTable("SLOW.TBL", "SLOW.DCK", "A", {1, 2, 3, 4});
    QProcess p;
    p.setWorkingDirectory(work);
    p.start(prog + "/bramoli-batch", {"table", "SLOW.TBL", "--jobs", "2"});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return EngineLines("start").size() >= 2; }, 60000));
    ASSERT_EQ(EngineLines("start").size(), 2);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    int started = 0;
    EXPECT_EQ(RunningEngines(started), 0);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(p.exitCode(), BatchRunsFailed);
    EXPECT_NE(p.readAllStandardError().indexOf("Stopped: 0 of 4 runs done"), -1);
    EXPECT_EQ(EngineLines("start").size(), 2);
    EXPECT_EQ(EngineLines("end ").size(), 0);
    EXPECT_EQ(RunDecks(), QStringList{});
}

// Ctrl+C in a terminal goes to the whole foreground process group: bramoli-batch started in a group of
// its own, as a shell starts it, gets SIGINT with its engines. The engines are not in that group, so
// the batch itself stops them: "Stopped", its exit code, and no run decks or temporaries of the engines
// that were writing (those of earlier ended runs go at the next table run).
TEST_F(BatchTable, ctrlCInATerminalStopsTheRunsAndCleansUp) {
    InstallEngine(BRAMOLI_TESTENGINE, prog);
    Put(W("SLOW.DCK"), "CONSTANTS 1\r\nA=1\r\nPARTIAL\r\nSLEEP=20000\r\nEND\r\n");
    WriteTable("SLOW.TBL", "SLOW.DCK", "A", {1, 2, 3, 4});
    // Left by an engine ended in an earlier table run, and a file that is no run's.
    Put(W("SLOW4.LST.tmp-Old123"), "old");
    Put(W("OTHER.LST.tmp-Old123"), "not ours");
    QProcess p;
    p.setWorkingDirectory(work);
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(prog + "/bramoli-batch", {"table", "SLOW.TBL", "--jobs", "2"});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return EngineLines("start").size() >= 2; }, 60000));
    ASSERT_EQ(EngineLines("start").size(), 2);
    EXPECT_FALSE(QFile::exists(work + "/SLOW4.LST.tmp-Old123"));
    EXPECT_TRUE(QFile::exists(work + "/SLOW1.LST.tmp-Pq7Rs2"));
    ::kill(-static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    int started = 0;
    EXPECT_EQ(RunningEngines(started), 0);
    EXPECT_EQ(started, 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), BatchRunsFailed) << err.toStdString();
    EXPECT_TRUE(err.contains("Stopped: 0 of 4 runs done")) << err.toStdString();
    EXPECT_FALSE(err.contains("failed")) << err.toStdString();
    EXPECT_EQ(EngineLines("end ").size(), 0);
    EXPECT_EQ(RunDecks(), QStringList{});
    EXPECT_EQ(QDir(work).entryList({"*.tmp-*"}, QDir::Files), QStringList{"OTHER.LST.tmp-Old123"});
}

// A deck in a deep folder: the run deck names do not fit the table file's 96 characters, and the
// table runs all the same.
TEST_F(BatchTable, aRunDeckNameOver96CharactersRuns) {
    InstallEngine(BRAMOLI_TESTENGINE, prog);
    const QString deep = work + "/" + QString(std::max(1, 96 - int(work.size()) - 10), 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    Put(ToStd(deep + "/DEEP.DCK"), "CONSTANTS 1\r\nA=1\r\nEND\r\n");
    TTable t = NewTable(ToStd(deep + "/DEEP.DCK"), {"A"}, 2);
    t.Variables[0].Values[1] = 1;
    t.Variables[0].Values[2] = 2;
    ASSERT_GT(ToStd(deep + "/DEEP2.TMP").size(), 96u);
    ASSERT_TRUE(WriteTableFile(W("DEEP.TBL"), t).Ok());
    const Outcome o = Batch({"table", "DEEP.TBL"});
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Out, "2 runs done\n");
    EXPECT_EQ(EngineLines("end ").size(), 2);
    EXPECT_TRUE(QFile::exists(deep + "/DEEP2.LST"));
}

// Errors in the input name what is wrong and run nothing.
TEST_F(BatchTable, inputErrorsNameTheProblem) {
    WriteTable("SOLAR.TBL", "SOLAR.DCK", "ACOLL", {2, 4});
    const Outcome noEngine = Batch({"table", "SOLAR.TBL"});
    EXPECT_EQ(noEngine.Code, BatchInputError);
    EXPECT_NE(noEngine.Err.find("ZEPHOR.exe was not found"), std::string::npos) << noEngine.Err;

    InstallEngine(BRAMOLI_TESTENGINE, prog);
    struct Case {
        const char* table;
        const char* message;
    };
    Put(W("DAMAGED.TBL"), "not a table");
    WriteTable("GONE.TBL", "GONE.DCK", "A", {1});
    WriteTable("UNSET.TBL", "SOLAR.DCK", "ACOLL", {2, 1e20L});
    // A damaged result choice is found before the runs, not after hours of them.
    WriteTable("BADRES.TBL", "SOLAR.DCK", "ACOLL", {2});
    Put(W("BADRES.RES"), "RESULTS 2\r\n");
    for (const Case& c :
         {Case{"NONE.TBL", "NONE.TBL: no such table file"}, Case{"DAMAGED.TBL", "DAMAGED.TBL"},
          Case{"GONE.TBL", "GONE.DCK which is used by this table was not found."},
          Case{"UNSET.TBL", "Parameter in the col #1, run #2 isn't defined"},
          Case{"BADRES.TBL", "BADRES.RES is damaged in line 1"}}) {
        const Outcome o = Batch({"table", c.table});
        EXPECT_EQ(o.Code, BatchInputError) << c.table;
        EXPECT_NE(o.Err.find(c.message), std::string::npos) << c.table << ": " << o.Err;
    }
    EXPECT_TRUE(EngineLines("start").isEmpty());
    EXPECT_EQ(RunDecks(), QStringList{});
    // A settings file with a bad value is named.
    Put(ToStd(prog + "/BRAMOLI.RUN"), "ParallelRuns=0\n");
    const Outcome settings = Batch({"table", "SOLAR.TBL"});
    EXPECT_EQ(settings.Code, BatchInputError);
    EXPECT_NE(settings.Err.find("BRAMOLI.RUN"), std::string::npos) << settings.Err;
}

// Without sbatch the job is written and its commands named; GNU parallel runs it here, and --collect
// brings the runs' files beside the deck: the same as the runs on this machine give.
TEST_F(BatchTable, clusterJobRunByGnuParallelIsCollectedLikeLocalRuns) {
    if (QStandardPaths::findExecutable("parallel").isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed";
    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    WriteTable("SOLAR.TBL", "SOLAR.DCK", "ACOLL", {2, 4, 8});
    WriteQuantities("SOLAR.TBL");
    const Outcome here = Batch({"table", "SOLAR.TBL", "--jobs", "2"});
    ASSERT_EQ(here.Code, 0) << here.Err;
    EXPECT_EQ(here.Out, "3 runs done\nResults: " + W("SOLAR.results.csv") + "\n");
    const std::string localResults = Slurp(W("SOLAR.results.csv"));
    ExpectFsolIncreases(localResults);
    QFile::remove(work + "/SOLAR.results.csv");
    std::vector<std::string> local;
    for (int r = 1; r <= 3; ++r) {
        const QString name = work + "/SOLAR" + QString::number(r) + ".OUT";
        local.push_back(Slurp(ToStd(name)));
        QFile::remove(name);
    }

    Path = dir.filePath("no-scheduler");
    const QString job = dir.filePath("job 'dir'");
    const Outcome written = Batch({"table", "SOLAR.TBL", "--cluster", job, "--jobs", "2"});
    ASSERT_EQ(written.Code, 0) << written.Err;
    EXPECT_NE(written.Out.find("The job of 3 runs was written to " + ToStd(job)), std::string::npos)
        << written.Out;
    EXPECT_NE(written.Out.find("&& sbatch slurm-job.sh"), std::string::npos) << written.Out;
    // Not started yet: --collect says so, names the commands and leaves the results file alone.
    Put(W("SOLAR.results.csv"), "kept");
    const Outcome early = Batch({"table", "SOLAR.TBL", "--collect", job});
    EXPECT_EQ(early.Code, BatchJobNotFinished);
    EXPECT_NE(early.Err.find(" has not started: no task has run.\nStart it on Slurm with:"),
              std::string::npos)
        << early.Err;
    EXPECT_EQ(Slurp(W("SOLAR.results.csv")), "kept");
    QFile::remove(work + "/SOLAR.results.csv");
    QProcess parallel;
    parallel.start("bash", {job + "/parallel-job.sh"});
    ASSERT_TRUE(parallel.waitForFinished(60000));
    ASSERT_EQ(parallel.exitCode(), 0) << parallel.readAllStandardError().toStdString();

    const Outcome collected = Batch({"table", "SOLAR.TBL", "--collect", job});
    ASSERT_EQ(collected.Code, 0) << collected.Err;
    EXPECT_EQ(collected.Out,
              "The job in " + ToStd(job) +
                  " collected: 3 done, 0 failed, 0 not run\nResults: " + W("SOLAR.results.csv") + "\n");
    EXPECT_EQ(Slurp(W("SOLAR.results.csv")), localResults);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(Slurp(W(("SOLAR" + std::to_string(r) + ".OUT").c_str())),
                  local[static_cast<std::size_t>(r - 1)])
            << r;
}

// Slurm's commands as doubles: the job id printed, a job that goes on is not collected, and a finished
// job with a failed task and one that never ran gives 3. Usage errors of the options give 2.
TEST_F(BatchTable, clusterJobFollowsTheSchedulersCommands) {
    InstallEngine(BRAMOLI_TESTENGINE, prog);
    Put(W("PLANT.DCK"), "CONSTANTS 1\r\nA=1\r\nEND\r\n");
    WriteTable("PLANT.TBL", "PLANT.DCK", "A", {1, 2, 3});
    const QString bin = dir.filePath("bin"), job = dir.filePath("job");
    QDir().mkpath(bin);
    const auto tool = [&](const char* name, const QByteArray& body) {
        const QString path = bin + "/" + QLatin1String(name);
        Put(ToStd(path), "#!/bin/sh\n" + body.toStdString());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    Path = bin;
    tool("sbatch", "echo '4242;single'\n");
    const Outcome submitted = Batch({"table", "PLANT.TBL", "--cluster", job});
    ASSERT_EQ(submitted.Code, 0) << submitted.Err;
    EXPECT_EQ(submitted.Out, "Submitted job 4242 (3 runs) from " + ToStd(job) + "\n");

    tool("squeue", "echo '4242_1|RUNNING'\necho '4242_2|PENDING'\necho '4242_3|PENDING'\n");
    const Outcome going = Batch({"table", "PLANT.TBL", "--collect", job});
    EXPECT_EQ(going.Code, BatchJobNotFinished);
    EXPECT_EQ(going.Err, "Job 4242 has not finished: 2 pending, 1 running, 0 done of 3 runs.\n");

    tool("squeue", "echo 'slurm_load_jobs error: Invalid job id specified' >&2\nexit 1\n");
    tool("sacct", "echo '4242_2|CANCELLED by 0'\n");
    Put(ToStd(job + "/run-1.exit"), "0\n");
    Put(ToStd(job + "/run-2.exit"), "7\n");
    // A record of an earlier run here speaks of the files the job's now replace: collecting removes it,
    // so that no later collecting takes the job's files for that run's.
    TTable plant;
    ASSERT_TRUE(ReadTableFile(W("PLANT.TBL"), plant).Ok());
    TTableRunRecord earlier = PlanRunRecord(plant, {});
    for (TRecordedRun& run : earlier.Runs)
        run.At = TRecordedRun::Done;
    std::string error;
    ASSERT_TRUE(WriteRunRecord(W("PLANT.RUNS"), earlier, error)) << error;
    const Outcome finished = Batch({"table", "PLANT.TBL", "--collect", job});
    EXPECT_EQ(finished.Code, BatchRunsFailed);
    EXPECT_EQ(finished.Err, "Run 2 failed: the engine ended with code 7\nRun 3 did not run (CANCELLED)\n");
    EXPECT_EQ(finished.Out, "Job 4242 collected: 1 done, 1 failed, 1 not run\n");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(W("PLANT.RUNS"))));

    WriteTable("SOLAR.TBL", "SOLAR.DCK", "ACOLL", {2});
    const Outcome otherDeck = Batch({"table", "SOLAR.TBL", "--collect", job});
    EXPECT_EQ(otherDeck.Code, BatchInputError);
    EXPECT_NE(otherDeck.Err.find("runs the deck " + W("PLANT.DCK") + ", not the table's deck"),
              std::string::npos)
        << otherDeck.Err;
    for (const QStringList& args : {QStringList{"table", "PLANT.TBL", "--cluster"},
                                    QStringList{"table", "PLANT.TBL", "--cluster", job, "--collect", job},
                                    QStringList{"table", "PLANT.TBL", "--collect", job, "--jobs", "2"}})
        EXPECT_EQ(Batch(args).Code, BatchUsageError) << args.join(' ').toStdString();
}

// On a one-node Slurm: the job is submitted, --collect says it goes on until it has finished, and then
// gives the results file of the runs here.
TEST_F(BatchTable, slurmRunsTheDemoTableAsThisMachineDoes) {
    if (const QString missing = SlurmMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString slurmDir = dir.filePath("slurm");
    const QString script = QStringLiteral(BRAMOLI_SOURCE_DIR "/scripts/slurm-single-node.sh");
    const auto runScript = [&](const char* verb) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("bash", {script, verb, slurmDir});
        p.waitForFinished(120000);
        return std::make_pair(p.exitCode(), p.readAll().toStdString());
    };
    const auto started = runScript("start");
    ASSERT_EQ(started.first, 0) << started.second;
    struct Stop {
        std::function<void()> Do;
        ~Stop() { Do(); }
    } stop{[&] { runScript("stop"); }};
    qputenv("SLURM_CONF", (slurmDir + "/slurm.conf").toLocal8Bit());

    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    WriteTable("SOLAR.TBL", "SOLAR.DCK", "ACOLL", {2, 4, 8});
    WriteQuantities("SOLAR.TBL");
    ASSERT_EQ(Batch({"table", "SOLAR.TBL"}).Code, 0);
    const std::string localResults = Slurp(W("SOLAR.results.csv"));
    ExpectFsolIncreases(localResults);
    QFile::remove(work + "/SOLAR.results.csv");

    const QString job = dir.filePath("shared/job");
    const Outcome submitted = Batch({"table", "SOLAR.TBL", "--cluster", job, "--jobs", "2"});
    ASSERT_EQ(submitted.Code, 0) << submitted.Err;
    EXPECT_EQ(submitted.Out.rfind("Submitted job ", 0), 0u) << submitted.Out;
    Outcome collected;
    QElapsedTimer clock;
    clock.start();
    while ((collected = Batch({"table", "SOLAR.TBL", "--collect", job})).Code == BatchJobNotFinished &&
           clock.elapsed() < 120000)
        QThread::msleep(250);
    qunsetenv("SLURM_CONF");
    ASSERT_EQ(collected.Code, 0) << collected.Err;
    EXPECT_NE(collected.Out.find(" collected: 3 done, 0 failed, 0 not run\n"), std::string::npos)
        << collected.Out;
    EXPECT_EQ(Slurp(W("SOLAR.results.csv")), localResults);
}

} // namespace
