// Every kind of error a deck can hold: each is reported with its line in the listing and the log,
// the run ends with a non-zero exit code, and nothing crashes or overwrites the deck.
#include "enginerun.h"
#include "enginetestdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zephor::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Describes one deck with one expected error. The expected line is 0 when the error belongs to the
// run as a whole, and message only has to occur somewhere within the reported text.
struct ErrorCase {
    const char* name;
    std::string deck;
    int line;            // of the error; 0: the run as a whole
    const char* message; // part of the message
    // True when the error arises while stepping, after some rows were already written, so the plot
    // file must exist.
    bool partialRun = false;
};

std::string Tail(const char* equations) {
    return std::string("EQUATIONS 1\r\n") + equations + "\r\nSIMULATION 0 1 0.5\r\nEND\r\n";
}

const std::vector<ErrorCase>& Cases() {
    // Built once on first call. In divisionByZeroDuringRun the step is 0.25: TIME 0 and 0.25
    // compute, and 0.5 makes the divisor zero, hence "after 2 steps". In tooManySteps, (1E12 - 0)
    // / 1 + 1 gives the count 1000000000001 shown in the message.
    static const std::vector<ErrorCase> cases = {
        {"undefinedName", Tail("X = Y + 1"), 2, "undefined name Y in the equation of X"},
        {"usedBeforeDefinition", "EQUATIONS 2\r\nA = B\r\nB = 1\r\nEND\r\n", 2,
         "B is used in the equation of A before its definition in line 3"},
        {"usesItself", Tail("A = A + 1"), 2, "the equation of A uses A itself"},
        {"badNumber", Tail("X = 1.2.3"), 2, "bad number '1.2.3'"},
        {"badNumberWithLetters", Tail("X = 12ab"), 2, "bad number '12ab'"},
        {"badExponent", Tail("X = 1E+"), 2, "bad number '1E'"},
        {"numberOutOfRange", Tail("X = 1E999"), 2, "bad number '1E999'"},
        {"badSimulationNumber", "EQUATIONS 1\r\nX = 1\r\nSIMULATION 0 1x 1\r\nEND\r\n", 3,
         "SIMULATION stop: bad number '1x'"},
        {"badBlockCount", "CONSTANTS two\r\nA = 1\r\nEND\r\n", 1,
         "bad number 'two' for the number of statements"},
        {"missingBlockCount", "EQUATIONS\r\nA = 1\r\nEND\r\n", 1, "EQUATIONS needs the number of statements"},
        {"blockCountTooLarge", "CONSTANTS 3\r\nA = 1\r\nB = 2\r\nSIMULATION 0 1 1\r\nEND\r\n", 1,
         "the CONSTANTS block declares 3 statements but has 2 before line 4"},
        {"blockCountTooSmall", "CONSTANTS 1\r\nA = 1\r\nB = 2\r\nEND\r\n", 3,
         "statement outside a CONSTANTS or EQUATIONS block"},
        {"notAStatementInBlock", "CONSTANTS 2\r\nA = 1\r\nB 2\r\nEND\r\n", 3,
         "statement NAME = expression expected"},
        {"badName", "CONSTANTS 1\r\n2A = 1\r\nEND\r\n", 2, "bad name '2A'"},
        {"reservedName", "CONSTANTS 1\r\npi = 3\r\nEND\r\n", 2, "PI is a reserved name"},
        {"functionNameAsName", "CONSTANTS 1\r\nSIN = 3\r\nEND\r\n", 2, "SIN is a reserved name"},
        {"duplicateName", "CONSTANTS 1\r\nA = 1\r\nEQUATIONS 1\r\na = 2\r\nEND\r\n", 4,
         "A is already defined in line 2"},
        {"valueMissing", Tail("X ="), 2, "value missing after '='"},
        {"unknownFunction", Tail("X = FOO(1)"), 2, "unknown function FOO"},
        {"wrongArgumentCount", Tail("X = SIN(1, 2)"), 2, "SIN takes 1 argument (2 given)"},
        {"tooFewArguments", Tail("X = MAX(1)"), 2, "MAX takes 2 or more arguments (1 given)"},
        {"functionWithoutParentheses", Tail("X = SQRT + 1"), 2, "SQRT is a function"},
        {"missingParenthesis", Tail("X = (1 + 2"), 2, "')' expected before the end of the line"},
        {"extraParenthesis", Tail("X = 1 + 2)"), 2, "')' without '('"},
        {"missingOperand", Tail("X = 1 +"), 2, "value expected at the end of the line"},
        {"missingOperator", Tail("X = 1 2"), 2, "operator expected before '2'"},
        {"unexpectedCharacter", Tail("X = 3 # 4"), 2, "unexpected character '#'"},
        {"nestedTooDeeply", Tail(("X = " + std::string(100, '(') + "1" + std::string(100, ')')).c_str()), 2,
         "expression nested too deeply"},
        {"timeInConstant", "CONSTANTS 1\r\nC = TIME\r\nEND\r\n", 2, "TIME can be used only in equations"},
        {"integralInConstant", "CONSTANTS 1\r\nC = INTEGRAL(1)\r\nEND\r\n", 2,
         "INTEGRAL can be used only in equations"},
        {"constantUsesEquation", "EQUATIONS 1\r\nE = 1\r\nCONSTANTS 1\r\nC = E\r\nEND\r\n", 4,
         "E is an equation; the constant C can use only numbers"},
        {"divisionByZeroInConstant", "CONSTANTS 2\r\nZ = 0\r\nC = 1/Z\r\nEND\r\n", 3,
         "division by zero in the constant C"},
        {"divisionByZeroDuringRun", "EQUATIONS 1\r\nX = 1/(TIME - 0.5)\r\nSIMULATION 0 1 0.25\r\nEND\r\n", 2,
         "division by zero in the equation of X at TIME = 0.5; the run stopped after 2 steps", true},
        {"modByZero", Tail("X = MOD(3, TIME*0)"), 2,
         "division by zero (MOD by 0) in the equation of X at TIME = 0", true},
        {"zeroToNegativePower", Tail("X = TIME^-1"), 2, "division by zero (0 to a negative power)", true},
        {"sqrtOfNegative", Tail("X = SQRT(TIME - 0.25)"), 2, "SQRT of a negative number (-0.25)", true},
        {"lnOfZero", Tail("X = LN(TIME)"), 2, "LN of a number that is not positive (0)", true},
        {"lnOfNegativeZero", Tail("X = LN(-TIME)"), 2, "LN of a number that is not positive (0)", true},
        {"log10OfNegative", Tail("X = LOG10(-1)"), 2, "LOG10 of a number that is not positive (-1)", true},
        {"negativeToFractionalPower", Tail("X = (-8)^(1/3)"), 2,
         "negative number (-8) to a non-integer power", true},
        {"overflow", Tail("X = EXP(2000*TIME)"), 2,
         "result of EXP too large for a number in the equation of X at TIME = 0.5", true},
        {"integralOverflow", "EQUATIONS 1\r\nX = INTEGRAL(1E308)\r\nSIMULATION 0 10 1\r\nEND\r\n", 2,
         "INTEGRAL too large for a number in the equation of X at TIME = 2", true},
        {"controlCharacter", Tail("X = 1 \x01 2"), 2, "unexpected character (byte 0x01)"},
        {"stepZero", "SIMULATION 0 1 0\r\nEND\r\n", 1, "the step of SIMULATION must be greater than 0"},
        {"stopBeforeStart", "SIMULATION 5 1 1\r\nEND\r\n", 1,
         "the stop of SIMULATION must not be less than its start"},
        {"tooManySteps", "SIMULATION 0 1E12 1\r\nEND\r\n", 1,
         "too many steps (1000000000001); a run has at most 1000000"},
        {"simulationTooShort", "SIMULATION 0 1\r\nEND\r\n", 1, "SIMULATION needs three values"},
        {"secondSimulation", "SIMULATION 0 1 1\r\nSIMULATION 0 2 1\r\nEND\r\n", 2, "second SIMULATION line"},
        {"assignWithoutUnit", "ASSIGN out.dat\r\nEND\r\n", 1,
         "unit number missing after the file name of ASSIGN"},
        {"assignBadUnit", "ASSIGN out.dat six\r\nEND\r\n", 1, "bad number 'six' for the unit of ASSIGN"},
        {"assignUnitOutOfRange", "ASSIGN out.dat 0\r\nEND\r\n", 1, "unit 0 out of range"},
        {"assignQuoteNotClosed", "ASSIGN \"my file.dat 6\r\nEND\r\n", 1,
         "the closing '\"' of the file name is missing"},
        {"unitAssignedTwice", "ASSIGN a.out 6\r\nASSIGN b.out 6\r\nEND\r\n", 2,
         "unit 6 is already assigned in line 1"},
        {"printUnassignedUnit", "EQUATIONS 1\r\nX = 1\r\nPRINT 7 X\r\nEND\r\n", 3,
         "unit 7 of PRINT is not assigned"},
        {"printUndefinedName", "EQUATIONS 1\r\nX = 1\r\nASSIGN ***.OUT 6\r\nPRINT 6 X Y\r\nEND\r\n", 4,
         "undefined name Y in PRINT"},
        {"printWithoutNames", "ASSIGN ***.OUT 6\r\nPRINT 6\r\nEND\r\n", 2, "PRINT needs the names to print"},
        {"dataUnitNotAssigned", Tail("X = DATA(10, 2)"), 2, "unit 10 read by DATA is not assigned"},
        {"dataUnitNotConstant", "EQUATIONS 2\r\nU = 10\r\nX = DATA(U, 2)\r\nEND\r\n", 3,
         "U is an equation; the unit of DATA can use only numbers"},
        {"dataColumnNotWhole", "ASSIGN w.dat 10\r\nEQUATIONS 1\r\nX = DATA(10, 2.5)\r\nEND\r\n", 3,
         "the column of DATA must be a whole number"},
        {"missingInputFile", "ASSIGN NOPE.DAT 10\r\nEQUATIONS 1\r\nX = DATA(10, 2)\r\nEND\r\n", 1,
         "input file NOPE.DAT of unit 10 not found"},
        {"printToInputUnit", "ASSIGN w.dat 10\r\nEQUATIONS 1\r\nX = DATA(10, 2)\r\nPRINT 10 X\r\nEND\r\n", 4,
         "unit 10 is an input file read by DATA in line 3 and cannot be printed to"},
        {"printOverDeck", "EQUATIONS 1\r\nX = 1\r\nASSIGN ***.DCK 6\r\nPRINT 6 X\r\nEND\r\n", 3,
         "is the deck itself"},
        {"printOverListing", "EQUATIONS 1\r\nX = 1\r\nASSIGN T.LST 6\r\nPRINT 6 X\r\nEND\r\n", 3,
         "is also written as"},
    };
    return cases;
}

