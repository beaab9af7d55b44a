#include "batchcommand.h"

#include "batchexit.h"
#include "batchplot.h"
#include "batchrun.h"
#include "batchset.h"

#include <ostream>

namespace bramoli {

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
           "  table                     Table runs: not available yet (exits with 2).\n"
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
           "  2    wrong usage: an unknown verb or option, missing or surplus arguments, table\n";
}

bool BatchNeedsDrawing(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == "plot";
}

namespace {

int Usage(std::ostream& err, const std::string& problem) {
    err << "bramoli-batch: " << problem << "\nTry 'bramoli-batch --help'.\n";
    return BatchUsageError;
}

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
    if (progress)
        err << "Wrote " << written << '\n';
    return BatchSuccess;
}

} // namespace

int RunBatch(const std::vector<std::string>& args, const std::string& programDir, std::ostream& out,
             std::ostream& err, bool progress) {
    if (args.empty())
        return Usage(err, "a verb is missing (run, set, plot)");
    const std::string& verb = args.front();
    if (verb == "--help" || verb == "-h") {
        out << BatchHelpText();
        return BatchSuccess;
    }
    if (verb == "run") {
        if (args.size() != 2)
            return Usage(err, "run needs exactly one deck or form document");
        return RunDeckBatch(args[1], programDir, err, progress ? &err : nullptr);
    }
    if (verb == "set")
        return SetVerb(args, out, err, progress);
    if (verb == "plot")
        return PlotVerb(args, err, progress);
    if (verb == "table") {
        err << "bramoli-batch: table runs are not available yet\n";
        return BatchUsageError;
    }
    return Usage(err, "unknown verb '" + verb + "'");
}

} // namespace bramoli
