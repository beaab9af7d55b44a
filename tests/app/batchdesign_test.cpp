// bramoli-batch design and sensitivity: a study of the demo deck from a shell (design, table,
// sensitivity), the Ishigami function run through the demo engine as a deck, and the errors.
#include "batchfixture.h"

#include "planfile.h"
#include "sensitivity.h"
#include "tablefile.h"
#include "tableresults.h"
#include "tablestudy.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace bramoli;
using bramoli::test::BatchTest;
using bramoli::test::Outcome;
using testsupport::Put;
using testsupport::Slurp;

namespace {

// Adds to the batch fixture a reader for the indices CSV that the sensitivity verb writes with
// --csv.
class BatchDesign : public BatchTest {
protected:
    /// The lines of the indices' CSV by "result|variable|index".
    static std::map<std::string, std::vector<std::string>> CsvLines(const std::string& text) {
        std::map<std::string, std::vector<std::string>> lines;
        // Starts just past the first CRLF, so the header line is never a key.
        std::size_t at = text.find("\r\n") + 2;
        while (at < text.size()) {
            // Each record runs up to its own CRLF.
            const auto end = text.find("\r\n", at);
            std::vector<std::string> f;
            std::size_t p = at;
            while (true) {
                const auto comma = text.find(',', p);
                // A comma past this line's CRLF belongs to a later line, so the last field runs to
                // the line's end. For example, "EAUX last,TSET,ST,0.5,0.4,0.6" gives six fields.
                if (comma == std::string::npos || comma > end) {
                    f.push_back(text.substr(p, end - p));
                    break;
                }
                f.push_back(text.substr(p, comma - p));
                p = comma + 1;
            }
            // The key joins the first three fields, as in "EAUX last|TSET|ST". A repeated key
            // keeps the later line.
            lines[f[0] + "|" + f[1] + "|" + f[2]] = f;
            // Skips the two CRLF bytes to the next line's start.
            at = end + 2;
        }
        return lines;
    }
};

// These are the three constants of the Ishigami function. The design draws each from the ±pi
// bounds on its description line, since no --range is given. Y is the expression evaluated again
// at 151.
constexpr const char* IshigamiDeck = "* The Ishigami function of three inputs on [-pi, pi].\r\n"
                                     "CONSTANTS 3\r\n"
                                     "X1 = 0\r\n"
                                     "*|First input|-|-|0|1|-3.141592653589793|3.141592653589793|0\r\n"
                                     "X2 = 0\r\n"
                                     "*|Second input|-|-|0|1|-3.141592653589793|3.141592653589793|0\r\n"
                                     "X3 = 0\r\n"
                                     "*|Third input|-|-|0|1|-3.141592653589793|3.141592653589793|0\r\n"
                                     "SIMULATION 0 1 1\r\n"
                                     "EQUATIONS 1\r\n"
                                     "Y = SIN(X1) + 7*SIN(X2)^2 + 0.1*X3^4*SIN(X1)\r\n"
                                     "ASSIGN ***.OUT 6\r\n"
                                     "PRINT 6 Y\r\n"
                                     "END\r\n";

} // namespace