// The parameter alone drives each test; the fixture holds no state.
class DeckErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DeckErrors, areReportedWithTheirLineAndAFailedExitCode) {
    const ErrorCase& c = GetParam();
    // Each parameter gets a new EngineTestDir, so files from one case cannot leak into another.
    EngineTestDir dir;
    dir.Write("T.DCK", c.deck);
    // The data file is written for every case, so decks that read unit 10 with DATA find two rows
    // of three columns. missingInputFile names NOPE.DAT and so still misses.
    dir.Write("w.dat", "0 1 2\n1 2 3\n");
    const int code = dir.Run("T.DCK");
    EXPECT_EQ(code, kExitDeckErrors);

    const std::string where = c.line > 0 ? "Error in line " + std::to_string(c.line) + ": " : "Error: ";
    const std::string listing = dir.ReadText("T.LST");
    const std::string log = dir.ReadText("T.log");
    EXPECT_NE(listing.find(where), std::string::npos) << listing;
    EXPECT_NE(listing.find(c.message), std::string::npos) << listing;
    // The log must carry the same prefix and message as the listing, plus the exit code it
    // reports.
    EXPECT_NE(log.find(where), std::string::npos) << log;
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_NE(log.find("exit code 1"), std::string::npos) << log;
    // The listing shows the error right below the numbered line it belongs to.
    if (c.line > 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%5d  ", c.line);
        const auto at = listing.find(number);
        ASSERT_NE(at, std::string::npos);
        const auto lineEnd = listing.find('\n', at);
        // The error must start exactly on the line after the numbered deck line, indented by seven
        // spaces and marked "*** ".
        EXPECT_EQ(listing.find("       *** " + where, lineEnd), lineEnd + 1) << listing;
    }
    // A deck with errors is not run; a run that fails keeps the rows before the failing step.
    EXPECT_EQ(dir.Exists("T.PLT"), c.partialRun);
    // The deck's bytes must come back unchanged after the run.
    EXPECT_EQ(dir.Read("T.DCK"), c.deck);
}

