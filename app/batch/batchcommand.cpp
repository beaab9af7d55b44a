/*
 * Reads the bramoli-batch command line and hands each verb to its handler. RunBatch looks only at
 * the first argument. The set, plot, table, design and sensitivity handlers get the whole vector,
 * verb included, so they count from index 1. Every path returns an exit code: wrong usage goes
 * through Usage, which prints the problem and a hint to err and returns 2, and input errors return
 * 1. The progress flag turns on the progress lines the handlers write to err.
 */
#include "batchcommand.h"

#include "batchdesign.h"
#include "batchexit.h"
#include "batchplot.h"
#include "batchrun.h"
#include "batchset.h"
#include "batchtable.h"
#include "runsettings.h"

#include <charconv>
#include <optional>
#include <ostream>

namespace bramoli {

// The verbs, options and exit codes listed here are plain text, not read from the parsers below,
// so a change to any verb's arguments needs a matching change in this text.
std::string BatchHelpText() {
    return "Usage: bramoli-batch VERB ARGUMENTS...\n"
           "\n"
           "Does from a shell what BRAMOLI does from its menus, without a window.\n"
           "\n"
           "Verbs:\n"
           "  run DECK                  Calculate: runs the engine on a deck or form document (.DCK, .QVD,\n"
           "                            .QVX, .D15, .D16) in the deck's directory, with a form's before\n"
           "                            and after commands around it. The engine is ZEPHOR.exe in the\n"
           "                            engine directory of BRAMOLI.DFT beside this program, or in this\n"
           "                            program's directory. The engine's output passes through.\n"
           "  set FORM NAME=VALUE...    Sets value inputs of a form document (primary units) with their\n"
           "                            range checks and saves the form as the form window does (the old\n"
           "                            file is kept as its .BAK). Nothing is written after any error.\n"
           "  plot FILE.DVP --png|--svg|--pdf|--csv OUT\n"
           "                            Exports a plot file as File > Export Plot does (an OUT without an\n"
           "                            extension gets the format's).\n"
           "  table TABLE.TBL [--jobs N]\n"
           "                            Runs every run of a table file as Run Table does, in the deck's\n"
           "                            directory, N engines at once (default: the Parallel runs\n"
           "                            setting, else the number of processor cores). A PRINT file that\n"
           "                            every run would write makes the runs go one at a time. Failed\n"
           "                            runs are named; their run decks are kept. Ctrl+C ends the\n"
           "                            running engines.\n"
           "  table TABLE.TBL --cluster DIR [--jobs N]\n"
           "                            Writes the runs as a cluster job into DIR (a shared directory),\n"
           "                            N tasks at once, as Parametrics > Run on Cluster does, and\n"
           "                            submits it when sbatch is on the PATH (prints the job id);\n"
           "                            otherwise prints the commands that start it.\n"
           "  table TABLE.TBL --collect DIR\n"
           "                            When the cluster job in DIR has finished, copies its runs' files\n"
           "                            beside the deck and names the failed runs, as Collect Cluster Job\n"
           "                            does.\n"
           "  design DECK --method METHOD --runs N [--levels K] [--seed S] [--scrambled] [--maximin]\n"
           "         [--vars NAME,NAME...] [--range NAME=MIN:MAX]... [--results FILE.RES] --out TABLE.TBL\n"
           "                            Writes a table file of the deck filled from a sampling plan, and\n"
           "                            its plan file TABLE.DOE, without running anything. METHOD is\n"
           "                            factorial (K levels per variable, default 3, equally spaced\n"
           "                            including both ends; no --runs), lhs (N runs of a Latin\n"
           "                            hypercube; --maximin spreads them), sobol (N Sobol points;\n"
           "                            --scrambled scrambles them), morris (N trajectories on K levels,\n"
           "                            K even, default 4: N x (k + 1) runs) or saltelli (N base samples:\n"
           "                            N x (k + 2) runs; --scrambled). The variables are the named\n"
           "                            constants (default: every constant whose description line gives\n"
           "                            a range), uniform over that range or the one --range gives. The\n"
           "                            seed (default 1) makes the plan reproducible. --results copies\n"
           "                            the result quantities of a result file (.RES) beside the table.\n"
           "  sensitivity TABLE.TBL [--result CAPTION] [--csv OUT]\n"
           "                            Prints the sensitivity indices of the table's results (its\n"
           "                            TABLE.results.csv, written by the table verb): Sobol S1 and ST\n"
           "                            with 95% bootstrap intervals for a saltelli plan, Morris mu_star,\n"
           "                            mu and sigma for a morris plan, otherwise standardized regression\n"
           "                            coefficients (SRC) with R2 and partial rank correlations (PRCC).\n"
           "                            Runs without a value are left out and counted. --csv writes the\n"
           "                            indices as result,variable,index,value,low,high.\n"
           "\n"
           "Options:\n"
           "  -h, --help                Shows this text.\n"
           "\n"
           "Progress lines go to standard error when it is a terminal; errors always go there.\n"
           "\n"
           "Exit codes:\n"
           "  0    success\n"
           "  n    run: the engine's exit code\n"
           "  1    an error in the input: a missing or unreadable file, a bad value (out of range, not a\n"
           "       number, an unknown name), a missing engine, a command that cannot start, a failed write\n"
           "  2    wrong usage: an unknown verb or option, missing or surplus arguments\n"
           "  3    table: a run failed (its engine ended with another code than 0), did not run, or the\n"
           "       runs were stopped\n"
           "  4    table --collect: the cluster job has not finished\n"
           "  sensitivity exits with 1 when the runs of a result cannot give its indices (the reason\n"
           "       is printed instead of numbers).\n";
}

// Only the first argument counts, so plot as a later argument, or an empty argument list, gives
// false.
bool BatchNeedsDrawing(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == "plot";
}

namespace {

// Each problem is prefixed with the program name and followed by the --help hint; the returned 2
// is passed straight back by RunBatch as the exit code.
int Usage(std::ostream& err, const std::string& problem) {
    err << "bramoli-batch: " << problem << "\nTry 'bramoli-batch --help'.\n";
    return BatchUsageError;
}

// args[0] is the verb and args[1] the form document; every later argument must be NAME=VALUE. All
// assignments are parsed before SetFormValues is called, so one malformed argument among many ends
// with exit 2 before the form is touched. Errors from SetFormValues are printed one per line and
// give exit 1.
int SetVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (args.size() < 3)
        return Usage(err, "set needs a form document and at least one NAME=VALUE");
    std::vector<TValueAssignment> values;
    for (std::size_t i = 2; i < args.size(); ++i) {
        TValueAssignment a;
        if (!ParseAssignment(args[i], a))
            return Usage(err, "set: '" + args[i] + "' is not NAME=VALUE");
        values.push_back(a);
    }
    std::vector<std::string> errors;
    if (!SetFormValues(args[1], values, errors)) {
        for (const std::string& e : errors)
            err << e << '\n';
        return BatchInputError;
    }
    if (progress)
        err << "Saved " << args[1] << '\n';
    (void)out;
    return BatchSuccess;
}

// The order is fixed as plot FILE FORMAT OUT. For example, plot --png a.dvp out.png fails, because
// args[2] is then a.dvp, which is not a known format.
int PlotVerb(const std::vector<std::string>& args, std::ostream& err, bool progress) {
    if (args.size() != 4)
        return Usage(err, "plot needs FILE.DVP, one of --png, --svg, --pdf, --csv, and OUT");
    const auto format = PlotExportOption(args[2]);
    if (!format)
        return Usage(err, "plot: unknown format '" + args[2] + "' (--png, --svg, --pdf or --csv)");
    std::string written, error;
    if (!ExportPlotFile(args[1], *format, args[3], written, error)) {
        err << error << '\n';
        return BatchInputError;
    }
    // written is the path ExportPlotFile actually wrote, with the format's extension added when
    // OUT had none.
    if (progress)
        err << "Wrote " << written << '\n';
    return BatchSuccess;
}

/// The whole number of an option's value, within 1 .. most; none otherwise.
std::optional<int> WholeNumber(const std::string& text, int most) {
    // from_chars accepts no leading sign or space and must use up the whole text. So "4x", "+4", "
    // 4", "" and "0" all give none, and a number beyond int sets ec and gives none as well.
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
        return std::nullopt;
    return value;
}

// args[0] is table. Options may come before or after the table file, and a later --jobs or
// --cluster replaces an earlier one. Combinations are checked only after the whole list is read,
// so --collect DIR --cluster DIR2 is refused whichever comes first.
int TableVerb(const std::vector<std::string>& args, const std::string& programDir, std::ostream& out,
              std::ostream& err, bool progress) {
    std::string table;
    TBatchTableOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--jobs" || a.rfind("--jobs=", 0) == 0) {
            std::string value;
            if (a == "--jobs") {
                if (++i == args.size())
                    return Usage(err, "table: --jobs needs a number");
                value = args[i];
            } else {
                // Drops the seven characters of "--jobs=": "--jobs=8" leaves "8", and "--jobs="
                // leaves an empty value that WholeNumber refuses.
                value = a.substr(7);
            }
            const auto jobs = WholeNumber(value, MaxParallelRuns);
            if (!jobs)
                return Usage(err, "table: --jobs takes a whole number from 1 to " +
                                      std::to_string(MaxParallelRuns) + ", not '" + value + "'");
            options.Jobs = *jobs;
        } else if (a == "--cluster" || a == "--collect") {
            // An empty directory argument is refused just as a missing one is.
            if (++i == args.size() || args[i].empty())
                return Usage(err, "table: " + a + " needs a directory");
            (a == "--cluster" ? options.ClusterDir : options.CollectDir) = args[i];
        } else if (a.size() > 1 && a[0] == '-') {
            // Any other argument of two or more characters starting with a dash lands here; a lone
            // "-" falls through and can name the table file.
            return Usage(err, "table: unknown option '" + a + "'");
        } else if (table.empty()) {
            table = a;
        } else {
            return Usage(err, "table takes one table file");
        }
    }
    if (table.empty())
        return Usage(err, "table needs a table file");
    if (!options.ClusterDir.empty() && !options.CollectDir.empty())
        return Usage(err, "table: --cluster and --collect do not go together");
    // Any accepted --jobs value is at least 1, so this refuses --jobs together with --collect
    // whenever both were given.
    if (!options.CollectDir.empty() && options.Jobs > 0)
        return Usage(err, "table: --jobs does not go with --collect");
    return RunTableBatch(table, options, programDir, out, err, progress);
}

} // namespace

