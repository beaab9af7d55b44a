// bramoli-batch: the built program started as a process on a copy of the demo (with the demo engine and
// the test engine as ZEPHOR.exe), and its verbs' functions called directly where a case is easier so.
#include "batchcommand.h"
#include "batchexit.h"
#include "batchfixture.h"
#include "batchplot.h"
#include "batchset.h"
#include "dftfile.h"
#include "formreader.h"
#include "formwriter.h"
#include "pdftools.h"
#include "plotexport.h"
#include "plotfile.h"
#include "plotform.h"
#include "qtconv.h"
#include "scriptedplatform.h"
#include "testfiles.h"
#include "tinyfs.h"
#include "workingdir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

#include <sys/stat.h>

using namespace bramoli;
using bramoli::test::BatchTest;
using bramoli::test::Outcome;
using testsupport::Put;
using testsupport::Slurp;

namespace {

TPlotDocument SamplePlot() {
    TPlotDocument doc;
    doc.Caption = "Plot 1: SOLAR.PLT";
    TPlotRecord& r = doc.Record;
    r.XTitle = "Time";
    r.YTitle = "Temperature";
    r.XMin = 0;
    r.XMax = 168;
    r.YMin = 0;
    r.YMax = 80;
    r.XTicks = 7;
    r.YTicks = 4;
    r.Legend = true;
    TPlotLine line;
    line.X = {0, 24, 48, 96, 168};
    line.Y = {20, 45.5, 60.25, 38, 71};
    line.FromRow = 1;
    line.ToRow = 5;
    line.Style = 1;
    line.Color = 1;
    line.XName = "TIME";
    line.XUnit = "h";
    line.YName = "TTANK";
    line.YUnit = "C";
    r.Lines.push_back(line);
    return doc;
}

// The deck is named relative to the working folder, and the listing and plot file must appear
// there. A zero exit code together with both files shows that the demo engine ran to its end on
// that deck.
TEST_F(BatchTest, run_demoDeck_runsTheEngineInTheDeckFolder) {
    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    // Named relative to the working folder; the engine reads WEATHER.DAT beside the deck.
    const Outcome o = Batch({"run", "SOLAR.DCK"});
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_TRUE(QFile::exists(work + "/SOLAR.LST"));
    EXPECT_TRUE(QFile::exists(work + "/SOLAR.PLT"));
}

TEST_F(BatchTest, setThenRun_listingShowsTheNewValue) {
    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    // The form's bytes before the set, kept so that the backup written on saving can be compared
    // with them.
    const std::string before = Slurp(W("SOLAR.QVD"));
    // Named from another folder: the form's pictures and data files are found beside it all the same.
    Outcome o = Batch({"set", "work/SOLAR.QVD", "ACOLL=12.5", "vtank=0.45"}, dir.path());
    ASSERT_EQ(o.Code, 0) << o.Err;
    const std::string after = Slurp(W("SOLAR.QVD"));
    // Values are written as fourteen significant digits in exponent form and end in CR LF. The
    // lower-case vtank given above is written as VTANK, so names are matched without regard to
    // case.
    EXPECT_NE(after.find("ACOLL= 1.2500000000000E+01\r\n"), std::string::npos);
    EXPECT_NE(after.find("VTANK= 4.5000000000000E-01\r\n"), std::string::npos);
    // Saving the form keeps the old document as its backup.
    EXPECT_EQ(Slurp(W("SOLAR.BAK")), before);

    // The run is again started from the parent folder with a relative path, so the engine must
    // still be given the form from work.
    o = Batch({"run", "work/SOLAR.QVD"}, dir.path());
    ASSERT_EQ(o.Code, 0) << o.Err;
    const std::string listing = Slurp(W("SOLAR.LST"));
    EXPECT_NE(listing.find("ACOLL= 1.2500000000000E+01"), std::string::npos) << listing.substr(0, 2000);
    // Had the run read the form as it was before set, its listing would hold ACOLL as 4. Its
    // absence shows the engine was given the saved values.
    EXPECT_EQ(listing.find("ACOLL= 4.0000000000000E+00"), std::string::npos);
}

TEST_F(BatchTest, set_writesBytesThatReadAndWriteBackEqual) {
    // One error list serves both SetFormValues calls below. Each call's failure message shows only
    // its first entry.
    std::vector<std::string> errors;
    ASSERT_TRUE(SetFormValues(W("SOLAR.QVD"), {{"ACOLL", "7.25"}}, errors)) << errors.front();
    // These bytes are the reference: a form read and written again by the program's own reader and
    // writer must give them back unchanged.
    const std::string written = Slurp(W("SOLAR.QVD"));
    // Reading the form again, as the program does, in its folder.
    const TScopedWorkingDir inWork(ToStd(work));
    TFormDocument doc;
    ASSERT_EQ(ReadFormDocument(W("SOLAR.QVD"), doc, ReadOptions{}).InputError, 0);
    ASSERT_TRUE(WriteDeck(doc, W("AGAIN.QVD")).DeckWritten);
    EXPECT_EQ(Slurp(W("AGAIN.QVD")), written);
    // The encoded copy goes through the same reading and writing.
    ASSERT_TRUE(SetFormValues(W("SOLAR.QVX"), {{"ACOLL", "7.25"}}, errors)) << errors.front();
    TFormDocument encoded;
    ASSERT_EQ(ReadFormDocument(W("SOLAR.QVX"), encoded, ReadOptions{}).InputError, 0);
    ASSERT_TRUE(WriteDeck(encoded, W("PLAIN.QVD")).DeckWritten);
    EXPECT_EQ(Slurp(W("PLAIN.QVD")), written);
}

TEST_F(BatchTest, set_badValues_nameTheProblemAndWriteNothing) {
    struct Case {
        QStringList Args;
        std::string Message;
    };
    // Each message is looked for as a substring of standard error, so a case may give only the
    // part of the message that matters to it.
    const std::vector<Case> cases = {
        {{"ACOLL=99"}, "ACOLL=99: This parameter must be >= 0.5 and <= 50"},
        {{"ACOLL=0.1"}, "This parameter must be >= 0.5"},
        {{"ACOLL=12x"}, "ACOLL=12x: Illegal character in input"},
        {{"ACOLL="}, "The input field is empty"},
        {{"NOSUCH=1"}, "NOSUCH is not a value input"},
        // A good value beside a bad one is not written either.
        {{"VTANK=0.4", "ACOLL=51"}, "must be >= 0.5 and <= 50"},
    };
    const std::string original = Slurp(W("SOLAR.QVD"));
    for (const Case& c : cases) {
        // Each case runs as its own bramoli-batch process on the same untouched form. One case's
        // failure therefore cannot leave a changed file for the next.
        const Outcome o = Batch(QStringList{"set", "SOLAR.QVD"} + c.Args);
        EXPECT_EQ(o.Code, BatchInputError) << c.Args.join(' ').toStdString();
        EXPECT_NE(o.Err.find("SOLAR.QVD: "), std::string::npos) << o.Err;
        EXPECT_NE(o.Err.find(c.Message), std::string::npos) << o.Err;
        // The form is unchanged and no backup appears. Every value is checked before anything is
        // written, so a bad value anywhere in the list blocks the good ones too.
        EXPECT_EQ(Slurp(W("SOLAR.QVD")), original);
        EXPECT_FALSE(QFile::exists(work + "/SOLAR.BAK"));
    }
}

TEST_F(BatchTest, set_fullDisk_reportsTheFileAndLeavesItAsItWas) {
    TINYFS_OR_SKIP(fs, 64);
    const std::string form = fs.Path("AREA.QVD");
    // A one-value form whose trailing line gives the value's range, 0.5 to 50, so the new value 5
    // passes the check and only the write can fail.
    const std::string text = "*QUIVAR\r\nAREA= 4.0\r\n*|Area|m^2|ft^2|0|10.764|0.5|50.0|1\r\n";
    Put(form, text);
    // Once the file system is full, writing the form must fail. The error must name the value and
    // carry the system's no-space text.
    fs.Fill();
    std::vector<std::string> errors;
    EXPECT_FALSE(SetFormValues(form, {{"AREA", "5"}}, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("AREA"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("No space left on device"), std::string::npos) << errors.front();
    // The failed save must leave the form byte for byte as it was, not cut short or emptied.
    EXPECT_EQ(Slurp(form), text);
    // Once space is freed, the same call succeeds. This shows the failure left nothing behind that
    // blocks a later save.
    fs.Unfill();
    EXPECT_TRUE(SetFormValues(form, {{"AREA", "5"}}, errors));
    EXPECT_NE(Slurp(form).find("AREA= 5.0000000000000E+00\r\n"), std::string::npos);
}

TEST_F(BatchTest, missingFiles_areInputErrorsNamingTheFile) {
    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    // Each of the three verbs is given a file that does not exist. Each must end with an input
    // error whose text names that file.
    for (const QStringList& args : {QStringList{"run", "NONE.DCK"}, QStringList{"set", "NONE.QVD", "A=1"},
                                    QStringList{"plot", "NONE.DVP", "--png", "out.png"}}) {
        const Outcome o = Batch(args);
        EXPECT_EQ(o.Code, BatchInputError) << args.join(' ').toStdString();
        EXPECT_NE(o.Err.find("NONE."), std::string::npos) << o.Err;
    }
    // SOLAR.TXT exists but its kind is refused by name, with a message other than the missing-file
    // one.
    const Outcome text = Batch({"run", "SOLAR.TXT"});
    EXPECT_EQ(text.Code, BatchInputError);
    EXPECT_NE(text.Err.find("SOLAR.TXT: not a deck or form document"), std::string::npos) << text.Err;
}

// Every verb checks its file before reading it: a directory, FIFO, device, link loop or huge file is
// answered at once with what is wrong with it, never with a hang or "no such file".
TEST_F(BatchTest, filesOfTheWrongKind_areRefusedAtOnceSayingWhy) {
    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    ASSERT_TRUE(QDir(work).mkdir("FOLDER.QVD"));
    ASSERT_EQ(::mkfifo(W("PIPE.QVD").c_str(), 0600), 0);
    // The link points at its own name, so following it never ends. The system refuses to open it
    // with its too-many-links error.
    ASSERT_TRUE(QFile::link("LOOP.QVD", work + "/LOOP.QVD"));
    {
        QFile big(work + "/BIG.QVD"); // sparse: no disk space needed
        // qint64{2} << 30 is 2147483648 bytes. That is the size the expected message quotes, above
        // its limit of 268435456, which is 2 to the 28th.
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64{2} << 30));
    }
    const struct {
        const char* File;
        std::string Reason;
    } files[] = {
        {"FOLDER.QVD", "is a directory"},
        {"PIPE.QVD", "is not a regular file (a FIFO)"},
        {"/dev/zero", "is not a regular file (a device)"},
        {"LOOP.QVD", "cannot be opened: Too many levels of symbolic links"},
        {"BIG.QVD", "is too large (2147483648 bytes; at most 268435456)"},
    };
    const struct {
        QStringList Before, After;
        std::string What;
    } verbs[] = {
        {{"run"}, {}, "deck or form document"},
        {{"set"}, {"AREA=5"}, "form document"},
        {{"plot"}, {"--png", "out.png"}, "plot file"},
        {{"table"}, {}, "table file"},
    };
    for (const auto& verb : verbs)
        for (const auto& file : files) {
            // The plot reader reads by position, so a plot file may have any size.
            if (verb.What == "plot file" && std::string(file.File) == "BIG.QVD")
                continue;
            const QStringList args = verb.Before + QStringList{file.File} + verb.After;
            // Every verb is tried with every file of the wrong kind, each as its own process.
            const Outcome o = Batch(args, QString(), 10000);
            EXPECT_EQ(o.Code, BatchInputError) << args.join(' ').toStdString();
            // For example set with PIPE.QVD expects "PIPE.QVD: the form document is not a regular
            // file (a FIFO)". The newline required after it makes the reason end the line.
            const std::string message = std::string(file.File) + ": the " + verb.What + " " + file.Reason;
            EXPECT_NE(o.Err.find(message + "\n"), std::string::npos)
                << args.join(' ').toStdString() << ": " << o.Err;
        }
    // No plot case ever got as far as writing its picture.
    EXPECT_FALSE(QFile::exists(work + "/out.png"));
}

TEST_F(BatchTest, run_engineMissing_namesWhereItWasLookedFor) {
    const Outcome o = Batch({"run", "SOLAR.DCK"});
    EXPECT_EQ(o.Code, BatchInputError);
    // No engine is installed here, so the message must give the folder the program looked in,
    // which is the canonical path of the program folder.
    EXPECT_NE(o.Err.find("ZEPHOR.exe was not found in " + ToStd(QDir(prog).canonicalPath())),
              std::string::npos)
        << o.Err;
    EXPECT_FALSE(QFile::exists(work + "/SOLAR.LST"));
}

TEST_F(BatchTest, run_engineDirectoryComesFromTheDefaultsFile) {
    const QString engines = dir.filePath("engines");
    // The test engine is installed outside the program folder, and only the defaults file written
    // next names that folder.
    InstallEngine(BRAMOLI_TESTENGINE, engines);
    ASSERT_TRUE(WriteDftFile(ToStd(prog + "/BRAMOLI.DFT"), ShippedDefaults(ToStd(engines))).Ok());
    const Outcome o = Batch({"run", "SOLAR.DCK"});
    EXPECT_EQ(o.Code, 0) << o.Err;
    // The test engine appends to runs.txt in its own folder an arg line with the deck it was given
    // and a cwd line with its working folder.
    const std::string runs = Slurp(ToStd(engines + "/runs.txt"));
    // The deck arrives as the canonical absolute path, and the engine runs in the deck's folder.
    EXPECT_NE(runs.find("arg " + ToStd(QDir(work).canonicalPath()) + "/SOLAR.DCK\n"), std::string::npos)
        << runs;
    EXPECT_NE(runs.find("cwd " + ToStd(QDir(work).canonicalPath()) + "\n"), std::string::npos) << runs;

    // A defaults file naming a folder that is gone leaves the program's folder, where there is no engine.
    ASSERT_TRUE(
        WriteDftFile(ToStd(prog + "/BRAMOLI.DFT"), ShippedDefaults(ToStd(dir.filePath("gone")))).Ok());
    // The defaults file names a folder that is gone, and the program folder holds no engine, so
    // the run is refused.
    EXPECT_EQ(Batch({"run", "SOLAR.DCK"}).Code, BatchInputError);
    // A damaged defaults file is reported.
    Put(ToStd(prog + "/BRAMOLI.DFT"), "short");
    const Outcome damaged = Batch({"run", "SOLAR.DCK"});
    EXPECT_EQ(damaged.Code, BatchInputError);
    EXPECT_NE(damaged.Err.find("BRAMOLI.DFT"), std::string::npos) << damaged.Err;
}

TEST_F(BatchTest, run_exitsWithTheEngineCode_andRunsTheFormCommandsAround) {
    InstallEngine(BRAMOLI_TESTENGINE, prog);
    // The commands append to a file through a small script; the engine fails with 7.
    Put(W("mark.sh"), "#!/bin/sh\necho \"$1\" >> marks.txt\n");
    // The script is made executable by its owner, or the commands could not start it.
    QFile::setPermissions(work + "/mark.sh", QFile::permissions(work + "/mark.sh") | QFileDevice::ExeOwner);
    Put(W("RUN.QVD"), "*QUIVAR\r\n*|<BEFORE> ./mark.sh before\r\n*|<AFTER> ./mark.sh after\r\nFAIL=7\r\n");
    const Outcome o = Batch({"run", "RUN.QVD"});
    // The batch exit code is the engine's own, 7 here, not a code of the program's own.
    EXPECT_EQ(o.Code, 7) << o.Err;
    // The after command still runs when the engine fails, and it runs after the before command.
    EXPECT_EQ(Slurp(W("marks.txt")), "before\nafter\n");
    EXPECT_TRUE(QFile::exists(work + "/RUN.LST"));

    // A before command that cannot start stops the run before the engine.
    Put(W("BAD.QVD"), "*QUIVAR\r\n*|<BEFORE> ./missing-program now\r\nX=1\r\n");
    const Outcome bad = Batch({"run", "BAD.QVD"});
    EXPECT_EQ(bad.Code, BatchInputError);
    EXPECT_NE(bad.Err.find("./missing-program now was not found"), std::string::npos) << bad.Err;
    // No listing means the engine was never started once the before command failed.
    EXPECT_FALSE(QFile::exists(work + "/BAD.LST"));
}

TEST_F(BatchTest, wrongUsage_exitsWithTwo) {
    // Each case is refused before any file is read: A.DCK and A.TBL do not exist, yet usage is
    // reported rather than a missing file.
    const std::vector<QStringList> cases = {
        {},
        {"frobnicate"},
        {"run"},
        {"run", "A.DCK", "B.DCK"},
        {"set", "SOLAR.QVD"},
        {"set", "SOLAR.QVD", "ACOLL"},
        {"plot", "A.DVP", "--gif", "out.gif"},
        {"plot", "A.DVP", "--png"},
        {"table"},
        {"table", "A.TBL", "B.TBL"},
        {"table", "A.TBL", "--jobs"},
        {"table", "A.TBL", "--jobs", "0"},
        {"table", "A.TBL", "--jobs=65"},
        {"table", "A.TBL", "--jobs", "2x"},
        {"table", "A.TBL", "--fast"},
    };
    for (const QStringList& args : cases) {
        const Outcome o = Batch(args);
        EXPECT_EQ(o.Code, BatchUsageError) << args.join(' ').toStdString();
        EXPECT_FALSE(o.Err.empty());
    }
    const Outcome help = Batch({"--help"});
    // Help is printed on standard output and exits with zero, not with the usage code.
    EXPECT_EQ(help.Code, 0);
    EXPECT_EQ(help.Out, BatchHelpText());
    // "  2 " and "  3 " are searched for as entries in the help's list of exit codes.
    for (const char* word : {"run DECK", "set FORM", "plot FILE.DVP", "--csv", "table TABLE.TBL [--jobs N]",
                             "Exit codes", "  2 ", "  3 "})
        EXPECT_NE(help.Out.find(word), std::string::npos) << word;
}

TEST_F(BatchTest, progress_onlyWhenStandardErrorIsATerminal) {
    InstallEngine(BRAMOLI_TESTENGINE, prog);
    const Outcome piped = Batch({"run", "SOLAR.DCK"});
    EXPECT_EQ(piped.Code, 0);
    // With standard error piped into the test, the run prints nothing there at all.
    EXPECT_TRUE(piped.Err.empty()) << piped.Err;
    // script(1) gives the program a terminal; what the terminal showed comes back on its output.
    QProcess script;
    script.setWorkingDirectory(work);
    // For script, -q keeps its own notices out, -e makes it exit with the command's code, and -c
    // names the command. Its log goes to /dev/null, so only the terminal's output is read back.
    script.start(QStringLiteral("script"), {"-qec", prog + "/bramoli-batch run SOLAR.DCK", "/dev/null"});
    if (!script.waitForStarted())
        GTEST_SKIP() << "script(1) is not installed";
    ASSERT_TRUE(script.waitForFinished(60000));
    EXPECT_EQ(script.exitCode(), 0);
    EXPECT_NE(script.readAllStandardOutput().indexOf("Running ZEPHOR.exe on "), -1);
}

TEST_F(BatchTest, plot_exportsEachFormat) {
    ASSERT_TRUE(WritePlotFile(W("SOLAR.DVP"), SamplePlot()).Ok());
    struct Case {
        const char* Option;
        const char* Out;
        std::string Head;
    };
    // Each format is told by its opening bytes: the PNG signature, the XML declaration, %PDF, and
    // the CSV header built from SamplePlot's X and Y names and units.
    for (const Case& c : {Case{"--png", "out.png", "\x89PNG"}, Case{"--svg", "out.svg", "<?xml"},
                          Case{"--pdf", "out.pdf", "%PDF"}, Case{"--csv", "out.csv", "TIME [h],TTANK [C]"}}) {
        const Outcome o = Batch({"plot", "SOLAR.DVP", c.Option, c.Out});
        EXPECT_EQ(o.Code, 0) << o.Err;
        EXPECT_EQ(Slurp(W(c.Out)).substr(0, c.Head.size()), c.Head) << c.Option;
    }
    // The whole CSV, not only its header, must be what PlotDataCsv makes of the same record.
    EXPECT_EQ(Slurp(W("out.csv")), PlotDataCsv(SamplePlot().Record));
    // A name without an extension gets the format's.
    EXPECT_EQ(Batch({"plot", "SOLAR.DVP", "--svg", "picture"}).Code, 0);
    EXPECT_TRUE(QFile::exists(work + "/picture.SVG"));
}

TEST_F(BatchTest, plot_pictureIsThePlotWindowsExport) {
    ASSERT_TRUE(WritePlotFile(W("SOLAR.DVP"), SamplePlot()).Ok());
    ScopedScriptedPlatform platform;
    TPlotForm form;
    ASSERT_TRUE(form.Open(work + "/SOLAR.DVP"));
    // The window is shown and events are handled before the export, so the picture is taken from a
    // window that has been laid out.
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.ExportTo(work + "/window.png", TPlotExportFormat::Png));
    std::string written, error;
    ASSERT_TRUE(ExportPlotFile(W("SOLAR.DVP"), TPlotExportFormat::Png, W("batch.png"), written, error))
        << error;
    // The batch export and the window's export must be identical byte for byte.
    EXPECT_EQ(Slurp(W("batch.png")), Slurp(W("window.png")));
}