// Each case's name becomes the test name suffix, so a failure names its case. The names must stay
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, DeckErrors, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DeckErrorsRun, failedStepKeepsTheRowsBeforeIt) {
    EngineTestDir dir;
    // The same deck as divisionByZeroDuringRun, checked here for the rows it leaves.
    dir.Write("T.DCK", "EQUATIONS 1\r\nX = 1/(TIME - 0.5)\r\nSIMULATION 0 1 0.25\r\nEND\r\n");
    EXPECT_EQ(dir.Run("T.DCK"), kExitDeckErrors);
    // X = 1/(TIME - 0.5) gives -2 at TIME 0 and -4 at TIME 0.25. The step at 0.5 fails, so only
    // these two rows follow the header.
    EXPECT_EQ(dir.ReadText("T.PLT"), "TIME                           X\n"
                                     "0.0000000E+00     -2.0000000E+00\n"
                                     "2.5000000E-01     -4.0000000E+00\n");
}

TEST(DeckErrorsRun, oneRunReportsAllErrorsOfADeck) {
    EngineTestDir dir;
    dir.Write("T.DCK", "CONSTANTS 2\r\nA = 1..2\r\nB = C\r\nEQUATIONS 2\r\nX = Y + Z\r\nW = SIN()\r\n"
                       "SIMULATION 0 1 0\r\nEND\r\n");
    EXPECT_EQ(dir.Run("T.DCK"), kExitDeckErrors);
    const std::string listing = dir.ReadText("T.LST");
    for (const char* m : {"Error in line 2: bad number '1..2'", "Error in line 3: undefined name C",
                          "Error in line 5: undefined name Y", "Error in line 5: undefined name Z",
                          "Error in line 6: SIN takes 1 argument (0 given)",
                          "Error in line 7: the step of SIMULATION must be greater than 0"})
        EXPECT_NE(listing.find(m), std::string::npos) << m << "\n" << listing;
    EXPECT_NE(listing.find("0 steps, 6 errors"), std::string::npos) << listing;
}

