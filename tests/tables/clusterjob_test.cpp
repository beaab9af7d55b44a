// Cluster jobs of a table: the files of a job directory, the task script run for real in directories
// with hostile names, a full disk, the scheduler outputs read, and collecting the runs' files.
#include "clusterjob.h"
#include "testfiles.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

using namespace bramoli;
using testsupport::Put;
using testsupport::Slurp;
namespace fs = std::filesystem;

namespace {

/// A temporary directory of this test program.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("clusterjob") {}
};

/// A deck with a constant A that reads weather.dat, writes a file named after the deck and one named
/// otherwise, and names an input that is not there.
const char* const PlantDeck = "CONSTANTS 1\r\n"
                              "A = 1\r\n"
                              "ASSIGN weather.dat 10\r\n"
                              "ASSIGN ***.OUT 6\r\n"
                              "ASSIGN other.res 7\r\n"
                              "ASSIGN missing.dat 11\r\n"
                              "ASSIGN ../up.dat 12\r\n"
                              "END\r\n";

/// The deck in deckDir with weather.dat beside it, and a table of A over the runs' values.
TTable PlantTable(const std::string& deckDir, const std::vector<int>& values) {
    fs::create_directories(deckDir);
    Put(deckDir + "/plant.dck", PlantDeck);
    Put(deckDir + "/weather.dat", "0 1 2\n");
    TTable t = NewTable(deckDir + "/plant.dck", {"A"}, static_cast<int>(values.size()));
    t.FileName = deckDir + "/plant.TBL";
    for (std::size_t r = 0; r < values.size(); ++r)
        t.Variables[0].Values[r + 1] = values[r];
    t.Variables[0].FormatStyle = TableFormatFixed;
    t.Variables[0].Digits = 0;
    return t;
}

/// Runs the command line with /bin/sh and gives its exit code.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Executable(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 && (s.st_mode & S_IXUSR);
}

/// An engine for the scripts: records its arguments and working directory beside the run deck, writes
/// the listing and the deck's ***.OUT file, and exits with the number after "A=" in the run deck.
void WriteFakeEngine(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    Put(path, "#!/bin/bash\n"
              "deck=$1\n"
              "printf '%s\\n' \"$@\" \"$PWD\" >\"${deck%.TMP}.args\"\n"
              "cp -- \"$deck\" \"${deck%.TMP}.LST\"\n"
              "echo out >\"${deck%.TMP}.OUT\"\n"
              "exit $(sed -n 's/^A=\\([0-9]*\\).*/\\1/p' \"$deck\")\n");
    fs::permissions(path, fs::perms::owner_all);
}

} // namespace

