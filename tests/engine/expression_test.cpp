// Decks run in memory (reader, compiler, simulation loop): the value of expressions, constants,
// equations, INTEGRAL and the simulated time.
#include "compiler.h"
#include "deckreader.h"
#include "simulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephor {
namespace {

// Collects every row of a run.
class MemorySink : public StepSink {
public:
    // slots is the symbol count, so each Row copies one value per symbol.
    explicit MemorySink(std::size_t slots) : slots_(slots) {}
    bool Row(const double* values) override {
        rows.emplace_back(values, values + slots_);
        return true;
    }
    std::vector<std::vector<double>> rows;

private:
    std::size_t slots_;
};

// Holds the result of one in-memory run. rows stays empty and outcome stays default when the deck
// had errors.
struct MemoryRun {
    Diagnostics diag;
    Program program;
    std::vector<std::vector<double>> rows;
    Simulator::Outcome outcome;

    // Columns follow the order of program.symbols, because the sink is sized by symbols.size().
    // The name match is exact, and the tests pass names in upper case even where the deck wrote
    // them in lower case.
    double Value(std::size_t row, const std::string& name) const {
        for (std::size_t s = 0; s < program.symbols.size(); ++s)
            if (program.symbols[s].name == name)
                return rows.at(row).at(s);
        // An unknown name records a non-fatal failure and returns 0. A missing row instead throws
        // from at().
        ADD_FAILURE() << "no " << name;
        return 0;
    }
    // Joins every diagnostic, warnings included, one per line; the tests search these for warning
    // texts too.
    std::string Errors() const {
        std::string text;
        for (const auto& d : diag.Items())
            text += Diagnostics::Format(d) + "\n";
        return text;
    }
};

// Reads, then compiles, then simulates only when neither step reported an error, so any error
// leaves rows empty.
std::unique_ptr<MemoryRun> RunInMemory(const std::string& deck) {
    auto run = std::make_unique<MemoryRun>();
    const DeckText text(deck);
    const DeckModel model = DeckReader(text, run->diag).Read();
    run->program = Compiler(model, run->diag).Compile();
    if (!run->diag.HasErrors()) {
        MemorySink sink(run->program.symbols.size());
        run->outcome = Simulator::Run(run->program, sink);
        run->rows = std::move(sink.rows);
    }
    return run;
}

double EvaluateExpression(const std::string& expression) {
    // A one-equation deck with SIMULATION 0 0 1 yields a single row at time 0, and X is read from
    // it.
    auto run = RunInMemory("EQUATIONS 1\nX = " + expression + "\nSIMULATION 0 0 1\nEND\n");
    EXPECT_FALSE(run->diag.HasErrors()) << expression << "\n" << run->Errors();
    // NaN makes EXPECT_NEAR fail for any expected value, instead of at() throwing on an empty row
    // list.
    if (run->rows.empty())
        return std::nan("");
    return run->Value(0, "X");
}

// Some cases fix the precedence. "-2^2" = -4 puts the unary minus below ^. "2^3^2" = 512 groups
// from the right as 2^9. "MOD(-7,3)" = -1 follows the dividend's sign, and INT cuts toward zero.
TEST(Expressions, evaluateWithPrecedenceSignsAndFunctions) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"7-2-1", 4},
        {"12/4/3", 1},
        {"-2^2", -4},
        {"2^-1", 0.5},
        {"2^3^2", 512},
        {"2**3", 8},
        {"-(-3)", 3},
        {"--3", 3},
        {"+3", 3},
        {"2*-3", -6},
        {"10/4", 2.5},
        {".5+1.", 1.5},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"1.2500000000000E+01", 12.5},
        {"MOD(7,3)", 1},
        {"MOD(-7,3)", -1},
        {"INT(-2.7)", -2},
        {"INT(2.7)", 2},
        {"MIN(3,1,2)", 1},
        {"MAX(3, 1, 2, 5)", 5},
        {"ABS(-2)", 2},
        {"SQRT(16)", 4},
        {"EXP(0)", 1},
        {"LN(EXP(2))", 2},
        {"LOG10(1000)", 3},
        {"SIN(PI/2)", 1},
        {"COS(0)", 1},
        {"TAN(0)", 0},
        {"sin(pi/2) + Max(1,2)", 3},
        {"(-8)^(1/1)", -8},
        {"0^0", 1},
        {" ( 1 + 2 ) * ( 3 ) ", 9},
    };
    // The 1e-12 tolerance absorbs rounding in cases like SIN(PI/2) and LN(EXP(2)).
    for (const auto& c : cases)
        EXPECT_NEAR(EvaluateExpression(c.text), c.value, 1e-12) << c.text;
}