TEST(DeckErrorsRun, inputFileErrorsNameTheFileAndItsLine) {
    const struct {
        const char* data;
        const char* message;
    } cases[] = {
        {"0 1\r\n1 x\r\n", "w.dat, line 2: bad number 'x' in column 2"},
        {"0 1\r\n0 2\r\n", "w.dat, line 2: the values of column 1 must increase"},
        {"0\r\n", "w.dat, line 1: column 2 missing"},
        {"HOUR TAMB\r\n", "w.dat, the file holds no row of numbers"},
    };
    for (const auto& c : cases) {
        EngineTestDir dir;
        dir.Write("w.dat", c.data);
        dir.Write("T.DCK", "ASSIGN w.dat 10\r\nEQUATIONS 1\r\nX = DATA(10, 2)\r\nEND\r\n");
        EXPECT_EQ(dir.Run("T.DCK"), kExitDeckErrors);
        const std::string listing = dir.ReadText("T.LST");
        EXPECT_NE(listing.find("Error in line 1: input file"), std::string::npos) << listing;
        EXPECT_NE(listing.find(c.message), std::string::npos) << c.message << "\n" << listing;
    }
}

// An unreadable deck still gets a listing and a log beside it, both stating why. The causes tried
// are a missing path, a directory, and a deck one byte over kMaxDeckBytes.
TEST(DeckErrorsRun, missingOrUnreadableDeckGivesExitCode3AndSaysWhy) {
    EngineTestDir dir;
    EXPECT_EQ(dir.Run("NONE.DCK"), kExitDeckUnreadable);
    EXPECT_NE(dir.ReadText("NONE.LST").find("the deck " + dir.Path("NONE.DCK") + " not found"),
              std::string::npos);
    EXPECT_NE(dir.ReadText("NONE.log").find("exit code 3"), std::string::npos);

    dir.MakeDir("FOLDER.DCK");
    EXPECT_EQ(dir.Run("FOLDER.DCK"), kExitDeckUnreadable);
    EXPECT_NE(dir.ReadText("FOLDER.LST").find("is not a file"), std::string::npos);

    // One byte over the limit is enough to be refused.
    dir.Write("BIG.DCK", std::string(EngineRun::kMaxDeckBytes + 1, '*'));
    EXPECT_EQ(dir.Run("BIG.DCK"), kExitDeckUnreadable);
    EXPECT_NE(dir.ReadText("BIG.LST").find("is larger than 16 MB"), std::string::npos);
}