TEST(ClusterJob, writesRunDecksInputsManifestAndScripts) {
    TempDir tmp;
    const TTable table = PlantTable(tmp / "decks", {0, 3, 0});
    const std::string dir = tmp / "job";
    const TClusterJobResult r =
        WriteClusterJob(table, {dir, "/opt/engine/ZEPHOR.exe", 2, "", table.FileName});
    ASSERT_TRUE(r.Ok()) << r.Message << r.Reason;

    // Run decks in the job directory, never beside the deck; the table's stored names are untouched.
    ASSERT_EQ(r.Runs.size(), 3u);
    EXPECT_EQ(r.Runs[1], (TClusterRun{2, 2, "PLANT2.TMP"}));
    EXPECT_NE(Slurp(dir + "/PLANT2.TMP").find("A=3\r\nASSIGN WEATHER.DAT 10\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(tmp / "decks/PLANT2.TMP"));
    // Only the input that exists beside the deck is copied; the run's own and missing files are not.
    EXPECT_EQ(r.Inputs, std::vector<std::string>{"weather.dat"});
    EXPECT_EQ(Slurp(dir + "/weather.dat"), "0 1 2\n");
    EXPECT_FALSE(fs::exists(dir + "/missing.dat"));

    EXPECT_EQ(Slurp(dir + "/manifest.txt"), "# task\trun\trun deck\n1\t1\tPLANT1.TMP\n2\t2\tPLANT2.TMP\n"
                                            "3\t3\tPLANT3.TMP\n");
    const std::string slurm = Slurp(dir + "/slurm-job.sh");
    EXPECT_NE(slurm.find("#SBATCH --job-name=plant\n#SBATCH --array=0-2%2\n#SBATCH --output=/dev/null\n"
                         "#SBATCH --error=/dev/null\n"),
              std::string::npos);
    EXPECT_NE(
        slurm.find("exec /bin/bash '" + dir + "/run-task.sh' \"$task\" >'" + dir + "'\"/task-$task.out\""),
        std::string::npos);
    // Three runs fit one job array: no submission in parts.
    EXPECT_FALSE(fs::exists(dir + "/slurm-submit.sh"));
    const std::string parallel = Slurp(dir + "/parallel-job.sh");
    EXPECT_NE(parallel.find("hosts=${1:-'" + dir + "/hosts'}"), std::string::npos);
    EXPECT_NE(parallel.find("parallel --sshloginfile \"$hosts\" --workdir \"$dir\" -j 2 "),
              std::string::npos);
    EXPECT_NE(Slurp(dir + "/run-task.sh").find("engine='/opt/engine/ZEPHOR.exe'\n"), std::string::npos);
    EXPECT_EQ(Slurp(dir + "/hosts"), ":\n");
    for (const char* script : {"run-task.sh", "slurm-job.sh", "parallel-job.sh"})
        EXPECT_TRUE(Executable(dir + "/" + script)) << script;

    TClusterJobInfo info;
    std::string error;
    ASSERT_TRUE(ReadClusterJobInfo(dir, info, error)) << error;
    EXPECT_EQ(info.JobId, "");
    EXPECT_EQ(info.TableFile, table.FileName);
    EXPECT_EQ(info.Deck, table.DeckName.Text);
    EXPECT_EQ(info.RunCount, 3);
    ASSERT_EQ(info.Inputs.size(), 1u);
    EXPECT_EQ(info.Inputs[0].Name, "weather.dat");
    EXPECT_EQ(info.Inputs[0].Hash, ClusterContentHash("0 1 2\n"));
    EXPECT_EQ(info.Written.size(), 20u);
    EXPECT_EQ(info.Engine, "/opt/engine/ZEPHOR.exe");
    EXPECT_EQ(info.AtOnce, 2);
    EXPECT_EQ(info.ArrayTasks, DefaultSlurmMaxArraySize);

    // An edited hosts file survives writing the job again; the files of the earlier job's tasks go.
    Put(dir + "/hosts", "node1\nnode2\n");
    Put(dir + "/run-2.exit", "0\n");
    Put(dir + "/task-2.out", "");
    ASSERT_TRUE(WriteClusterJob(table, {dir, "/opt/engine/ZEPHOR.exe", 2, "", table.FileName}).Ok());
    EXPECT_EQ(Slurp(dir + "/hosts"), "node1\nnode2\n");
    EXPECT_FALSE(fs::exists(dir + "/run-2.exit"));
    EXPECT_FALSE(fs::exists(dir + "/task-2.out"));

    // A hosts file of the user's choice is the parallel script's default; the engine's name is quoted.
    ASSERT_TRUE(WriteClusterJob(table, {dir, "/opt/it's/ZEPHOR.exe", 5, "/etc/my 'hosts'", ""}).Ok());
    EXPECT_NE(Slurp(dir + "/parallel-job.sh").find(R"(hosts=${1:-'/etc/my '\''hosts'\'''})"),
              std::string::npos);
    EXPECT_NE(Slurp(dir + "/parallel-job.sh").find(" -j 5 "), std::string::npos);
    EXPECT_NE(Slurp(dir + "/run-task.sh").find(R"(engine='/opt/it'\''s/ZEPHOR.exe')"), std::string::npos);
    EXPECT_NE(Slurp(dir + "/slurm-job.sh").find("#SBATCH --array=0-2%5\n"), std::string::npos);
}

TEST(ClusterJob, refusesWhatTheScriptsCannotCarry) {
    TempDir tmp;
    const TTable table = PlantTable(tmp / "decks", {1});
    for (const TClusterJobRequest& request : {
             TClusterJobRequest{"relative/dir", "/e/ZEPHOR.exe", 1, "", ""},
             TClusterJobRequest{tmp / "job", "ZEPHOR.exe", 1, "", ""},
             TClusterJobRequest{tmp / "line\nbreak", "/e/ZEPHOR.exe", 1, "", ""},
         }) {
        const TClusterJobResult r = WriteClusterJob(table, request);
        EXPECT_FALSE(r.Ok()) << request.Directory;
        EXPECT_FALSE(fs::exists(tmp / "job")) << request.Directory;
    }
}

// A PRINT file that every run writes would be overwritten by tasks at the same time: such a job is
// written only for one task at once.
TEST(ClusterJob, aPrintFileSharedByTheRunsNeedsOneTaskAtOnce) {
    TempDir tmp;
    TTable table = PlantTable(tmp / "decks", {1, 2});
    Put(tmp / "decks/plant.dck", "CONSTANTS 1\r\nA = 1\r\nASSIGN other.res 7\r\nPRINT 7 A\r\nEND\r\n");
    const TClusterJobResult two = WriteClusterJob(table, {tmp / "job", "/e/ZEPHOR.exe", 2, "", ""});
    EXPECT_FALSE(two.Ok());
    EXPECT_NE(two.Message.find("Every run of this table writes OTHER.RES"), std::string::npos) << two.Message;
    EXPECT_NE(two.Message.find("(***.RES)"), std::string::npos) << two.Message;
    EXPECT_FALSE(fs::exists(tmp / "job/PLANT1.TMP"));
    EXPECT_FALSE(fs::exists(tmp / "job/slurm-job.sh"));
    EXPECT_TRUE(WriteClusterJob(table, {tmp / "job", "/e/ZEPHOR.exe", 1, "", ""}).Ok());
}

// The task script and the parallel script's command keep their meaning in directories whose names a
// shell would otherwise read: the engine gets the right deck, the exit code lands in the right file
// and nothing else runs.
TEST(ClusterJob, taskScriptRunsInHostileDirectories) {
    TempDir tmp;
    for (const std::string name : {"a b", "it's", "$HOME x", "\"q\" `touch pwned` $(touch pwned2)", "-n *"}) {
        SCOPED_TRACE(name);
        const std::string root = tmp / name;
        const TTable table = PlantTable(root + "/decks", {0, 4});
        const std::string engine = root + "/engine dir/ZEPHOR.exe";
        WriteFakeEngine(engine);
        const std::string dir = root + "/job $dir";
        const TClusterJobResult r = WriteClusterJob(table, {dir, engine, 1, "", ""});
        ASSERT_TRUE(r.Ok()) << r.Message << r.Reason;
        for (int task : {1, 2})
            Shell("cd / && bash " + ShellQuoted(dir + "/run-task.sh") + " " + std::to_string(task));
        EXPECT_EQ(Slurp(dir + "/PLANT1.args"), dir + "/PLANT1.TMP\n/N\n" + dir + "\n");
        EXPECT_EQ(Slurp(dir + "/run-1.exit"), "0\n");
        EXPECT_EQ(Slurp(dir + "/run-2.exit"), "4\n");
        EXPECT_TRUE(fs::exists(dir + "/run-2.started"));
        EXPECT_FALSE(fs::exists("/pwned") || fs::exists("/pwned2") || fs::exists(dir + "/pwned"));
    }
}

// A disk that fills up while the job is written: whatever the point, the job is either complete or
// there is nothing that could be started (no submit script, no manifest, no run deck).
TEST(ClusterJob, fullDiskLeavesNoJobToStart) {
    TINYFS_OR_SKIP(fs, 256);
    TempDir tmp;
    TTable table = PlantTable(tmp / "decks", std::vector<int>(12, 1));
    // A long deck makes the run decks take most of the room.
    std::string deck = PlantDeck;
    deck.insert(0, std::string(1500, '*') + "\r\n");
    Put(tmp / "decks/plant.dck", deck);
    bool sawFailure = false, sawSuccess = false;
    // Each file takes at least a page of the tmpfs: the job needs about 80 KiB.
    for (unsigned long long leave = 4096; leave <= 120 * 1024; leave += 4096) {
        const std::string dir = fs.Path("job");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        fs.Unfill();
        fs.Fill(leave);
        const TClusterJobResult r = WriteClusterJob(table, {dir, "/e/ZEPHOR.exe", 2, "", ""});
        if (r.Ok()) {
            sawSuccess = true;
            for (const char* f :
                 {"manifest.txt", "run-task.sh", "slurm-job.sh", "parallel-job.sh", "job.txt"})
                EXPECT_TRUE(std::filesystem::exists(dir + "/" + f)) << leave << " " << f;
            continue;
        }
        sawFailure = true;
        EXPECT_NE(r.Reason.find("No space left on device"), std::string::npos) << r.Message << r.Reason;
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            left.push_back(e.path().filename().string());
        EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"hosts"})
            << leave << ": " << left.front();
    }
    EXPECT_TRUE(sawFailure);
    EXPECT_TRUE(sawSuccess);
}