// --help and -h count only as the first argument; after a verb they go to that verb like any other
// argument.
int RunBatch(const std::vector<std::string>& args, const std::string& programDir, std::ostream& out,
             std::ostream& err, bool progress) {
    if (args.empty())
        return Usage(err, "a verb is missing (run, set, plot, table, design, sensitivity)");
    const std::string& verb = args.front();
    if (verb == "--help" || verb == "-h") {
        out << BatchHelpText();
        return BatchSuccess;
    }
    if (verb == "run") {
        if (args.size() != 2)
            return Usage(err, "run needs exactly one deck or form document");
        // With progress off, a null progress stream is passed instead of err.
        return RunDeckBatch(args[1], programDir, err, progress ? &err : nullptr);
    }
    if (verb == "set")
        return SetVerb(args, out, err, progress);
    if (verb == "plot")
        return PlotVerb(args, err, progress);
    if (verb == "table")
        return TableVerb(args, programDir, out, err, progress);
    // design and sensitivity get no progress flag and write their results to out whether or not
    // progress is set.
    if (verb == "design")
        return DesignVerb(args, out, err);
    if (verb == "sensitivity")
        return SensitivityVerb(args, out, err);
    return Usage(err, "unknown verb '" + verb + "'");
}

} // namespace bramoli