// A deck whose own name matches a file the run would write must survive. Since the listing cannot
// be written over the deck, the reason is checked in the log.
TEST(DeckErrorsRun, deckNamedLikeItsListingIsNeverOverwritten) {
    EngineTestDir dir;
    const std::string deck = "EQUATIONS 1\r\nX = 1\r\nEND\r\n";
    dir.Write("RUN.LST", deck);
    EXPECT_EQ(dir.Run("RUN.LST"), kExitDeckErrors);
    EXPECT_EQ(dir.Read("RUN.LST"), deck);
    EXPECT_NE(
        dir.ReadText("RUN.log").find("the listing " + dir.Path("RUN.LST") + " would overwrite the deck"),
        std::string::npos);

    // Here the plot file's derived name equals the deck's name.
    dir.Write("RUN.PLT", deck);
    EXPECT_EQ(dir.Run("RUN.PLT"), kExitDeckErrors);
    EXPECT_EQ(dir.Read("RUN.PLT"), deck);
}

// A file that cannot be created is reported at its ASSIGN line, with kExitWriteFailed instead of
// the deck-error code. No plot file is left behind.
TEST(DeckErrorsRun, unwritableFilesGiveExitCode4) {
    EngineTestDir dir;
    // The directory nodir does not exist, so out.dat cannot be created.
    dir.Write("T.DCK", "EQUATIONS 1\r\nX = 1\r\nASSIGN nodir/out.dat 6\r\nPRINT 6 X\r\nEND\r\n");
    EXPECT_EQ(dir.Run("T.DCK"), kExitWriteFailed);
    const std::string listing = dir.ReadText("T.LST");
    EXPECT_NE(listing.find("Error in line 3: cannot create " + dir.Path("nodir/out.dat")), std::string::npos)
        << listing;
    EXPECT_FALSE(dir.Exists("T.PLT"));

    // Only regular files are replaced: a directory (or a device) named by ASSIGN stays what it is.
    dir.MakeDir("results");
    dir.Write("U.DCK", "EQUATIONS 1\r\nX = 1\r\nASSIGN results 6\r\nPRINT 6 X\r\nEND\r\n");
    EXPECT_EQ(dir.Run("U.DCK"), kExitWriteFailed);
    EXPECT_TRUE(Contains(dir.ReadText("U.LST"), "Error in line 3: cannot write " + dir.Path("results") +
                                                    ": it exists and is not a regular file"));
    // The directory must still exist after the refused run.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("results")));
}

} // namespace
} // namespace zephor::test
