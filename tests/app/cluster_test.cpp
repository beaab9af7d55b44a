// Cluster runs of a table through the Parametrics menu: Run on Cluster without sbatch writes the job and
// names the commands; the job runs for real with GNU parallel on this machine and with a one-node Slurm
// started by the project's script; Collect marks the failed runs and brings the runs' files beside the
// deck, where they equal those of the same table run here.
#include "appfixture.h"
#include "clusterjob.h"
#include "clusterrundlg.h"
#include "editform.h"
#include "runrecord.h"
#include "slurmnode.h"
#include "tableform.h"
#include "tableresults.h"
#include "testengine.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <unistd.h>

namespace bramoli::test {

namespace {

/// A deck with a constant A, a constant FAIL that the test engine exits with, and an output file.
const QByteArray PlantDeck = "CONSTANTS 2\r\n"
                             "A = 1\r\n"
                             "FAIL = 0\r\n"
                             "ASSIGN plant.out 6\r\n"
                             "END\r\n";

/// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

/// Answers the Run on Cluster dialog that opens next with the directory and the tasks at once.
void AnswerClusterDialog(const QString& directory, int atOnce) {
    QTimer::singleShot(0, [directory, atOnce] {
        auto* dialog = qobject_cast<TClusterRunDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->DirEdit->setText(directory);
        dialog->AtOnceEdit->setValue(atOnce);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
}

/// A double of a scheduler's command in bin: a bash script of the body.
void WriteTool(const QString& bin, const char* name, const QByteArray& body) {
    QDir().mkpath(bin);
    const QString path = bin + "/" + QLatin1String(name);
    WriteFile(path, "#!/bin/bash\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

/// Runs a program to its end (at most two minutes); its exit code, -1 when it did not end.
int RunToEnd(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

/// Whether the process runs (a zombie that waits to be reaped does not).
bool Alive(const QString& pid) {
    const QByteArray stat = ReadFile("/proc/" + pid + "/stat");
    const qsizetype close = stat.lastIndexOf(") ");
    return stat != "<missing>" && close >= 0 && stat.size() > close + 2 && stat[close + 2] != 'Z' &&
           stat[close + 2] != 'X';
}

} // namespace

class ClusterRun : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        MakeProgramDir(dir.filePath("BRAMOLI/EXE"));
        engineDir = dir.filePath("engine");
        InstallEngine(engineDir);
        deckDir = dir.filePath("decks");
        QDir().mkpath(deckDir);
        deck = deckDir + "/plant.dck";
        WriteFile(deck, PlantDeck);
        savedSettings = AppState().Settings;
    }
    void TearDown() override {
        AppFixture::TearDown();
        AppState().Settings = savedSettings;
    }
    /// The main window with a table of the deck: per run the values of the variables.
    TDORVANELFORM& OpenWithTable(const QString& deckName, const std::vector<std::string>& names,
                                 const std::vector<std::vector<long double>>& runs) {
        TDORVANELFORM& w = Open();
        AppState().Settings.EngineDir = ToStd(engineDir);
        OpenWithTableIn(w, deckName, names, runs);
        return w;
    }
    /// The table shown and made the active window in the main window.
    void OpenWithTableIn(TDORVANELFORM& w, const QString& deckName, const std::vector<std::string>& names,
                         const std::vector<std::vector<long double>>& runs) {
        TTable t = NewTable(ToStd(deckName), names, static_cast<int>(runs.size()));
        t.FileName = ToStd(QFileInfo(deckName).absolutePath() + "/plant.TBL");
        for (std::size_t r = 0; r < runs.size(); ++r)
            for (std::size_t k = 0; k < names.size(); ++k)
                t.Variables[k].Values[r + 1] = runs[r][k];
        for (TTableVariable& v : t.Variables) {
            v.FormatStyle = TableFormatFixed;
            v.Digits = 0;
        }
        w.ShowNewTable(std::move(t));
        Activate(Table());
    }
    TTableForm* Table() const { return qobject_cast<TTableForm*>(AppState().TableForm.data()); }
    QAction* Item(const char* name) const { return window->ActionNamed(QString::fromLatin1(name)); }
    QString LastMessage() const {
        const QStringList m = platform.Messages();
        return m.isEmpty() ? QString() : m.last();
    }

    QString engineDir, deckDir, deck;
    TSettingsRecord savedSettings;
};

// Without sbatch on the PATH, Run on Cluster writes the job into a directory whose name a shell would
// read and names the two ways to start it; GNU parallel then runs it for real on this machine, and
// Collect marks the failed run, brings the runs' files beside the deck and offers the last run's.
TEST_F(ClusterRun, parallelJobWrittenWithoutSbatchRunsAndIsCollected) {
    const QString parallel = QStandardPaths::findExecutable("parallel");
    if (parallel.isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps.sh installs it)";
    const QString jobDir = dir.filePath("job 'one' $HOME");
    TDORVANELFORM& w = OpenWithTable(deck, {"A", "FAIL"}, {{1, 0}, {2, 3}, {3, 0}});
    ASSERT_TRUE(Item("RunOnCluster1")->isEnabled());
    {
        const QString emptyDir = dir.filePath("nothing");
        QDir().mkpath(emptyDir);
        ScopedEnv path("PATH", emptyDir.toLocal8Bit());
        AnswerClusterDialog(jobDir, 2);
        Item("RunOnCluster1")->trigger();
    }
    ASSERT_EQ(platform.Messages().size(), 1) << platform.Messages().join("|").toStdString();
    const QString quotedDir = "'" + dir.filePath("job '\\''one'\\'' $HOME") + "'";
    EXPECT_EQ(LastMessage(),
              "The job of 3 runs was written to " + jobDir +
                  " (slurm-job.sh, parallel-job.sh).\n\nStart it on Slurm with:\n  cd " + quotedDir +
                  " && sbatch slurm-job.sh\nor with GNU parallel on the hosts of hosts with:\n  '" +
                  dir.filePath("job '\\''one'\\'' $HOME/parallel-job.sh") +
                  "'\n\nThen choose Collect Cluster Job.");
    EXPECT_TRUE(QFileInfo::exists(jobDir + "/PLANT2.TMP"));
    EXPECT_FALSE(QFileInfo::exists(deckDir + "/PLANT2.TMP"));

    // Collect before the job was started: it says so and names the commands again; nothing is collected.
    Item("Collect1")->trigger();
    EXPECT_TRUE(LastMessage().startsWith("The job in " + jobDir +
                                         " has not started: no task has run.\n\nStart it on Slurm with:"))
        << LastMessage().toStdString();
    EXPECT_TRUE(Table()->FailedRuns().empty());

    QString output;
    ASSERT_EQ(RunToEnd("bash", {jobDir + "/parallel-job.sh"}, &output), 1) << output.toStdString();
    EXPECT_EQ(ReadFile(jobDir + "/run-1.exit"), "0\n");
    EXPECT_EQ(ReadFile(jobDir + "/run-2.exit"), "3\n");
    EXPECT_EQ(ReadFile(jobDir + "/run-3.exit"), "0\n");
    // Each engine ran in the job directory on its run deck.
    const QStringList runs = EngineRuns(engineDir);
    EXPECT_TRUE(runs.contains("arg " + jobDir + "/PLANT2.TMP")) << runs.join("|").toStdString();
    EXPECT_TRUE(runs.contains("cwd " + jobDir));

    // A record of an earlier run beside the deck speaks of the files the job's replace: it goes, also
    // for a table without result quantities (a later Collect Results would otherwise believe it).
    std::string error;
    ASSERT_TRUE(WriteRunRecord(ToStd(deckDir + "/plant.RUNS"), PlanRunRecord(Table()->Table(), {}), error))
        << error;
    Item("Collect1")->trigger();
    EXPECT_EQ(LastMessage(), "The job in " + jobDir + " collected: 2 done, 1 failed, 0 not run.");
    EXPECT_EQ(Table()->FailedRuns(), (std::map<int, int>{{2, 3}}));
    EXPECT_FALSE(QFileInfo::exists(deckDir + "/plant.RUNS"));
    EXPECT_TRUE(Item("RunFailedRows1")->isEnabled());
    EXPECT_EQ(ReadFile(deckDir + "/PLANT2.LST"), ReadFile(jobDir + "/PLANT2.TMP"));
    EXPECT_EQ(ReadFile(deckDir + "/PLANT3.log"), "run of " + (jobDir + "/PLANT3.TMP").toUtf8() + "\r\n");
    EXPECT_EQ(Item("Listing1")->text(), "Listing " + deckDir + "/PLANT3.LST");
    QStringList outputs;
    for (QAction* a : w.MenuNamed("Output1")->actions())
        outputs << a->text();
    EXPECT_EQ(outputs, QStringList{"PLANT3.OUT"});
    EXPECT_FALSE(QFileInfo::exists(deckDir + "/PLANT3.TMP"));
    EXPECT_TRUE(QFileInfo::exists(jobDir + "/PLANT3.TMP"));

    // A window that knows no job directory for the table asks for it.
    WriteFile(AppState().ProgramDir + "/BRAMOLI.RUN", "");
    OpenWithTable(deck, {"A", "FAIL"}, {{1, 0}, {2, 3}, {3, 0}});
    platform.Answer("directory", jobDir);
    Item("Collect1")->trigger();
    EXPECT_EQ(platform.Of("directory").size(), 1);
    EXPECT_EQ(LastMessage(), "The job in " + jobDir + " collected: 2 done, 1 failed, 0 not run.");
    EXPECT_EQ(Table()->FailedRuns(), (std::map<int, int>{{2, 3}}));
}

// The deck's editor asks to save its changes first: Cancel writes no job, Yes writes the saved deck.
TEST_F(ClusterRun, theDecksEditorAsksToSaveItsChangesFirst) {
    const QString jobDir = dir.filePath("job");
    const ScopedEnv path("PATH", dir.filePath("nothing").toLocal8Bit());
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = ToStd(engineDir);
    w.ReadaFile(deck);
    auto* editor = qobject_cast<TEditForm*>(AppState().CurrentForm.data());
    ASSERT_TRUE(editor);
    editor->Editor->moveCursor(QTextCursor::End);
    editor->Editor->insertPlainText("* edited\r\n");
    OpenWithTableIn(w, deck, {"A"}, {{1}});
    for (const int answer : {mrCancel, mrYes}) {
        platform.Answer("message", answer);
        AnswerClusterDialog(jobDir, 1);
        Item("RunOnCluster1")->trigger();
        EXPECT_EQ(platform.Messages().first(),
                  "Do you wish to save file " + deck + " before running the table?");
        EXPECT_EQ(QFileInfo::exists(jobDir + "/PLANT1.TMP"), answer == mrYes);
        platform.Log.clear();
    }
    EXPECT_TRUE(ReadFile(jobDir + "/PLANT1.TMP").contains("* EDITED"));
    editor->SetModified(false);
}

// The dialog's Browse buttons ask through the platform layer; OK without a directory keeps it open.
TEST_F(ClusterRun, dialogAsksForTheDirectoryAndTheHostsFile) {
    TClusterRunDlg dialog(dir.filePath("old"), 3);
    EXPECT_EQ(dialog.AtOnce(), 3);
    platform.Answer("directory", dir.filePath("chosen/../job"));
    QTest::mouseClick(dialog.BrowseBtn, Qt::LeftButton);
    ASSERT_EQ(platform.Of("directory").size(), 1);
    EXPECT_EQ(platform.Of("directory")[0].Details.value(0), dir.filePath("old"));
    EXPECT_EQ(dialog.Directory(), dir.filePath("job"));
    platform.AnswerFile("open", dir.filePath("my hosts"));
    QTest::mouseClick(dialog.HostsBrowseBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.HostsFile(), dir.filePath("my hosts"));

    dialog.DirEdit->setText("  ");
    dialog.show();
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(platform.Of("beep").size(), 1);
}

// A job directory that cannot be made is reported and nothing is written or submitted.
TEST_F(ClusterRun, unwritableDirectoryIsReported) {
    WriteFile(dir.filePath("a file"), "x");
    TDORVANELFORM& w = OpenWithTable(deck, {"A"}, {{1}});
    // Only the active table window has cluster runs.
    Activate(w.OpenEditor(deck));
    EXPECT_FALSE(Item("RunOnCluster1")->isEnabled());
    EXPECT_FALSE(Item("Collect1")->isEnabled());
    Activate(Table());
    ASSERT_TRUE(Item("Collect1")->isEnabled());
    AnswerClusterDialog(dir.filePath("a file/job"), 1);
    Item("RunOnCluster1")->trigger();
    EXPECT_TRUE(LastMessage().startsWith("Cannot make the job directory " + dir.filePath("a file/job")))
        << LastMessage().toStdString();
    EXPECT_EQ(platform.Of("message").size(), 1);
}

// Slurm's commands as test doubles: sbatch refusing with its error, then submitting; squeue telling the
// tasks' states and then no longer knowing the job; sacct naming why a task did not run.
TEST_F(ClusterRun, submittedJobIsFollowedThroughTheSchedulersCommands) {
    const QString bin = dir.filePath("bin"), jobDir = dir.filePath("job");
    const auto tool = [&](const char* name, const QByteArray& body) { WriteTool(bin, name, body); };
    const ScopedEnv path("PATH", bin.toLocal8Bit());
    OpenWithTable(deck, {"A"}, {{1}, {2}, {3}});

    tool("sbatch", "echo 'sbatch: error: Batch job submission failed: Invalid partition name specified' >&2\n"
                   "exit 1\n");
    AnswerClusterDialog(jobDir, 2);
    Item("RunOnCluster1")->trigger();
    EXPECT_EQ(LastMessage(),
              "sbatch could not submit the job in " + jobDir +
                  ":\n\nsbatch: error: Batch job submission failed: Invalid partition name specified");

    tool("sbatch", "echo \"$PWD|$*\" >\"$0.called\"\necho '4242;single'\n");
    AnswerClusterDialog(jobDir, 2);
    Item("RunOnCluster1")->trigger();
    EXPECT_EQ(LastMessage(), "Submitted job 4242 (3 runs) from " + jobDir +
                                 ".\n\nChoose Collect Cluster Job when it has finished.");
    EXPECT_EQ(ReadFile(bin + "/sbatch.called"), (jobDir + "|--parsable slurm-job.sh\n").toUtf8());
    TClusterJobInfo info;
    std::string error;
    ASSERT_TRUE(ReadClusterJobInfo(ToStd(jobDir), info, error)) << error;
    EXPECT_EQ(info.JobId, "4242");
    EXPECT_FALSE(info.Submitted.empty());
    EXPECT_EQ(ReadFile(AppState().ProgramDir + "/BRAMOLI.RUN"),
              ("ClusterDirectory=" + jobDir + "\n").toUtf8());

    tool("squeue", "echo '4242_1|RUNNING'\necho '4242_2|PENDING'\necho '4242_3|PENDING'\n");
    Item("Collect1")->trigger();
    EXPECT_EQ(LastMessage(), "Job 4242 has not finished: 2 pending, 1 running, 0 done of 3 runs.");
    // The directory of a job that goes on is not written over.
    AnswerClusterDialog(jobDir, 2);
    Item("RunOnCluster1")->trigger();
    EXPECT_EQ(LastMessage(), "Job 4242 has not finished; choose another directory.");
    EXPECT_EQ(ReadFile(bin + "/sbatch.called"), (jobDir + "|--parsable slurm-job.sh\n").toUtf8());

    tool("squeue", "echo 'slurm_load_jobs error: Invalid job id specified' >&2\nexit 1\n");
    tool("sacct", "echo '4242_0|COMPLETED'\necho '4242_1|FAILED'\necho '4242_2|CANCELLED by 0'\n");
    WriteFile(jobDir + "/run-1.exit", "0\n");
    WriteFile(jobDir + "/run-2.exit", "7\n");
    Item("Collect1")->trigger();
    EXPECT_EQ(LastMessage(), "Job 4242 collected: 1 done, 1 failed, 1 not run.\nNot run: 3 (CANCELLED)");
    EXPECT_EQ(Table()->FailedRuns(), (std::map<int, int>{{2, 7}}));

    // A squeue that cannot reach the controller is reported, and nothing is collected.
    tool("squeue", "echo 'slurm_load_jobs error: Unable to contact slurm controller' >&2\nexit 1\n");
    Table()->SetFailedRuns({});
    Item("Collect1")->trigger();
    EXPECT_EQ(LastMessage(), "squeue cannot tell the state of job 4242:\n\nslurm_load_jobs error: Unable to "
                             "contact slurm controller");
    EXPECT_TRUE(Table()->FailedRuns().empty());
}

// A table larger than the cluster's job arrays (MaxArraySize by scontrol) is submitted as several arrays,
// each after the one before, and followed and collected as one job.
TEST_F(ClusterRun, aTableLargerThanTheJobArraysIsSubmittedInParts) {
    const QString bin = dir.filePath("bin"), jobDir = dir.filePath("job");
    const auto tool = [&](const char* name, const QByteArray& body) { WriteTool(bin, name, body); };
    const ScopedEnv path("PATH", bin.toLocal8Bit());
    OpenWithTable(deck, {"A"}, {{1}, {2}, {3}, {4}, {5}});
    tool("scontrol",
         "echo 'Configuration data as of 2026-12-14T05:03:00'\necho 'MaxArraySize            = 2'\n");
    // Only the shell's own commands: the PATH holds the doubles alone.
    tool("sbatch",
         "echo \"$*\" >>\"$0.calls\"\nmapfile -t calls <\"$0.calls\"\necho $((500 + ${#calls[@]}))\n");
    AnswerClusterDialog(jobDir, 2);
    Item("RunOnCluster1")->trigger();
    EXPECT_EQ(LastMessage(), "Submitted job 501,502,503 (5 runs in 3 job arrays) from " + jobDir +
                                 ".\n\nChoose Collect Cluster Job when it has finished.");
    EXPECT_EQ(ReadFile(bin + "/sbatch.calls"),
              "--parsable --array=0-1%2 slurm-job.sh 0\n"
              "--parsable --array=0-1%2 --dependency=afterany:501 slurm-job.sh 2\n"
              "--parsable --array=0-0%2 --dependency=afterany:502 slurm-job.sh 4\n");

    tool("squeue",
         "echo \"$*\" >\"$0.args\"\necho '501_1|RUNNING'\necho '502_0|PENDING'\necho '502_1|PENDING'\n"
         "echo '503_0|PENDING'\n");
    WriteFile(jobDir + "/run-1.exit", "0\n");
    Item("Collect1")->trigger();
    EXPECT_EQ(LastMessage(), "Job 501,502,503 has not finished: 3 pending, 1 running, 1 done of 5 runs.");
    EXPECT_EQ(ReadFile(bin + "/squeue.args"), "-h -r -j 501,502,503 -o %i|%T\n");

    tool("squeue", "echo 'slurm_load_jobs error: Invalid job id specified' >&2\nexit 1\n");
    tool("sacct", "echo '501_0|COMPLETED'\necho '502_1|FAILED'\necho '503_0|CANCELLED by 0'\n");
    for (const char* run : {"2", "3"})
        WriteFile(jobDir + "/run-" + run + ".exit", "0\n");
    WriteFile(jobDir + "/run-4.exit", "7\n");
    Item("Collect1")->trigger();
    EXPECT_EQ(LastMessage(),
              "Job 501,502,503 collected: 3 done, 1 failed, 1 not run.\nNot run: 5 (CANCELLED)");
    EXPECT_EQ(Table()->FailedRuns(), (std::map<int, int>{{4, 7}}));

    // An array refused after the first: the arrays submitted before are cancelled and the job has no id.
    tool("sbatch",
         "[ -e \"$0.once\" ] && { echo 'sbatch: error: QOSMaxSubmitJobPerUserLimit' >&2; exit 1; }\n"
         ": >\"$0.once\"\necho 601\n");
    tool("scancel", "echo \"$*\" >\"$0.calls\"\n");
    tool("squeue", "exit 0\n");
    AnswerClusterDialog(jobDir, 2);
    Item("RunOnCluster1")->trigger();
    EXPECT_EQ(LastMessage(),
              "sbatch could not submit the job in " + jobDir +
                  ":\n\nsbatch: error: QOSMaxSubmitJobPerUserLimit\n\nThe job arrays submitted "
                  "before it (601) were cancelled.");
    EXPECT_EQ(ReadFile(bin + "/scancel.calls"), "601\n");
    TClusterJobInfo info;
    std::string error;
    ASSERT_TRUE(ReadClusterJobInfo(ToStd(jobDir), info, error)) << error;
    EXPECT_EQ(info.JobId, "");
}

// A node without the engine: Collect says so, with the node and the runs, rather than an exit code.
TEST_F(ClusterRun, anEngineMissingOnTheNodeIsNamed) {
    const QString jobDir = dir.filePath("job");
    OpenWithTable(deck, {"A"}, {{1}, {2}, {3}});
    {
        const ScopedEnv path("PATH", dir.filePath("nothing").toLocal8Bit());
        AnswerClusterDialog(jobDir, 1);
        Item("RunOnCluster1")->trigger();
    }
    ASSERT_TRUE(QFileInfo::exists(jobDir + "/run-task.sh")) << LastMessage().toStdString();
    const QString engine = QFileInfo(engineDir + "/ZEPHOR.exe").absoluteFilePath();
    // The nodes of runs 1 and 2 lack the engine; run 3's has it.
    ASSERT_TRUE(QFile::rename(engine, engine + ".away"));
    for (const char* task : {"1", "2"})
        EXPECT_EQ(RunToEnd("env", {"SLURMD_NODENAME=node7", "bash", jobDir + "/run-task.sh", task}), 127);
    ASSERT_TRUE(QFile::rename(engine + ".away", engine));
    EXPECT_EQ(RunToEnd("bash", {jobDir + "/run-task.sh", "3"}), 0);
    Item("Collect1")->trigger();
    EXPECT_EQ(LastMessage(), "The job in " + jobDir +
                                 " collected: 1 done, 2 failed, 0 not run.\nThe engine " + engine +
                                 " was not found on node node7 (runs 1, 2).");
    EXPECT_EQ(Table()->FailedRuns(), (std::map<int, int>{{1, 127}, {2, 127}}));
    // The run-number column says the same of each such run, not the shell's code 127.
    const QAbstractItemModel* model = Table()->Grid()->model();
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), "2 !");
    EXPECT_EQ(model->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(),
              "Run 2 failed: the engine " + engine + " was not found on node node7");
    EXPECT_FALSE(model->headerData(2, Qt::Vertical, Qt::ToolTipRole).isValid());
}

#if defined(BRAMOLI_EXAMPLES) && defined(BRAMOLI_DEMO_ENGINE_DIR)

// A table of 20 runs of the demo deck on a one-node Slurm whose job arrays take at most 8 tasks:
// submitted from the menu as three arrays, collected as one job when it has finished, and every run's
// output and plot file byte for byte those of the same table run here.
TEST_F(ClusterRun, slurmRunsTheDemoTableAsThisMachineDoes) {
    if (const QString missing = SlurmMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();

    const QString slurmDir = dir.filePath("slurm");
    const QString script = QStringLiteral(BRAMOLI_SOURCE_DIR "/scripts/slurm-single-node.sh");
    QString output;
    {
        const ScopedEnv arrays("SLURM_SINGLE_NODE_MAX_ARRAY_SIZE", "8");
        ASSERT_EQ(RunToEnd("bash", {script, "start", slurmDir}, &output), 0) << output.toStdString();
    }
    const ScopedEnv conf("SLURM_CONF", (slurmDir + "/slurm.conf").toLocal8Bit());
    QStringList pids;
    for (const char* name : {"munged", "slurmctld", "slurmd"})
        pids << QString::fromLatin1(ReadFile(slurmDir + "/run/" + QLatin1String(name) + ".pid")).trimmed();
    struct Stop {
        QString Script, Dir;
        ~Stop() { RunToEnd("bash", {Script, "stop", Dir}); }
    } stop{script, slurmDir};

    // The same deck and input twice: once run here, once on the cluster.
    const QDir examples(QStringLiteral(BRAMOLI_EXAMPLES));
    std::vector<std::vector<long double>> runs;
    for (int r = 1; r <= 20; ++r)
        runs.push_back({static_cast<long double>(r)});
    const QString localDir = dir.filePath("local"), clusterDir = dir.filePath("cluster");
    for (const QString& d : {localDir, clusterDir}) {
        QDir().mkpath(d);
        for (const char* f : {"SOLAR.DCK", "WEATHER.DAT"})
            ASSERT_TRUE(QFile::copy(examples.filePath(f), d + "/" + f));
    }
    engineDir = BRAMOLI_DEMO_ENGINE_DIR;
    WriteFile(AppState().ProgramDir + "/BRAMOLI.RUN", "ParallelRuns=2\n");
    // The result "FSOL last" is collected after both.
    TResultQuantity fsol;
    fsol.Source = TResultQuantity::Print;
    fsol.Caption = "FSOL last";
    fsol.Name = "FSOL";
    OpenWithTable(localDir + "/SOLAR.DCK", {"ACOLL"}, runs);
    Table()->SetResultQuantities({fsol});
    Item("RunTable1")->trigger();
    ASSERT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();

    OpenWithTable(clusterDir + "/SOLAR.DCK", {"ACOLL"}, runs);
    Table()->SetResultQuantities({fsol});
    const QString jobDir = dir.filePath("shared/job 'x' $y");
    AnswerClusterDialog(jobDir, 2);
    Item("RunOnCluster1")->trigger();
    ASSERT_EQ(platform.Messages().size(), 1);
    TClusterJobInfo info;
    std::string error;
    ASSERT_TRUE(ReadClusterJobInfo(ToStd(jobDir), info, error)) << error;
    EXPECT_EQ(ClusterJobIds(info).size(), 3u) << info.JobId;
    EXPECT_TRUE(
        LastMessage().startsWith("Submitted job " + FromStd(info.JobId) + " (20 runs in 3 job arrays)"))
        << LastMessage().toStdString();

    // Collect says how far the job is until it has finished.
    QElapsedTimer clock;
    clock.start();
    while (!LastMessage().contains("collected") && clock.elapsed() < 120000) {
        Item("Collect1")->trigger();
        if (!LastMessage().contains("collected")) {
            EXPECT_TRUE(LastMessage().startsWith("Job " + FromStd(info.JobId) + " has not finished: "))
                << LastMessage().toStdString();
            QTest::qWait(250);
        }
    }
    ASSERT_EQ(LastMessage(), "Job " + FromStd(info.JobId) + " collected: 20 done, 0 failed, 0 not run.");
    EXPECT_TRUE(Table()->FailedRuns().empty());

    // The listing and the log name the run deck's path; the output and plot files hold only numbers.
    for (int r = 1; r <= 20; ++r) {
        for (const char* ext : {".OUT", ".PLT"}) {
            const QString name = "/SOLAR" + QString::number(r) + QLatin1String(ext);
            const QByteArray local = ReadFile(localDir + name);
            EXPECT_NE(local, "<missing>") << name.toStdString();
            EXPECT_TRUE(local == ReadFile(clusterDir + name)) << name.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(clusterDir + "/SOLAR" + QString::number(r) + ".LST"));
    }
    EXPECT_NE(ReadFile(localDir + "/SOLAR1.OUT"), ReadFile(localDir + "/SOLAR2.OUT"));
    // The results file of the runs on the cluster is the one of the runs here.
    const QByteArray results = ReadFile(localDir + "/plant.results.csv");
    EXPECT_TRUE(results.startsWith("run,ACOLL,FSOL last\r\n") || results.startsWith("run,ACOLL,FSOL last\n"))
        << results.toStdString();
    EXPECT_EQ(results.count('\n'), 21);
    EXPECT_EQ(ReadFile(clusterDir + "/plant.results.csv"), results);
    ASSERT_NE(Table()->Results().Cell(20, 0), nullptr);
    EXPECT_TRUE(Table()->Results().Cell(20, 0)->Value.has_value());

    // Stopping leaves no daemon of this Slurm behind.
    ASSERT_EQ(RunToEnd("bash", {script, "stop", slurmDir}, &output), 0) << output.toStdString();
    for (const QString& pid : pids) {
        ASSERT_FALSE(pid.isEmpty());
        EXPECT_FALSE(Alive(pid)) << pid.toStdString();
    }
}

#endif

} // namespace bramoli::test