TEST(ClusterJob, readsTheSchedulersAnswers) {
    struct IdCase {
        const char* Output;
        std::optional<std::string> Id;
    };
    for (const IdCase& c :
         {IdCase{"1234\n", "1234"}, IdCase{"77;cluster\n", "77"}, IdCase{" 5 ", "5"},
          IdCase{"", std::nullopt}, IdCase{"sbatch: error: invalid partition\n", std::nullopt},
          IdCase{"12a\n", std::nullopt}})
        EXPECT_EQ(ParseSbatchJobId(c.Output), c.Id) << c.Output;

    const TClusterQueueState q = ParseSqueueTasks("7_1|RUNNING\n7_2|COMPLETING\n7_3|PENDING\n7_4|PENDING\n"
                                                  "7_5|REQUEUE_HOLD\n7_6|COMPLETED\nnoise\n");
    EXPECT_EQ(q.Running, 2);
    EXPECT_EQ(q.Pending, 3);
    EXPECT_FALSE(q.Finished());
    EXPECT_TRUE(ParseSqueueTasks("").Finished());

    TClusterJobInfo one;
    one.JobId = "7";
    one.ArrayTasks = 1001;
    const auto sacct = ParseSacctTasks("Slurm accounting storage is disabled\n7_0|COMPLETED\n"
                                       "7_1|CANCELLED by 0\n7_2|FAILED\n7|RUNNING\n8_0|FAILED\n",
                                       one);
    EXPECT_EQ(sacct, (std::map<int, std::string>{{1, "COMPLETED"}, {2, "CANCELLED"}, {3, "FAILED"}}));
    // A job of three arrays of at most 3 tasks: the second array's index 1 is task 5.
    TClusterJobInfo parts;
    parts.JobId = "7,8,9";
    parts.ArrayTasks = 3;
    EXPECT_EQ(ParseSacctTasks("7_2|COMPLETED\n8_1|FAILED\n9_0|CANCELLED by 0\n9_[1-2]|PENDING\n", parts),
              (std::map<int, std::string>{{3, "COMPLETED"}, {5, "FAILED"}, {7, "CANCELLED"}}));

    EXPECT_EQ(
        ParseSlurmMaxArraySize("Configuration data as of 2026-12-14T05:03:00\nMaxArraySize            = "
                               "1001\nMaxJobCount             = 10000\n"),
        1001);
    EXPECT_EQ(ParseSlurmMaxArraySize("MaxJobCount = 10000\n"), std::nullopt);
}