// A constant may use constants above it, names match in any case, and comment, blank and remark
// lines are skipped. VOLUME = 12.5*2 + pi = 25 + pi.
TEST(Expressions, constantsUseConstantsAboveAndKeepExactValues) {
    auto run = RunInMemory("constants 3\n"
                           "Area = 1.2500000000000E+01\n"
                           "* a comment between statements\n"
                           "\n"
                           "DEPTH= 2   ! a remark\n"
                           "VOLUME = AREA*depth + pi\n"
                           "EQUATIONS 1\n"
                           "V2 = VOLUME*2\n"
                           "SIMULATION 0 0 1\n"
                           "END\n");
    ASSERT_FALSE(run->diag.HasErrors()) << run->Errors();
    // Exact equality holds because 12.5 and 2 are exactly representable.
    EXPECT_EQ(run->Value(0, "AREA"), 12.5);
    EXPECT_EQ(run->Value(0, "DEPTH"), 2.0);
    EXPECT_DOUBLE_EQ(run->Value(0, "VOLUME"), 25 + M_PI);
    EXPECT_DOUBLE_EQ(run->Value(0, "V2"), 50 + 2 * M_PI);
}

TEST(Expressions, extremeValuesAsTheFormWriterWritesThemAreNumbers) {
    auto run = RunInMemory("CONSTANTS 4\nA = 1E+99\nB = -1E+99\nC = 1E99\nD = -1e99\n"
                           "EQUATIONS 1\nS = A + B + C + D\nSIMULATION 0 0 1\nEND\n");
    ASSERT_FALSE(run->diag.HasErrors()) << run->Errors();
    EXPECT_EQ(run->Value(0, "A"), 1e99);
    EXPECT_EQ(run->Value(0, "B"), -1e99);
    EXPECT_EQ(run->Value(0, "C"), 1e99);
    EXPECT_EQ(run->Value(0, "D"), -1e99);
    // Left to right: 1e99 + -1e99 = 0, then 0 + 1e99 + -1e99 = 0 exactly.
    EXPECT_EQ(run->Value(0, "S"), 0.0);
}

TEST(Expressions, nestingIsLimitedTo64Levels) {
    const auto nested = [](int levels, const std::string& core) {
        return std::string(static_cast<std::size_t>(levels), '(') + core +
               std::string(static_cast<std::size_t>(levels), ')');
    };
    // A leading sign or ^ takes one level, and a function call inside 63 parentheses still fits.
    EXPECT_EQ(EvaluateExpression(nested(64, "1")), 1.0);
    EXPECT_EQ(EvaluateExpression(nested(63, "-1")), -1.0); // the sign is the 64th level
    EXPECT_EQ(EvaluateExpression(nested(63, "SIN(0)")), 0.0);
    // Each case below reaches 65 levels: 65 parentheses, or 64 plus a sign or power.
    for (const std::string& tooDeep : {nested(65, "1"), nested(64, "-1"), nested(64, "2^2")}) {
        auto run = RunInMemory("EQUATIONS 1\nX = " + tooDeep + "\nSIMULATION 0 0 1\nEND\n");
        EXPECT_NE(run->Errors().find("expression nested too deeply (more than 64 levels)"), std::string::npos)
            << tooDeep << "\n"
            << run->Errors();
    }
}

