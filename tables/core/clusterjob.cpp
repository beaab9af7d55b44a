/*
 * Writes a job directory from which a cluster runs a table's runs as separate tasks (Slurm job
 * arrays, or GNU parallel over SSH logins), and reads back what those tasks left there.
 * WriteClusterJob writes the run decks, copies in the inputs the runs share, then writes the
 * manifest (task, run and run deck on each line), the task script, the job info and the scripts
 * that start the job; if any step fails, everything it wrote is removed. Each task marks its start
 * with a run-R.started file and leaves its exit code in run-R.exit. ReadClusterOutcomes reads
 * these marks, and CollectClusterJob copies each ended run's files back beside the deck. The
 * remaining functions format and parse the manifest and the job info, and parse what sbatch,
 * squeue, sacct and scontrol print.
 */
#include "clusterjob.h"

#include "decklines.h"
#include "lib1.h"
#include "paths.h"
#include "runrecord.h"
#include "tabledeck.h"
#include "textio.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

namespace bramoli {

namespace fs = std::filesystem;

namespace {

// These suffixes must match the names the task script writes (run-$run.exit, run-$run.started) and
// the names RemoveEarlierJob deletes.
constexpr const char* ExitSuffix = ".exit";
constexpr const char* StartedSuffix = ".started";
/// The start of an exit-code file whose task found no engine on its node (the node's name follows).
constexpr const char* NotFoundMark = "not-found ";

// The common stem of a run's files: run 12 gives run-12, so its exit file is run-12.exit.
std::string RunFileStem(int run) {
    return "run-" + std::to_string(run);
}

/// The run's exit-code file and the file its task makes when it starts.
std::string ExitFile(const std::string& directory, int run) {
    return JoinPath(directory, RunFileStem(run) + ExitSuffix);
}
std::string StartedFile(const std::string& directory, int run) {
    return JoinPath(directory, RunFileStem(run) + StartedSuffix);
}

/// The directory without "." and ".." parts and without a trailing "/".
std::string NormalDir(const std::string& dir) {
    // lexically_normal drops "." and ".." without touching the disk but keeps a trailing
    // separator, so the loop strips it: /a/b/../c/ becomes /a/c, and "/" alone stays.
    std::string normal = fs::path(dir).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// Tabs separate the manifest's fields and line breaks end its lines, so such names would split
// lines in ParseClusterManifest and in the scripts' reads.
bool HasLineBreakOrTab(const std::string& s) {
    return s.find_first_of("\t\r\n") != std::string::npos;
}

/// A Slurm job name from the table's or deck's name: letters, digits, "_", "-" and "." only, so that
/// the #SBATCH line reads the same to every version of sbatch.
std::string JobName(const TTable& table) {
    // The table's own file name is preferred; a table without one is named after its deck.
    const std::string from = table.FileName.empty() ? table.DeckName.Text : table.FileName;
    std::string name;
    // At most 40 characters of the name before its last dot, with anything else turned into "_":
    // "my table.tbl" gives my_table.
    for (char c : UpToLastDot(FileNamePart(from)).substr(0, 40)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        name += plain ? c : '_';
    }
    return name.empty() ? "bramoli" : name;
}

/// The file a line of an ASSIGN names, as the engine reads it: quotes gone, "\" read as "/", "***."
/// standing for the deck path without its extension; relative to the deck's directory unless absolute.
/// Empty for a line that is no assignment.
std::string AssignedName(const std::string& line, const std::string& deck) {
    // A line that is no assignment gives no value, and so an empty result.
    const auto name = AssignedOutputFile(line, deck);
    if (!name)
        return {};
    std::string path = Unquote(*name);
    // Backslashes become slashes so that the name joins and compares as a POSIX path in the job
    // directory.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

/// Whether the relative name stays within its directory (no ".." part).
bool StaysInside(const std::string& relative) {
    // Going through the path's parts catches a ".." anywhere: a/../b is refused even though it
    // would normalize to a name inside.
    for (const fs::path& part : fs::path(relative))
        if (part == "..")
            return false;
    // An empty name, or one starting at the root, is not inside.
    return !relative.empty() && relative.front() != '/';
}

/// The assigned names of a deck file (upper-cased for comparison).
std::set<std::string> AssignedNamesOf(const std::string& deck) {
    std::set<std::string> names;
    std::string content, error;
    // An unreadable deck gives an empty set, and then InputFiles finds no input to copy.
    if (!ReadWholeFile(deck, content, error))
        return names;
    ForEachLine(content, [&](std::string_view line) {
        const std::string name = AssignedName(std::string(line), deck);
        if (!name.empty())
            names.insert(UpperCase(name));
    });
    return names;
}

/// The input files of the job: names the deck assigns, relative and within the deck's directory, that
/// exist there and that a run deck assigns under the same name (a name that carries the run number is
/// a run's own output). Each as its name beside the deck (letter case as found) and its path there.
std::vector<std::pair<std::string, std::string>> InputFiles(const std::string& deck,
                                                            const std::string& runDeck, std::string& error) {
    std::vector<std::pair<std::string, std::string>> inputs;
    std::string content;
    // A failure to read the deck leaves its message in error, which WriteClusterJob treats as the
    // job's failure.
    if (!ReadWholeFile(ResolveCase(deck), content, error))
        return inputs;
    // Only names that the first run deck assigns unchanged count as inputs; a name the table
    // varies per run is missing from this set.
    const std::set<std::string> runNames = AssignedNamesOf(runDeck);
    const std::string deckDir = DirPart(deck);
    std::set<std::string> seen;
    ForEachLine(content, [&](std::string_view text) {
        const std::string name = AssignedName(std::string(text), deck);
        // Absolute names and names leaving the directory are skipped, because their files could
        // not be placed inside the job directory.
        if (name.empty() || IsAbsolutePath(name) || !StaysInside(name) || !runNames.count(UpperCase(name)))
            return;
        const std::string source = ResolveCase(JoinPath(deckDir, name));
        std::error_code ec;
        // A missing or non-regular file is skipped: such a name is an output that no run has
        // written yet.
        if (!fs::is_regular_file(source, ec))
            return;
        // The name keeps its directory part as written in the deck, and its file name as
        // ResolveCase found it on disk.
        const std::string relative = JoinPath(DirPart(name), FileNamePart(source));
        // seen drops a file that is assigned twice, so it is copied and listed only once.
        if (seen.insert(relative).second)
            inputs.emplace_back(relative, source);
    });
    return inputs;
}

// The script looks up the task in the manifest's tab-separated lines and exits with 2 when the
// task is not there. It removes an old exit file before making the started file, so a rerun never
// shows a stale code. It writes the exit code under a .part name and renames it with mv -f, so a
// reader sees the whole code or nothing. An engine missing on the node leaves NotFoundMark
// followed by the node's name, with exit status 127.
std::string TaskScript(const std::string& directory, const std::string& engine) {
    return "#!/bin/bash\n"
           "# run-task.sh TASK: runs the engine on the run deck of the manifest's line for TASK, in the job\n"
           "# directory. run-R.started marks the run's start; run-R.exit receives the engine's exit code.\n"
           "dir=" +
           ShellQuoted(directory) + "\nengine=" + ShellQuoted(engine) +
           "\n"
           "task=${1:?usage: run-task.sh TASK}\n"
           "cd -- \"$dir\" || exit 1\n"
           "found=\n"
           "while IFS=$'\\t' read -r t run deck; do\n"
           "    if [ \"$t\" = \"$task\" ]; then found=1; break; fi\n"
           "done <manifest.txt\n"
           "if [ -z \"$found\" ]; then\n"
           "    echo \"task $task is not in $dir/manifest.txt\" >&2\n"
           "    exit 2\n"
           "fi\n"
           "rm -f -- \"run-$run.exit\"\n"
           ": >\"run-$run.started\"\n"
           "# An engine missing on this node is told apart from an engine that ended with a code.\n"
           "if [ ! -e \"$engine\" ]; then\n"
           "    node=${SLURMD_NODENAME:-$(uname -n)}\n"
           "    echo \"the engine $engine was not found on $node\" >&2\n"
           "    printf 'not-found %s\\n' \"$node\" >\"run-$run.exit.part\" &&\n"
           "        mv -f -- \"run-$run.exit.part\" \"run-$run.exit\"\n"
           "    exit 127\n"
           "fi\n"
           "\"$engine\" \"$dir/$deck\" /N\n"
           "code=$?\n"
           "printf '%s\\n' \"$code\" >\"run-$run.exit.part\" && mv -f -- \"run-$run.exit.part\" "
           "\"run-$run.exit\"\n"
           "exit \"$code\"\n";
}

// For 250 runs with 4 at once the header reads --array=0-249%4. Task numbers are OFFSET+index+1,
// so one script serves every part of a split job, each part given its own --array on the sbatch
// command line. Slurm's output files are discarded because the exec line sends each task's output
// to task-T.out and task-T.err.
std::string SlurmScript(const std::string& directory, const std::string& jobName, int tasks, int atOnce) {
    const std::string dir = ShellQuoted(directory);
    return "#!/bin/bash\n"
           "#SBATCH --job-name=" +
           jobName + "\n#SBATCH --array=0-" + std::to_string(tasks - 1) + "%" + std::to_string(atOnce) +
           "\n"
           "#SBATCH --output=/dev/null\n"
           "#SBATCH --error=/dev/null\n"
           "# Submit in the job directory: sbatch slurm-job.sh [OFFSET]. Array task I runs the\n"
           "# manifest's task OFFSET+I+1 and writes task-T.out and task-T.err for it; a table larger than\n"
           "# the cluster's job arrays is submitted in parts by slurm-submit.sh.\n"
           "task=$((${1:-0} + SLURM_ARRAY_TASK_ID + 1))\n"
           "exec /bin/bash " +
           ShellQuoted(JoinPath(directory, ClusterTaskScriptName)) + " \"$task\" >" + dir +
           "\"/task-$task.out\" 2>" + dir + "\"/task-$task.err\"\n";
}

/// slurm-submit.sh: the arrays submitted one after the other as the program submits them, with the job
/// ids recorded in job.txt.
std::string SubmitScript(const std::string& directory, const TClusterJobInfo& info) {
    // The parts are offset:count pairs with offset First-1: 2500 tasks in arrays of 1000 give
    // 0:1000 1000:1000 2000:500.
    const std::vector<TClusterArray> arrays = ClusterArrays(info.RunCount, info.ArrayTasks);
    std::string text =
        "#!/bin/bash\n"
        "# slurm-submit.sh: submits the " +
        std::to_string(info.RunCount) + " tasks of the job as " + std::to_string(arrays.size()) +
        " Slurm job arrays of at most " + std::to_string(info.ArrayTasks) +
        " tasks (the cluster's\n"
        "# MaxArraySize), each after the one before has ended, and records their ids in job.txt.\n"
        "cd -- " +
        ShellQuoted(directory) +
        " || exit 1\n"
        "ids=\n"
        "for part in";
    for (const TClusterArray& a : arrays)
        text += " " + std::to_string(a.First - 1) + ":" + std::to_string(a.Count);
    // Each later array depends afterany on the one before, so it starts only after that one has
    // ended, whatever its outcome. A failed sbatch cancels all arrays submitted so far. The id is
    // cut at ";", because --parsable may also print a cluster name.
    text += "; do\n"
            "    offset=${part%%:*} count=${part#*:}\n"
            "    id=$(sbatch --parsable --array=0-$((count - 1))%" +
            std::to_string(std::max(1, info.AtOnce)) +
            " ${ids:+--dependency=afterany:${ids##*,}} slurm-job.sh \"$offset\") || {\n"
            "        [ -z \"$ids\" ] || scancel ${ids//,/ }\n"
            "        exit 1\n"
            "    }\n"
            "    ids=${ids:+$ids,}${id%%;*}\n"
            "done\n"
            "printf 'Job=%s\\nSubmitted=%s\\n' \"$ids\" \"$(date -u +%Y-%m-%dT%H:%M:%SZ)\" >>job.txt\n"
            "echo \"Submitted job $ids\"\n";
    return text;
}

// The task numbers are the first column of the manifest's non-comment lines. parallel runs the
// task script for each of them in the job directory on the logins listed in the hosts file (the
// script's first argument may name another), at most atOnce per login, and logs to parallel.log.
std::string ParallelScript(const std::string& directory, const std::string& hosts, int atOnce) {
    return "#!/bin/bash\n"
           "# parallel-job.sh [HOSTS]: every task of the manifest with GNU parallel, " +
           std::to_string(atOnce) +
           " at once on each SSH login\n"
           "# of HOSTS (one a line; \":\" is this machine). Each task runs in the job directory, which "
           "every\n"
           "# login must see under the same path.\n"
           "dir=" +
           ShellQuoted(directory) + "\nhosts=${1:-" + ShellQuoted(hosts) +
           "}\n"
           "grep -v '^#' \"$dir/manifest.txt\" | cut -f 1 |\n"
           "    parallel --sshloginfile \"$hosts\" --workdir \"$dir\" -j " +
           std::to_string(atOnce) + " --joblog \"$dir/parallel.log\" /bin/bash ./run-task.sh {}\n";
}

/// Removes what an earlier job left in the directory that would tell about this one: its scripts that
/// start a job, its bookkeeping, the run files of its tasks and the temporaries its engines left when
/// they were ended while writing a file.
void RemoveEarlierJob(const std::string& directory) {
    std::error_code ec;
    std::string manifest, error;
    std::vector<TClusterRun> earlierRuns;
    // The old manifest is read first, because it names the run decks through which each earlier
    // run's temporaries are found.
    if (ReadWholeFile(JoinPath(directory, ClusterManifestName), manifest, error) &&
        ParseClusterManifest(manifest, earlierRuns, error))
        for (const TClusterRun& run : earlierRuns)
            RemoveRunTemporaries(ClusterRunFiles(directory, run));
    for (const char* name :
         {ClusterSlurmScriptName, ClusterSubmitScriptName, ClusterParallelScriptName, ClusterJobFileName})
        fs::remove(JoinPath(directory, name), ec);
    // Only run files and task output are removed; the hosts file and any other file stay.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool runFile =
            name.rfind("run-", 0) == 0 &&
            (name.ends_with(ExitSuffix) || name.ends_with(StartedSuffix) || name.ends_with(".exit.part"));
        const bool taskFile =
            name.rfind("task-", 0) == 0 && (name.ends_with(".out") || name.ends_with(".err"));
        if (runFile || taskFile) {
            std::error_code removeError;
            // A separate error code keeps one failed removal from ending the loop, which stops
            // once ec is set.
            fs::remove(it->path(), removeError);
        }
    }
}

bool MakeExecutable(const std::string& file, std::string& error) {
    std::error_code ec;
    // The execute bits are added to the permissions already there, for owner, group and others.
    fs::permissions(file, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    if (ec)
        error = "Cannot make " + file + " executable: " + ec.message();
    return !ec;
}

} // namespace

// Wraps the text in single quotes and writes each quote inside as '\'' (close, escaped quote,
// reopen): it's gives 'it'\''s'. $, blanks and backslashes pass unchanged inside single quotes.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The steps go in this order: check the request, make and clear the directory, write the run
// decks, refuse outputs that runs share when tasks may run together, number the runs, copy the
// inputs, hash them into the job info, then write the bookkeeping and the scripts. On success Runs
// and Inputs describe the job; on failure Message and Reason tell why, and both lists are empty.
TClusterJobResult WriteClusterJob(const TTable& table, const TClusterJobRequest& request) {
    TClusterJobResult result;
    const std::string dir = NormalDir(request.Directory);
    const std::string& deck = table.DeckName.Text;
    const auto fail = [&](std::string message, std::string reason) {
        result.Message = std::move(message);
        result.Reason = std::move(reason);
        return result;
    };
    // The directory and the engine go into the scripts as absolute paths, because tasks running on
    // other nodes cd into the directory and start the engine from there.
    if (dir.empty() || dir.front() != '/')
        return fail("The job directory " + dir + " is not an absolute path.", {});
    if (request.EngineExe.empty() || request.EngineExe.front() != '/')
        return fail("The engine " + request.EngineExe + " is not an absolute path.", {});
    if (table.RunCount < 1)
        return fail("The table has no runs.", {});
    if (HasLineBreakOrTab(dir) || HasLineBreakOrTab(deck) || HasLineBreakOrTab(request.EngineExe) ||
        HasLineBreakOrTab(request.HostsFile))
        return fail("A name with a tab or a line break cannot go into the job's manifest and scripts.", {});
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        return fail("Cannot make the job directory " + dir, ec ? ec.message() : "it is not a directory");
    // Stale exit and started files are cleared before anything is written, so they cannot be read
    // later as outcomes of this job.
    RemoveEarlierJob(dir);

    // Whatever was written goes again when a later step fails: no part of a job stays to be started.
    std::vector<std::string> written;
    const auto failAndRemove = [&](std::string message, std::string reason) {
        for (const std::string& f : written) {
            std::error_code removeError;
            fs::remove(f, removeError);
        }
        result.Runs.clear();
        result.Inputs.clear();
        return fail(std::move(message), std::move(reason));
    };

    // The run decks are listed in written even when the call fails, so any decks it did write are
    // removed as well.
    const TRunDeckResult decks = WriteTableDeckInto(table, dir);
    written = decks.Written;
    if (!decks.Ok())
        return failAndRemove(decks.Message, decks.Reason);
    // With one task at a time, runs that write the same file cannot overwrite each other, so the
    // check is only needed above 1.
    if (request.MaxAtOnce > 1) {
        const std::vector<std::string> shared = FilesSharedByRuns(decks.Written);
        if (!shared.empty())
            return failAndRemove("Every run of this table writes " + FileNamePart(shared.front()) +
                                     ", so tasks at the same time would write over each other's results. "
                                     "Name the file after the deck (***" +
                                     shared.front().substr(UpToLastDot(shared.front()).size()) +
                                     ") in its ASSIGN line, or run 1 task at once.",
                                 {});
    }
    // The i-th deck written is run i+1 and also task i+1, so task and run carry the same number in
    // this manifest.
    for (std::size_t i = 0; i < decks.Written.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        result.Runs.push_back({number, number, FileNamePart(decks.Written[i])});
    }

    std::string error;
    // Inputs are judged against the first run deck; a name that differs between run decks is an
    // output.
    const auto inputs = InputFiles(deck, decks.Written.front(), error);
    if (!error.empty())
        return failAndRemove(error, {});
    for (const auto& [relative, source] : inputs) {
        const std::string target = JoinPath(dir, relative);
        fs::create_directories(DirPart(target), ec);
        if (!CopyFileAtomically(source, target, error))
            return failAndRemove("Cannot copy the input file " + source + " into the job directory.", error);
        // Each copy goes into written, so a later failure removes the copied inputs too.
        written.push_back(target);
        result.Inputs.push_back(relative);
    }

    const std::string hosts = request.HostsFile.empty() ? JoinPath(dir, ClusterHostsName) : request.HostsFile;
    TClusterJobInfo info;
    info.TableFile = request.TableFile;
    info.Deck = deck;
    info.RunCount = table.RunCount;
    info.Written = ClusterTimeNow();
    info.Engine = request.EngineExe;
    info.AtOnce = std::max(1, request.MaxAtOnce);
    info.ArrayTasks = std::max(1, request.MaxArraySize);
    // The hashes are taken from the copies in the job directory, so that CollectClusterJob can
    // tell whether a run rewrote an input.
    for (const auto& [relative, source] : inputs) {
        std::string content;
        ReadWholeFile(JoinPath(dir, relative), content, error);
        info.Inputs.push_back({relative, ClusterContentHash(content)});
    }
    const int atOnce = std::max(1, request.MaxAtOnce);
    struct File {
        std::string Name, Content;
        bool Executable;
    };
    std::vector<File> files = {
        {ClusterManifestName, FormatClusterManifest(result.Runs), false},
        {ClusterTaskScriptName, TaskScript(dir, request.EngineExe), true},
        {ClusterJobFileName, FormatClusterJobInfo(info), false},
    };
    // The hosts file is the user's to edit: one already there stays as it is.
    if (!fs::exists(JoinPath(dir, ClusterHostsName), ec))
        files.push_back({ClusterHostsName, ":\n", false});
    files.push_back({ClusterSlurmScriptName, SlurmScript(dir, JobName(table), table.RunCount, atOnce), true});
    // The submit script is needed only when the runs exceed one job array.
    if (ClusterArrays(info.RunCount, info.ArrayTasks).size() > 1)
        files.push_back({ClusterSubmitScriptName, SubmitScript(dir, info), true});
    files.push_back({ClusterParallelScriptName, ParallelScript(dir, hosts, atOnce), true});
    // Each file is written atomically and added to written before its mode is set, so a failure at
    // either step removes it.
    for (const File& f : files) {
        const std::string path = JoinPath(dir, f.Name);
        if (!WriteFileAtomically(path, f.Content, error))
            return failAndRemove("Cannot write the job file " + path, error);
        written.push_back(path);
        if (f.Executable && !MakeExecutable(path, error))
            return failAndRemove(error, {});
    }
    return result;
}

std::string FormatClusterManifest(const std::vector<TClusterRun>& runs) {
    // The header line starts with "#", which ParseClusterManifest skips.
    std::string text = "# task\trun\trun deck\n";
    for (const TClusterRun& r : runs)
        text += std::to_string(r.Task) + "\t" + std::to_string(r.Run) + "\t" + r.RunDeck + "\n";
    return text;
}

// Blank and "#" lines are skipped. Each other line must be a positive task, a positive run and a
// non-empty deck name, separated by tabs: "3\t3\tdeck-3.dat" gives task 3, run 3. The first bad
// line stops the parse with false, and runs keeps the lines read before it.
bool ParseClusterManifest(const std::string& text, std::vector<TClusterRun>& runs, std::string& error) {
    runs.clear();
    int lineNumber = 0;
    bool ok = true;
    ForEachLine(text, [&](std::string_view view) {
        ++lineNumber;
        if (!ok || view.empty() || view.front() == '#')
            return;
        const std::string line(view);
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        const auto task = tab1 == std::string::npos ? std::nullopt : ParseInteger(line.substr(0, tab1));
        const auto run =
            tab2 == std::string::npos ? std::nullopt : ParseInteger(line.substr(tab1 + 1, tab2 - tab1 - 1));
        // A carriage return cannot come from the writer (run deck names have none).
        if (!task || !run || *task < 1 || *run < 1 || tab2 + 1 >= line.size() ||
            line.find('\r') != std::string::npos) {
            error = "Line " + std::to_string(lineNumber) + " of the manifest is not a run: " + line;
            ok = false;
            return;
        }
        runs.push_back({*task, *run, line.substr(tab2 + 1)});
    });
    return ok;
}

// One key=value line per field, then one "Input=HASH NAME" line per copied input;
// ParseClusterJobInfo reads exactly this form.
std::string FormatClusterJobInfo(const TClusterJobInfo& info) {
    std::string text = "Job=" + info.JobId + "\nTable=" + info.TableFile + "\nDeck=" + info.Deck +
                       "\nRuns=" + std::to_string(info.RunCount) + "\nWritten=" + info.Written +
                       "\nSubmitted=" + info.Submitted + "\nEngine=" + info.Engine +
                       "\nAtOnce=" + std::to_string(info.AtOnce) +
                       "\nArrayTasks=" + std::to_string(info.ArrayTasks) + "\n";
    for (const TClusterJobInfo::Input& input : info.Inputs)
        text += "Input=" + input.Hash + " " + input.Name + "\n";
    return text;
}

// info starts empty, unknown keys are ignored, and a key seen twice keeps its last value. A
// missing key leaves its field at its default.
bool ParseClusterJobInfo(const std::string& text, TClusterJobInfo& info, std::string& error) {
    info = {};
    bool ok = true;
    ForEachLine(text, [&](std::string_view view) {
        if (!ok || view.empty())
            return;
        const std::string line(view);
        // A carriage return within a line cannot come from the writer: the file is damaged.
        if (line.find('\r') != std::string::npos) {
            error = "The job file has a damaged line: " + line;
            ok = false;
            return;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = "The job file has a line without \"=\": " + line;
            ok = false;
            return;
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "Job") {
            info.JobId = value;
        } else if (key == "Table") {
            info.TableFile = value;
        } else if (key == "Deck") {
            info.Deck = value;
        } else if (key == "Runs" || key == "AtOnce" || key == "ArrayTasks") {
            const auto n = ParseInteger(value);
            if (!n || *n < 0) {
                error = "The job file's " + key + " is not a number: " + value;
                ok = false;
                return;
            }
            (key == "Runs" ? info.RunCount : key == "AtOnce" ? info.AtOnce : info.ArrayTasks) = *n;
        } else if (key == "Engine") {
            info.Engine = value;
        } else if (key == "Written") {
            info.Written = value;
        } else if (key == "Submitted") {
            info.Submitted = value;
        } else if (key == "Input") {
            const auto blank = value.find(' ');
            if (blank == std::string::npos) {
                error = "The job file's input line has no hash: " + line;
                ok = false;
                return;
            }
            // The hash is split off at the first blank only, so an input name that contains blanks
            // survives.
            info.Inputs.push_back({value.substr(blank + 1), value.substr(0, blank)});
        }
    });
    return ok;
}

bool ReadClusterJobInfo(const std::string& directory, TClusterJobInfo& info, std::string& error) {
    std::string text;
    return ReadWholeFile(JoinPath(directory, ClusterJobFileName), text, error) &&
           ParseClusterJobInfo(text, info, error);
}

bool WriteClusterJobInfo(const std::string& directory, const TClusterJobInfo& info, std::string& error) {
    return WriteFileAtomically(JoinPath(directory, ClusterJobFileName), FormatClusterJobInfo(info), error);
}

// Each byte is XORed in and then multiplied by the constant, wrapping modulo 2^64. Equal contents
// always give equal texts; CollectClusterJob relies only on this to see whether an input changed.
std::string ClusterContentHash(const std::string& content) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : content) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char* const digits = "0123456789abcdef";
    std::string text(16, '0');
    // The nibbles are filled from the right, so the text is h in 16 lowercase hex digits, most
    // significant first, with leading zeros.
    for (int i = 15; i >= 0; --i, h >>= 4)
        text[static_cast<std::size_t>(i)] = digits[h & 15];
    return text;
}

std::string ClusterTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r is the POSIX reentrant form, and the Z in the format marks the time as UTC.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// sbatch --parsable prints the id, or the id, a ";" and a cluster name: "12345;main\n" gives
// 12345. Anything that is not all digits gives no id.
std::optional<std::string> ParseSbatchJobId(const std::string& output) {
    std::string id = TrimmedBoth(output);
    if (const auto semicolon = id.find(';'); semicolon != std::string::npos)
        id = id.substr(0, semicolon);
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return id;
}

// Each line is read as "id|STATE", and lines without "|", such as headers, are skipped. States
// that have ended, such as COMPLETED or FAILED, are counted in neither total.
TClusterQueueState ParseSqueueTasks(const std::string& output) {
    TClusterQueueState state;
    ForEachLine(output, [&](std::string_view view) {
        const std::string line(view);
        const auto bar = line.find('|');
        if (bar == std::string::npos)
            return;
        const std::string s = TrimmedBoth(line.substr(bar + 1));
        if (s == "PENDING" || s.rfind("REQUEUE", 0) == 0 || s == "RESV_DEL_HOLD")
            ++state.Pending;
        else if (s == "RUNNING" || s == "CONFIGURING" || s == "COMPLETING" || s == "SUSPENDED" ||
                 s == "STOPPED" || s == "RESIZING" || s == "SIGNALING" || s == "STAGE_OUT")
            ++state.Running;
    });
    return state;
}

// Lines look like "ID_INDEX|STATE". With job ids 100,200 and arrays of 1000, the line
// "200_5|COMPLETED" maps to task 1000 + 5 + 1 = 1006. The state is cut at its first blank, so
// "CANCELLED by 42" gives CANCELLED. Ids not in the job info are skipped, and a later line for the
// same task overrides an earlier one.
std::map<int, std::string> ParseSacctTasks(const std::string& output, const TClusterJobInfo& info) {
    // Array k of the job begins after k full arrays; index I of an array is its task I+1 there.
    std::map<std::string, int> offsets;
    const std::vector<std::string> ids = ClusterJobIds(info);
    for (std::size_t k = 0; k < ids.size(); ++k)
        offsets[ids[k]] = static_cast<int>(k) * info.ArrayTasks;
    std::map<int, std::string> tasks;
    ForEachLine(output, [&](std::string_view view) {
        const std::string line(view);
        const auto underscore = line.find('_');
        const auto bar = line.find('|');
        if (underscore == std::string::npos || bar == std::string::npos || bar < underscore)
            return;
        const auto offset = offsets.find(line.substr(0, underscore));
        const auto index = ParseInteger(line.substr(underscore + 1, bar - underscore - 1));
        if (offset == offsets.end() || !index || *index < 0)
            return;
        std::string state = TrimmedBoth(line.substr(bar + 1));
        state = state.substr(0, state.find(' '));
        if (!state.empty())
            tasks[offset->second + *index + 1] = state;
    });
    return tasks;
}

// Job ids are split at commas and empty pieces are dropped: "100,,200," gives 100 and 200.
std::vector<std::string> ClusterJobIds(const TClusterJobInfo& info) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < info.JobId.size()) {
        const std::size_t comma = std::min(info.JobId.find(',', start), info.JobId.size());
        if (comma > start)
            ids.push_back(info.JobId.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

// A maxArraySize of zero or less means a single array of all tasks, and zero tasks give none. For
// 5 tasks in arrays of 2 this gives {1,2}, {3,2}, {5,1} (First is 1-based).
std::vector<TClusterArray> ClusterArrays(int tasks, int maxArraySize) {
    const int size = maxArraySize > 0 ? maxArraySize : std::max(1, tasks);
    std::vector<TClusterArray> arrays;
    // Counted wide: the last array may end near the largest int.
    for (long long first = 1; first <= tasks; first += size)
        arrays.push_back(
            {static_cast<int>(first), static_cast<int>(std::min<long long>(size, tasks - first + 1))});
    return arrays;
}

// One array needs only --parsable and the script, because the script's header already holds
// --array. With several arrays, each gets its own --array=0-(Count-1)%AtOnce and the offset
// First-1, the same values SubmitScript uses.
std::vector<std::vector<std::string>> ClusterSbatchArguments(const TClusterJobInfo& info) {
    std::vector<std::vector<std::string>> all;
    const std::vector<TClusterArray> arrays = ClusterArrays(info.RunCount, info.ArrayTasks);
    for (const TClusterArray& a : arrays) {
        std::vector<std::string> args = {"--parsable"};
        // One array: the script's own --array line holds.
        if (arrays.size() > 1)
            args.push_back("--array=0-" + std::to_string(a.Count - 1) + "%" +
                           std::to_string(std::max(1, info.AtOnce)));
        args.push_back(ClusterSlurmScriptName);
        if (arrays.size() > 1)
            args.push_back(std::to_string(a.First - 1));
        all.push_back(std::move(args));
    }
    return all;
}

// Reads "MaxArraySize=1001"-style lines, blanks around the key allowed; the last such line wins,
// and a value that is not a number gives no result.
std::optional<int> ParseSlurmMaxArraySize(const std::string& scontrolOutput) {
    std::optional<int> size;
    ForEachLine(scontrolOutput, [&](std::string_view view) {
        const std::string line(view);
        const auto eq = line.find('=');
        if (eq == std::string::npos || TrimmedBoth(line.substr(0, eq)) != "MaxArraySize")
            return;
        size = ParseInteger(line.substr(eq + 1));
    });
    return size;
}

// One outcome per run, in the order of runs. An exit file marks the run as ended: a NotFoundMark
// line is a failure with 127 and the node's name, 0 is Done, and any other code is Failed, with -1
// for text that is no number. Without an exit file, a started file means Running, and otherwise
// the outcome keeps its default.
std::vector<TClusterRunOutcome> ReadClusterOutcomes(const std::string& directory,
                                                    const std::vector<TClusterRun>& runs) {
    std::vector<TClusterRunOutcome> outcomes;
    for (const TClusterRun& r : runs) {
        TClusterRunOutcome o;
        std::string text, error;
        std::error_code ec;
        const bool ended = ReadWholeFile(ExitFile(directory, r.Run), text, error);
        if (ended && text.rfind(NotFoundMark, 0) == 0) {
            o.Outcome = TClusterRunOutcome::Failed;
            o.ExitCode = 127;
            o.EngineNotFound = true;
            o.Node = TrimmedBoth(text.substr(std::string(NotFoundMark).size()));
        } else if (ended) {
            const auto code = ParseInteger(text);
            o.ExitCode = code.value_or(-1);
            o.Outcome = code && *code == 0 ? TClusterRunOutcome::Done : TClusterRunOutcome::Failed;
        } else if (fs::exists(StartedFile(directory, r.Run), ec)) {
            o.Outcome = TClusterRunOutcome::Running;
        }
        outcomes.push_back(o);
    }
    return outcomes;
}

std::vector<std::string> ClusterRunFiles(const std::string& jobDirectory, const TClusterRun& run) {
    const std::string directory = NormalDir(jobDirectory);
    std::vector<std::string> files;
    for (const std::string& path : RunFilesOf(JoinPath(directory, run.RunDeck))) {
        // Only what the run wrote into the job directory comes back; an input is checked for changes
        // by the caller.
        if (path.rfind(directory + "/", 0) != 0 || !StaysInside(path.substr(directory.size() + 1)))
            continue;
        if (std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
    return files;
}

// Outcomes are read first, then the table's run record is removed; if that removal fails, the
// collection stops before anything is copied. For each run, temporaries are removed, and then only
// ended runs (Done or Failed) have their files copied beside the deck, keeping their paths
// relative to the job directory.
TClusterCollectResult CollectClusterJob(const std::string& jobDirectory, const std::vector<TClusterRun>& runs,
                                        const std::string& deckDirectory, const std::string& tableFile) {
    TClusterCollectResult result;
    const std::string directory = NormalDir(jobDirectory);
    result.Outcomes = ReadClusterOutcomes(directory, runs);
    if (!tableFile.empty()) {
        const std::string record = ResolveCase(RunRecordFileName(tableFile));
        std::error_code ec;
        fs::remove(record, ec);
        if (ec) {
            result.Error = "Cannot remove " + record + ": " + ec.message();
            return result;
        }
    }
    TClusterJobInfo info;
    std::string error;
    // A failure to read the job info is not fatal: with no hashes known, every input a run names
    // is copied back.
    ReadClusterJobInfo(directory, info, error);
    std::map<std::string, std::string> inputHashes;
    for (const TClusterJobInfo::Input& input : info.Inputs)
        inputHashes[JoinPath(directory, input.Name)] = input.Hash;
    int lastRun = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The job has ended: what an engine left half written when it was stopped goes, and is never
        // copied beside the deck.
        RemoveRunTemporaries(ClusterRunFiles(directory, runs[i]));
        const TClusterRunOutcome& o = result.Outcomes[i];
        if (o.Outcome != TClusterRunOutcome::Done && o.Outcome != TClusterRunOutcome::Failed)
            continue;
        // LastDone is the deck of the highest-numbered Done run: with runs 1 to 3 where run 3
        // failed, it is run 2's deck.
        if (o.Outcome == TClusterRunOutcome::Done && runs[i].Run > lastRun) {
            lastRun = runs[i].Run;
            result.LastDone = JoinPath(directory, runs[i].RunDeck);
        }
        for (const std::string& file : ClusterRunFiles(directory, runs[i])) {
            const std::string found = ResolveCase(file);
            std::error_code ec;
            if (!fs::is_regular_file(found, ec))
                continue;
            const std::string relative = found.substr(directory.size() + 1);
            const std::string target = JoinPath(deckDirectory, relative);
            if (const auto input = inputHashes.find(found); input != inputHashes.end()) {
                // An input comes back only when a run wrote it.
                std::string content;
                // An unreadable input, or one whose hash has not changed, is left where it is.
                if (!ReadWholeFile(found, content, error) || ClusterContentHash(content) == input->second)
                    continue;
            }
            fs::create_directories(DirPart(target), ec);
            // The first copy that fails stops the collection; the files copied before it stay, and
            // Copied counts them.
            if (!CopyFileAtomically(found, target, error)) {
                result.Error = error;
                return result;
            }
            ++result.Copied;
        }
    }
    return result;
}

} // namespace bramoli