TEST(ClusterJob, manifestAndJobFileReadBack) {
    const std::vector<TClusterRun> runs = {{1, 4, "MY DECK4.TMP"}, {2, 9, "MY DECK9.TMP"}};
    std::vector<TClusterRun> read;
    std::string error;
    ASSERT_TRUE(ParseClusterManifest(FormatClusterManifest(runs), read, error)) << error;
    EXPECT_EQ(read, runs);
    for (const char* bad :
         {"1\t2\n", "x\t1\tA.TMP\n", "1\t0\tA.TMP\n", "1\t1\t\n", "1\t1\tA\rB.TMP\n", "1\t1\tA.TMP\r"}) {
        EXPECT_FALSE(ParseClusterManifest(bad, read, error)) << bad;
        EXPECT_NE(error.find("Line 1"), std::string::npos);
    }

    TClusterJobInfo info{"42",
                         "/t/a b.TBL",
                         "/t/a=b.dck",
                         20,
                         "2026-01-02T03:04:05Z",
                         "2026-01-02T03:04:06Z",
                         {{"w.dat", "0123456789abcdef"}, {"sub/my x.dat", "fedcba9876543210"}}};
    TClusterJobInfo back;
    ASSERT_TRUE(ParseClusterJobInfo(FormatClusterJobInfo(info), back, error)) << error;
    EXPECT_EQ(back.JobId, "42");
    EXPECT_EQ(back.Deck, "/t/a=b.dck");
    EXPECT_EQ(back.RunCount, 20);
    EXPECT_EQ(back.Submitted, info.Submitted);
    EXPECT_EQ(back.Inputs, info.Inputs);
    EXPECT_FALSE(ParseClusterJobInfo("Runs=many\n", back, error));
    EXPECT_FALSE(ParseClusterJobInfo("Job 42\n", back, error));
    EXPECT_FALSE(ParseClusterJobInfo("Input=w.dat\n", back, error));
    // A carriage return the writer cannot have written (it would not read back as written).
    EXPECT_FALSE(ParseClusterJobInfo("Job=42\nSubmitted=\r", back, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

// Collecting: done, failed and not run by the exit-code files; the runs' files beside the deck; an
// input comes back only when a run changed it.
TEST(ClusterJob, collectCopiesTheRunsFilesBesideTheDeck) {
    TempDir tmp;
    const std::string decks = tmp / "decks";
    const TTable table = PlantTable(decks, {0, 5, 0});
    const std::string dir = tmp / "job";
    const std::string engine = tmp / "engine/ZEPHOR.exe";
    WriteFakeEngine(engine);
    const TClusterJobResult job = WriteClusterJob(table, {dir, engine, 1, "", ""});
    ASSERT_TRUE(job.Ok()) << job.Message;
    for (int task : {1, 2})
        Shell("bash " + ShellQuoted(dir + "/run-task.sh") + " " + std::to_string(task) + " >/dev/null 2>&1");
    Put(dir + "/PLANT1.PLT", "plot 1\n");
    Put(dir + "/OTHER.RES", "written by a run\n");

    const TClusterCollectResult c = CollectClusterJob(dir, job.Runs, decks);
    EXPECT_EQ(c.Error, "");
    ASSERT_EQ(c.Outcomes.size(), 3u);
    EXPECT_EQ(c.Outcomes[0].Outcome, TClusterRunOutcome::Done);
    EXPECT_EQ(c.Outcomes[1].Outcome, TClusterRunOutcome::Failed);
    EXPECT_EQ(c.Outcomes[1].ExitCode, 5);
    EXPECT_EQ(c.Outcomes[2].Outcome, TClusterRunOutcome::NotRun);
    EXPECT_EQ(c.LastDone, dir + "/PLANT1.TMP");
    EXPECT_EQ(Slurp(decks + "/PLANT1.LST"), Slurp(dir + "/PLANT1.TMP"));
    EXPECT_EQ(Slurp(decks + "/PLANT2.OUT"), "out\n");
    EXPECT_EQ(Slurp(decks + "/PLANT1.PLT"), "plot 1\n");
    EXPECT_EQ(Slurp(decks + "/OTHER.RES"), "written by a run\n");
    EXPECT_FALSE(fs::exists(decks + "/PLANT3.LST"));
    EXPECT_FALSE(fs::exists(decks + "/PLANT1.TMP")); // the run decks stay in the job directory

    // An unchanged input is not copied back over the deck's (which may have changed since).
    Put(decks + "/weather.dat", "newer\n");
    Put(dir + "/weather.dat", "0 1 2\n");
    CollectClusterJob(dir, job.Runs, decks);
    EXPECT_EQ(Slurp(decks + "/weather.dat"), "newer\n");
    Put(dir + "/weather.dat", "changed by the run\n");
    CollectClusterJob(dir + "/", job.Runs, decks); // a directory named with a trailing "/" is the same
    EXPECT_EQ(Slurp(decks + "/weather.dat"), "changed by the run\n");
}

// Engines ended while writing leave "NAME.tmp-XXXXXX" beside a run's file: collecting the ended job
// removes those of every run's files (never copying them beside the deck), and a job written anew over
// it removes those of the old job's runs. Names that only look alike stay.
TEST(ClusterJob, temporariesOfTheRunsFilesGoWhenCollectedOrWrittenOver) {
    TempDir tmp;
    const std::string decks = tmp / "decks";
    const std::string dir = tmp / "job";
    const std::string engine = tmp / "engine/ZEPHOR.exe";
    WriteFakeEngine(engine);
    const TClusterJobResult job = WriteClusterJob(PlantTable(decks, {0, 5, 0}), {dir, engine, 1, "", ""});
    ASSERT_TRUE(job.Ok()) << job.Message;
    for (int task : {1, 2, 3})
        Shell("bash " + ShellQuoted(dir + "/run-task.sh") + " " + std::to_string(task) + " >/dev/null 2>&1");
    const std::vector<std::string> temporaries = {"PLANT1.OUT.tmp-Ab12Cd", "PLANT2.LST.tmp-x1Y2z3",
                                                  "PLANT3.PLT.tmp-000000", "OTHER.RES.tmp-qWeRtY"};
    const std::vector<std::string> lookAlikes = {"PLANT1.OUT.tmp-Ab12C", "PLANT1.OUT.tmp-Ab12Cd.bak",
                                                 "notes.tmp-Ab12Cd", "PLANT1.OUT.tmp-Ab_2Cd"};
    const auto putAll = [&] {
        for (const std::string& name : temporaries)
            Put(dir + "/" + name, "half written\n");
        for (const std::string& name : lookAlikes)
            Put(dir + "/" + name, "keep\n");
    };
    putAll();

    const TClusterCollectResult c = CollectClusterJob(dir, job.Runs, decks);
    EXPECT_EQ(c.Error, "");
    EXPECT_EQ(Slurp(decks + "/PLANT1.OUT"), "out\n");
    for (const std::string& name : temporaries) {
        EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
        EXPECT_FALSE(fs::exists(decks + "/" + name)) << name;
    }
    for (const std::string& name : lookAlikes)
        EXPECT_EQ(Slurp(dir + "/" + name), "keep\n") << name;

    // A smaller table written over the ended job: its third run's leftovers go too.
    putAll();
    const TClusterJobResult again = WriteClusterJob(PlantTable(decks, {1, 2}), {dir, engine, 1, "", ""});
    ASSERT_TRUE(again.Ok()) << again.Message;
    for (const std::string& name : temporaries)
        EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
    for (const std::string& name : lookAlikes)
        EXPECT_EQ(Slurp(dir + "/" + name), "keep\n") << name;
}

// A table larger than the cluster's job arrays goes as several arrays, with the same numbering of tasks
// and the job ids of all arrays collected as one job.
TEST(ClusterJob, aTableLargerThanTheJobArraysGoesInParts) {
    const struct {
        int Tasks, MaxArraySize;
        std::vector<TClusterArray> Arrays;
    } cases[] = {
        {3, 1001, {{1, 3}}},
        {1001, 1001, {{1, 1001}}},
        {1002, 1001, {{1, 1001}, {1002, 1}}},
        {2500, 1001, {{1, 1001}, {1002, 1001}, {2003, 498}}},
        {3, 1, {{1, 1}, {2, 1}, {3, 1}}},
        {4, 0, {{1, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClusterArrays(c.Tasks, c.MaxArraySize), c.Arrays) << c.Tasks << " " << c.MaxArraySize;

    TempDir tmp;
    const TTable table = PlantTable(tmp / "decks", {0, 0, 0, 0, 0, 0, 0});
    const std::string dir = tmp / "job";
    const std::string engine = tmp / "engine/ZEPHOR.exe";
    WriteFakeEngine(engine);
    TClusterJobRequest request{dir, engine, 2, "", table.FileName};
    request.MaxArraySize = 3;
    ASSERT_TRUE(WriteClusterJob(table, request).Ok());
    TClusterJobInfo info;
    std::string error;
    ASSERT_TRUE(ReadClusterJobInfo(dir, info, error)) << error;
    EXPECT_EQ(info.ArrayTasks, 3);
    EXPECT_EQ(ClusterSbatchArguments(info), (std::vector<std::vector<std::string>>{
                                                {"--parsable", "--array=0-2%2", "slurm-job.sh", "0"},
                                                {"--parsable", "--array=0-2%2", "slurm-job.sh", "3"},
                                                {"--parsable", "--array=0-0%2", "slurm-job.sh", "6"},
                                            }));
    info.ArrayTasks = 1001;
    EXPECT_EQ(ClusterSbatchArguments(info),
              (std::vector<std::vector<std::string>>{{"--parsable", "slurm-job.sh"}}));

    // The array script runs the task of its offset and index, with the task's own output files.
    EXPECT_EQ(Shell("cd / && SLURM_ARRAY_TASK_ID=1 bash " + ShellQuoted(dir + "/slurm-job.sh") + " 3"), 0);
    EXPECT_EQ(Slurp(dir + "/run-5.exit"), "0\n");
    EXPECT_EQ(Slurp(dir + "/PLANT5.args"), dir + "/PLANT5.TMP\n/N\n" + dir + "\n");
    EXPECT_TRUE(fs::exists(dir + "/task-5.out") && fs::exists(dir + "/task-5.err"));
    EXPECT_FALSE(fs::exists(dir + "/run-2.exit"));

    // By hand, slurm-submit.sh submits the arrays one after the other and records their ids.
    const std::string bin = tmp / "bin";
    fs::create_directories(bin);
    Put(bin + "/sbatch",
        "#!/bin/bash\necho \"$*\" >>\"$0.calls\"\nn=$(wc -l <\"$0.calls\")\necho \"$((n + 100));c\"\n");
    fs::permissions(bin + "/sbatch", fs::perms::owner_all);
    EXPECT_EQ(Shell("PATH=" + ShellQuoted(bin) + ":$PATH bash " + ShellQuoted(dir + "/slurm-submit.sh") +
                    " >/dev/null"),
              0);
    EXPECT_EQ(Slurp(bin + "/sbatch.calls"),
              "--parsable --array=0-2%2 slurm-job.sh 0\n"
              "--parsable --array=0-2%2 --dependency=afterany:101 slurm-job.sh 3\n"
              "--parsable --array=0-0%2 --dependency=afterany:102 slurm-job.sh 6\n");
    ASSERT_TRUE(ReadClusterJobInfo(dir, info, error)) << error;
    EXPECT_EQ(info.JobId, "101,102,103");
    EXPECT_EQ(ClusterJobIds(info), (std::vector<std::string>{"101", "102", "103"}));
    EXPECT_FALSE(info.Submitted.empty());

    // An array refused after the first: those submitted are cancelled, and no id is recorded.
    ASSERT_TRUE(WriteClusterJob(table, request).Ok());
    Put(bin + "/sbatch",
        "#!/bin/bash\n[ -e \"$0.once\" ] && { echo refused >&2; exit 1; }\n: >\"$0.once\"\necho 300\n");
    Put(bin + "/scancel", "#!/bin/bash\necho \"$*\" >\"$0.calls\"\n");
    fs::permissions(bin + "/scancel", fs::perms::owner_all);
    EXPECT_EQ(Shell("PATH=" + ShellQuoted(bin) + ":$PATH bash " + ShellQuoted(dir + "/slurm-submit.sh") +
                    " >/dev/null 2>&1"),
              1);
    EXPECT_EQ(Slurp(bin + "/scancel.calls"), "300\n");
    ASSERT_TRUE(ReadClusterJobInfo(dir, info, error)) << error;
    EXPECT_EQ(info.JobId, "");
}

// A node without the engine: the task records it apart from an engine's exit code, with the node.
TEST(ClusterJob, anEngineMissingOnTheNodeIsRecordedAsSuch) {
    TempDir tmp;
    const TTable table = PlantTable(tmp / "decks", {0, 0});
    const std::string dir = tmp / "job";
    const TClusterJobResult job = WriteClusterJob(table, {dir, tmp / "nowhere/ZEPHOR.exe", 1, "", ""});
    ASSERT_TRUE(job.Ok()) << job.Message;
    EXPECT_EQ(Shell("SLURMD_NODENAME=node7 bash " + ShellQuoted(dir + "/run-task.sh") + " 1 2>/dev/null"),
              127);
    EXPECT_EQ(Slurp(dir + "/run-1.exit"), "not-found node7\n");
    const std::vector<TClusterRunOutcome> outcomes = ReadClusterOutcomes(dir, job.Runs);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].Outcome, TClusterRunOutcome::Failed);
    EXPECT_TRUE(outcomes[0].EngineNotFound);
    EXPECT_EQ(outcomes[0].Node, "node7");
    EXPECT_EQ(outcomes[0].ExitCode, 127);
    // An engine that itself ends with 127 is no missing engine.
    Put(dir + "/run-2.exit", "127\n");
    EXPECT_FALSE(ReadClusterOutcomes(dir, job.Runs)[1].EngineNotFound);
}