// Rows hold start, start+step and so on, up to the stop. A step that misses the stop ends below it
// (0.3 gives 0.9), start equal to stop gives one row, and the stop may be an expression of
// constants: 24*2 with STEP = 12 gives five rows.
TEST(Simulation, timeRunsFromStartToStopInSteps) {
    const struct {
        const char* line;
        std::vector<double> times;
    } cases[] = {
        {"SIMULATION 0 1 0.25", {0, 0.25, 0.5, 0.75, 1}},
        {"SIMULATION 0 1 0.3", {0, 0.3, 0.6, 0.9}},
        {"SIMULATION 2 2 1", {2}},
        {"simulation -1 1 1", {-1, 0, 1}},
        {"SIMULATION 0 24*2 STEP", {0, 12, 24, 36, 48}},
    };
    for (const auto& c : cases) {
        auto run =
            RunInMemory(std::string("CONSTANTS 1\nSTEP = 12\nEQUATIONS 1\nT2 = TIME\n") + c.line + "\nEND\n");
        ASSERT_FALSE(run->diag.HasErrors()) << c.line << "\n" << run->Errors();
        ASSERT_EQ(run->rows.size(), c.times.size()) << c.line;
        for (std::size_t k = 0; k < c.times.size(); ++k)
            EXPECT_NEAR(run->Value(k, "T2"), c.times[k], 1e-12) << c.line << " row " << k;
    }
    // Many steps of 0.1 still end exactly on the stop.
    auto run = RunInMemory("EQUATIONS 1\nT2 = TIME\nSIMULATION 0 100 0.1\nEND\n");
    ASSERT_EQ(run->rows.size(), 1001u);
    // Exact 100.0 is required, which adding 0.1 a thousand times would not give.
    EXPECT_EQ(run->Value(1000, "T2"), 100.0);
}

// Steps count as floor((stop-start)/step)+1. 999999.5 gives 999999+1 and passes, while 1000000 and
// 1000000.5 both give 1000001 and are refused.
TEST(Simulation, atMostAMillionStepsCountingTheStepsThatRun) {
    const struct {
        const char* line;
        std::size_t steps; // 0: refused
    } cases[] = {
        {"SIMULATION 0 999999 1", 1000000},
        {"SIMULATION 0 999999.5 1", 1000000}, // the last step lies before the stop
        {"SIMULATION 0 99999.95 0.1", 1000000},
        {"SIMULATION 0 1000000 1", 0},
        {"SIMULATION 0 1000000.5 1", 0},
    };
    for (const auto& c : cases) {
        Diagnostics diag;
        const DeckText text(std::string("EQUATIONS 1\nX = TIME\n") + c.line + "\nEND\n");
        // No simulation runs here; the step limit shows up in the compiled program or as a compile
        // diagnostic.
        const Program program = Compiler(DeckReader(text, diag).Read(), diag).Compile();
        if (c.steps > 0) {
            EXPECT_FALSE(diag.HasErrors()) << c.line;
            EXPECT_EQ(program.steps, c.steps) << c.line;
        } else {
            // A refused run must report exactly this one diagnostic and nothing else.
            ASSERT_EQ(diag.Items().size(), 1u) << c.line;
            EXPECT_EQ(diag.Items()[0].message, "too many steps (1000001); a run has at most 1000000")
                << c.line;
        }
    }
}

// Row k holds the sum of the argument times dt over the steps before k, so every integral is 0 at
// row 0. Z's rate is defined below it, and (3-1)/0.25+1 gives 9 rows.
TEST(Integral, isEulersSumOfItsArgumentOverTheSteps) {
    auto run = RunInMemory("CONSTANTS 2\n"
                           "K = 0.5\n"
                           "DT = 0.25\n"
                           "EQUATIONS 5\n"
                           "RAMP = INTEGRAL(1)\n"
                           "* a state whose rate is defined further down\n"
                           "Z = 10 + INTEGRAL(RATE)\n"
                           "RATE = -K*Z\n"
                           "AREA2 = INTEGRAL(INTEGRAL(1))\n"
                           "SUMT = INTEGRAL(TIME)\n"
                           "SIMULATION 1 3 DT\n"
                           "END\n");
    ASSERT_FALSE(run->diag.HasErrors()) << run->Errors();
    ASSERT_EQ(run->rows.size(), 9u);
    const double dt = 0.25;
    double z = 10;
    double sumT = 0;
    for (std::size_t k = 0; k < run->rows.size(); ++k) {
        const double t = 1 + dt * static_cast<double>(k);
        EXPECT_NEAR(run->Value(k, "RAMP"), t - 1, 1e-12) << k;
        EXPECT_NEAR(run->Value(k, "Z"), z, 1e-12) << k;
        EXPECT_NEAR(run->Value(k, "RATE"), -0.5 * z, 1e-12) << k;
        // The inner integral of step j is j*dt, summed over the steps before k.
        const double kd = static_cast<double>(k);
        // At k = 3 the inner values 0, dt and 2dt are summed times dt: 3*dt^2 = dt^2*3*2/2.
        EXPECT_NEAR(run->Value(k, "AREA2"), dt * dt * kd * (kd - 1) / 2, 1e-12) << k;
        EXPECT_NEAR(run->Value(k, "SUMT"), sumT, 1e-12) << k;
        // Advances the expected state after checking row k, matching Euler: z_{k+1} = z_k -
        // 0.5*z_k*dt.
        z += -0.5 * z * dt;
        sumT += t * dt;
    }
}