TEST_F(BatchTest, plot_twoLinesAndABillionMinorTicks_givesThePictureWithItsAxes) {
    // Any 32-bit minor tick count is drawn at once, and the axes of a plot of several lines are in the
    // picture: tick labels (X 0 to 168 by 24, Y 0 to 80 by 20) and both titles.
    TPlotDocument doc = SamplePlot();
    doc.Record.XFormat = doc.Record.YFormat = {true, 0};
    // A billion minor ticks per axis. The export must still finish and give its picture.
    doc.Record.XMinorTicks = doc.Record.YMinorTicks = 1000000000;
    TPlotLine second = doc.Record.Lines[0];
    second.YName = "TCOLL";
    second.Y = {15, 70, 75, 30, 20};
    second.Color = 2;
    doc.Record.Lines.push_back(second);
    ASSERT_TRUE(WritePlotFile(W("TWO.DVP"), doc).Ok());
    const Outcome o = Batch({"plot", "TWO.DVP", "--pdf", "two.pdf"});
    ASSERT_EQ(o.Code, 0) << o.Err;
    const QString text = pdftest::PdfText(work + "/two.pdf");
    // "0" appears once for both axes. The pattern needs blanks or the text's ends around each
    // label, so "20" is not found inside "120".
    for (const char* expected : {"0", "24", "48", "72", "96", "120", "144", "168", "20", "40", "60", "80",
                                 "Time", "Temperature", "TTANK", "TCOLL"})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(expected))))
            << expected << " in:\n"
            << text.toStdString();
}

TEST_F(BatchTest, plot_damagedFile_isReportedAndNothingWritten) {
    std::string bytes;
    ASSERT_TRUE(EncodePlotFile(SamplePlot(), bytes).Ok());
    // Cutting the last ten bytes gives a plot file that cannot be read whole, and the export must
    // stop before writing cut.png.
    Put(W("CUT.DVP"), bytes.substr(0, bytes.size() - 10));
    const Outcome o = Batch({"plot", "CUT.DVP", "--png", "cut.png"});
    EXPECT_EQ(o.Code, BatchInputError);
    EXPECT_NE(o.Err.find("CUT.DVP"), std::string::npos) << o.Err;
    EXPECT_FALSE(QFile::exists(work + "/cut.png"));
}

} // namespace