// The demo study: a Saltelli plan over three constants of the solar deck, run two at a time, and the
// indices printed and written as CSV.
TEST_F(BatchDesign, solarStudy_designTableSensitivity) {
    // The engine goes into the program folder because bramoli-batch looks for it beside itself.
    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    // --vars is given in lower case here and in upper case at 97. Both give the same table.
    // Saltelli's N·(k+2) rows make 8·(3+2) = 40 runs.
    Outcome o =
        Batch({"design", "SOLAR.DCK", "--method", "saltelli", "--runs", "8", "--vars", "acoll,ETA0,TSET",
               "--range", "ACOLL=2:12", "--results", "SOLAR.RES", "--out", "STUDY.TBL"});
    ASSERT_EQ(o.Code, 0) << o.Err;
    // Without --seed the seed is 1. The plan is written beside the table with the table's stem.
    EXPECT_EQ(o.Out, "Wrote STUDY.TBL: 40 runs of 3 variables (saltelli, seed 1), plan STUDY.DOE\n");
    TTable table;
    ASSERT_TRUE(ReadTableFile(W("STUDY.TBL"), table).Ok());
    EXPECT_EQ(table.DeckName.Text, "SOLAR.DCK");
    ASSERT_EQ(table.RunCount, 40);
    // Run values are indexed from 1 to RunCount. ACOLL keeps to its --range of 2 to 12.
    for (int r = 1; r <= 40; ++r) {
        EXPECT_GE(table.Variables[0].Values[static_cast<std::size_t>(r)], 2);
        EXPECT_LE(table.Variables[0].Values[static_cast<std::size_t>(r)], 12);
        // TSET has no --range, so its lower bound of 20 comes from the deck's description line.
        EXPECT_GE(table.Variables[2].Values[static_cast<std::size_t>(r)], 20); // TSET's description
    }
    TPlanRecord plan;
    bool found = false;
    std::string error;
    ASSERT_TRUE(ReadPlanFile(W("STUDY.DOE"), plan, found, error)) << error;
    ASSERT_TRUE(found);
    EXPECT_EQ(plan.Settings.Variables[0].Max, 12);
    EXPECT_EQ(plan.Settings.Variables[1].Min, 0.1); // ETA0's description
    // --results copies the chosen result file beside the table under the table's stem.
    EXPECT_EQ(Slurp(W("STUDY.RES")), Slurp(W("SOLAR.RES")));
    // The same command gives the same bytes.
    const std::string first = Slurp(W("STUDY.TBL"));
    // This second design leaves out --results. Matching bytes show that the same seed and
    // variables redraw the same plan.
    ASSERT_EQ(Batch({"design", "SOLAR.DCK", "--method", "saltelli", "--runs", "8", "--vars",
                     "ACOLL,ETA0,TSET", "--range", "ACOLL=2:12", "--out", "STUDY.TBL"})
                  .Code,
              0);
    EXPECT_EQ(Slurp(W("STUDY.TBL")), first);

    // Runs the 40 runs two at a time, so the sensitivity verb has values to read.
    o = Batch({"table", "STUDY.TBL", "--jobs", "2"});
    ASSERT_EQ(o.Code, 0) << o.Err;
    o = Batch({"sensitivity", "STUDY.TBL", "--result", "EAUX last", "--csv", "indices.csv"});
    ASSERT_EQ(o.Code, 0) << o.Err;
    EXPECT_NE(o.Out.find("EAUX last: Sobol (Saltelli/Jansen), 40 runs used, 0 without a value\n"),
              std::string::npos)
        << o.Out;
    const std::string csv = Slurp(W("indices.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "result,variable,index,value,low,high");
    const auto lines = CsvLines(csv);
    // Three variables, each with S1 and ST, make six lines.
    EXPECT_EQ(lines.size(), 6u) << csv;
    for (const char* v : {"ACOLL", "ETA0", "TSET"})
        for (const char* i : {"S1", "ST"}) {
            const auto it = lines.find(std::string("EAUX last|") + v + "|" + i);
            ASSERT_NE(it, lines.end()) << v << " " << i << "\n" << csv;
            double value = 0, low = 0, high = 0;
            // The value, low and high fields must all parse as numbers.
            EXPECT_TRUE(ParseNumberField(it->second[3], value));
            EXPECT_TRUE(ParseNumberField(it->second[4], low));
            EXPECT_TRUE(ParseNumberField(it->second[5], high));
        }
    // The heater's energy depends on its set temperature most.
    double tset = 0, acoll = 0;
    // Both keys were checked by the ASSERT above, so at() finds them.
    ParseNumberField(lines.at("EAUX last|TSET|ST")[3], tset);
    ParseNumberField(lines.at("EAUX last|ACOLL|ST")[3], acoll);
    EXPECT_GT(tset, acoll);
}

// The Ishigami function as a deck through the demo engine: the indices bramoli-batch prints from the
// runs are those of the function evaluated here on the table's values.
TEST_F(BatchDesign, ishigamiDeck_throughTheEngineGivesTheIndicesOfTheFunction) {
    InstallEngine(BRAMOLI_DEMO_ENGINE_DIR "/ZEPHOR.exe", prog);
    Put(W("ISHIGAMI.DCK"), IshigamiDeck);
    Put(W("ISHIGAMI.RES"), "RESULTS 1\r\nPRINT\tY last\tY\r\n");
    // 32 scrambled runs with seed 5 give 32·(3+2) = 160 engine runs.
    Outcome o = Batch({"design", "ISHIGAMI.DCK", "--method", "saltelli", "--runs", "32", "--scrambled",
                       "--seed", "5", "--results", "ISHIGAMI.RES", "--out", "ISHI.TBL"});
    ASSERT_EQ(o.Code, 0) << o.Err;
    // An empty cwd keeps the working folder. The 300000 ms timeout replaces the default 60000,
    // because of the run count.
    o = Batch({"table", "ISHI.TBL", "--jobs", "2"}, QString(), 300000);
    ASSERT_EQ(o.Code, 0) << o.Err;
    o = Batch({"sensitivity", "ISHI.TBL", "--csv", "ishi.csv"});
    ASSERT_EQ(o.Code, 0) << o.Err;
    const auto engine = CsvLines(Slurp(W("ishi.csv")));

    TTable table;
    TSensitivityInput input;
    std::string error;
    // The table gives X and the engine's results give Y. Y is then overwritten row by row with the
    // function, so both analyses see the same inputs.
    ASSERT_TRUE(ReadTableStudy(W("ISHI.TBL"), table, input, error)) << error;
    for (std::size_t r = 0; r < input.X.size(); ++r) {
        const auto& x = input.X[r];
        input.Y[r] = {std::sin(x[0]) + 7 * std::pow(std::sin(x[1]), 2) +
                      0.1 * std::pow(x[2], 4) * std::sin(x[0])};
    }
    // Only one result, Y last, is chosen, so index 0 is the one to check. An empty Problem means
    // the indices were computed.
    const auto direct = AnalyseSensitivity(input);
    ASSERT_EQ(direct[0].Problem, "");
    ASSERT_EQ(direct[0].Indices.size(), 6u);
    for (const TSensitivityIndex& i : direct[0].Indices) {
        const auto it = engine.find("Y last|" + i.Variable + "|" + i.Index);
        ASSERT_NE(it, engine.end()) << i.Variable << " " << i.Index;
        double value = 0;
        ASSERT_TRUE(ParseNumberField(it->second[3], value));
        // A match within 1e-6 shows that the engine's printed Y agrees with the function and that
        // the verb applies the same analysis.
        EXPECT_NEAR(value, i.Value, 1e-6) << i.Variable << " " << i.Index;
    }
}

// Usage errors, found on the command line alone, end with code 2. Errors in the files or values
// end with code 1.
TEST_F(BatchDesign, errors_giveTheirExitCodesAndMessages) {
    struct Case {
        QStringList args;
        int code;
        const char* words;
    };
    // Each case gives the arguments, the expected exit code and a phrase that stderr must contain.
    const Case cases[] = {
        {{"design", "SOLAR.DCK", "--method", "taguchi", "--runs", "4", "--out", "S.TBL"},
         2,
         "--method takes"},
        {{"design", "SOLAR.DCK", "--method", "lhs", "--out", "S.TBL"}, 2, "lhs needs --runs"},
        {{"design", "SOLAR.DCK", "--method", "lhs", "--runs", "4"}, 2, "needs --out"},
        {{"design", "SOLAR.DCK", "--method", "lhs", "--runs", "x", "--out", "S.TBL"}, 2, "whole number"},
        {{"design", "SOLAR.DCK", "--method", "lhs", "--runs", "4", "--range", "ACOLL=1", "--out", "S.TBL"},
         2,
         "NAME=MIN:MAX"},
        {{"design", "SOLAR.DCK", "--method", "lhs", "--runs", "4", "--bogus", "--out", "S.TBL"},
         2,
         "unknown option"},
        {{"design", "NONE.DCK", "--method", "lhs", "--runs", "4", "--out", "S.TBL"},
         1,
         "Cannot read the constants"},
        {{"design", "SOLAR.DCK", "--method", "lhs", "--runs", "4", "--vars", "NOPE", "--out", "S.TBL"},
         1,
         "NOPE is not a constant of SOLAR.DCK"},
        {{"design", "SOLAR.DCK", "--method", "lhs", "--runs", "4", "--vars", "RHOW", "--out", "S.TBL"},
         1,
         "RHOW has no range in its description line; give it with --range RHOW=MIN:MAX"},
        {{"design", "SOLAR.DCK", "--method", "lhs", "--runs", "4", "--vars", "ACOLL", "--range", "ACOLL=5:1",
          "--out", "S.TBL"},
         1,
         "not MIN <= MAX"},
        {{"design", "SOLAR.DCK", "--method", "saltelli", "--runs", "1000", "--out", "S.TBL"},
         1,
         "a table holds at most 9999"},
        {{"sensitivity"}, 2, "needs a table file"},
        {{"sensitivity", "SOLAR.TBL"}, 1, "There is no results file"},
    };
    // Every case is a separate process in the working folder, so nothing carries over between
    // them.
    for (const Case& c : cases) {
        const Outcome o = Batch(c.args);
        EXPECT_EQ(o.Code, c.code) << c.args.join(' ').toStdString() << "\n" << o.Err;
        EXPECT_NE(o.Err.find(c.words), std::string::npos) << c.args.join(' ').toStdString() << "\n" << o.Err;
    }
    // No failing design leaves a table or its plan, S.DOE, behind.
    EXPECT_FALSE(QFile::exists(work + "/S.TBL"));
    EXPECT_FALSE(QFile::exists(work + "/S.DOE"));
}

// A plan whose runs were edited after it was drawn gives the reason, not numbers.
TEST_F(BatchDesign, sensitivity_ofAnEditedPlanSaysWhy) {
    // The design verb needs no engine, so none is installed. The Morris plan over two variables is
    // written to M.TBL.
    ASSERT_EQ(Batch({"design", "SOLAR.DCK", "--method", "morris", "--runs", "2", "--vars", "ACOLL,TSET",
                     "--out", "M.TBL"})
                  .Code,
              0);
    TTable table;
    ASSERT_TRUE(ReadTableFile(W("M.TBL"), table).Ok());
    // A results file as the table verb writes it, with run 2's ACOLL changed.
    TResultsCsv csv;
    // Gives the layout of the results file the table verb writes: the run number, one column per
    // variable, then each result, here Q.
    csv.Header = {"run", "ACOLL", "TSET", "Q"};
    // Q is given the run number as its value. Only the plan check matters here, not Q's values.
    for (int r = 1; r <= table.RunCount; ++r)
        csv.Rows.push_back({double(r), double(table.Variables[0].Values[std::size_t(r)]),
                            double(table.Variables[1].Values[std::size_t(r)]), double(r)});
    // Rows[1] is run 2. Moving its ACOLL by 1 breaks the steps of the Morris plan.
    csv.Rows[1][1] = *csv.Rows[1][1] + 1;
    std::string error;
    // The sensitivity verb finds this file by the table's stem, as if the table verb had written
    // it.
    ASSERT_TRUE(WriteResultsCsv(W("M.results.csv"), csv, error)) << error;
    const Outcome o = Batch({"sensitivity", "M.TBL"});
    // Exit code 1, with the heading printed but no mu_star, shows that the reason replaces the
    // numbers.
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Out.find("Q: Morris"), std::string::npos) << o.Out;
    EXPECT_NE(o.Err.find("Q: The values of run 2 do not follow the Morris plan"), std::string::npos) << o.Err;
    EXPECT_EQ(o.Out.find("mu_star"), std::string::npos) << o.Out;
}