// Upper case with CR LF, lower case, and LF only must give equal values and no warnings, with no
// line end after END. B = A*TIME + INTEGRAL(A) at times 0, 0.5, 1 gives 0, 1+1, 2+2.
TEST(Decks, anyLetterCaseAndLineEndsReadTheSame) {
    const std::string upper = "CONSTANTS 1\r\nA = 2\r\nEQUATIONS 1\r\nB = A*TIME + INTEGRAL(A)\r\n"
                              "SIMULATION 0 1 0.5\r\nEND";
    std::string lower = upper;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string lf;
    for (char c : upper)
        if (c != '\r')
            lf += c;
    std::vector<double> first;
    for (const std::string& deck : {upper, lower, lf}) {
        auto run = RunInMemory(deck);
        ASSERT_FALSE(run->diag.HasErrors()) << run->Errors();
        ASSERT_EQ(run->rows.size(), 3u);
        std::vector<double> values;
        for (std::size_t k = 0; k < 3; ++k)
            values.push_back(run->Value(k, "B"));
        if (first.empty())
            first = values;
        EXPECT_EQ(values, first);
        EXPECT_EQ(run->diag.WarningCount(), 0u) << run->Errors();
    }
    EXPECT_EQ(first, (std::vector<double>{0, 2, 4}));
}

TEST(Decks, byteOrderMarkBeforeTheFirstLineIsSkipped) {
    // The UTF-8 byte order mark precedes the first line.
    auto run = RunInMemory("\xEF\xBB\xBF"
                           "CONSTANTS 1\r\nA = 3\r\nEQUATIONS 1\r\nB = A\r\nSIMULATION 0 0 1\r\nEND\r\n");
    ASSERT_FALSE(run->diag.HasErrors()) << run->Errors();
    EXPECT_EQ(run->diag.WarningCount(), 0u) << run->Errors();
    EXPECT_EQ(run->Value(0, "B"), 3.0);
}

// The missing SIMULATION and END lines only warn, and one row is computed at time 0.
TEST(Decks, withoutSimulationComputeOneStepAtTimeZeroWithWarnings) {
    auto run = RunInMemory("EQUATIONS 1\nX = TIME + 1\n");
    ASSERT_FALSE(run->diag.HasErrors()) << run->Errors();
    ASSERT_EQ(run->rows.size(), 1u);
    EXPECT_EQ(run->Value(0, "X"), 1.0);
    const std::string messages = run->Errors();
    EXPECT_NE(messages.find("no END line"), std::string::npos) << messages;
    EXPECT_NE(messages.find("no SIMULATION line"), std::string::npos) << messages;
}

TEST(Decks, linesOfOtherEnginesAndLinesAfterEndAreIgnoredWithAWarning) {
    auto run = RunInMemory("UNIT 3 TYPE 1 COLLECTOR\nPARAMETERS 2\n1 2\nUNIT 4 TYPE 2\nEQUATIONS 1\nX = 1\n"
                           "SIMULATION 0 0 1\nEND\nX = Y\nGARBAGE (\n");
    ASSERT_FALSE(run->diag.HasErrors()) << run->Errors();
    EXPECT_EQ(run->diag.WarningCount(), 3u) << run->Errors(); // UNIT once, PARAMETERS, after END
    const std::string messages = run->Errors();
    EXPECT_NE(messages.find("Warning in line 1: 'UNIT' lines are not read"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Warning in line 9: lines after END"), std::string::npos) << messages;
}

} // namespace
} // namespace zephor
