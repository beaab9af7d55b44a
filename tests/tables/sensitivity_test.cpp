// Sensitivity indices against functions whose indices are known in closed form, runs without values,
// plans whose runs were changed, and the CSV of the indices.
#include "sensitivity.h"

#include "tableresults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace bramoli;

namespace {

using Model = std::function<double(const std::vector<double>&)>;

// Every variable is uniform over its given range, and drawing is scrambled with seed 3. Levels = 4
// only matters for Morris plans. RunCount is left for RunModel to set from the drawn plan.
TPlanRecord Plan(TPlanMethod method, int size, const std::vector<std::pair<double, double>>& ranges,
                 std::uint64_t seed = 3) {
    TPlanRecord r;
    r.Settings.Method = method;
    r.Settings.Size = size;
    r.Settings.Seed = seed;
    r.Settings.Scrambled = true;
    r.Settings.Levels = 4;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        r.Settings.Variables.push_back(TPlanVariable{"X" + std::to_string(i + 1),
                                                     ranges[i].first,
                                                     ranges[i].second,
                                                     TDistribution::Uniform,
                                                     0,
                                                     1,
                                                     0,
                                                     {}});
    return r;
}

// The plan's runs through the model, as the analysis gets them from a table.
TSensitivityInput RunModel(TPlanRecord plan, const Model& model) {
    TPlan drawn;
    std::string error;
    EXPECT_TRUE(DrawPlan(plan.Settings, 1000000, drawn, error)) << error;
    // The record's run count is set to the number of drawn rows, as it would be after the plan
    // filled a table. The analysis can then check that the table still holds the plan's runs.
    plan.RunCount = static_cast<int>(drawn.Values.size());
    TSensitivityInput in;
    for (const auto& v : plan.Settings.Variables)
        in.VariableNames.push_back(v.Name);
    in.ResultNames = {"Y"};
    in.X = drawn.Values;
    // Y has one entry per run and one column per result name; here it is only "Y", evaluated at
    // that run's X.
    for (const auto& x : in.X)
        in.Y.push_back({model(x)});
    in.Plan = plan;
    return in;
}

// Searches linearly for the variable and index pair. On a miss it records a non-fatal failure and
// returns a static NaN entry, so the caller keeps a valid reference and goes on.
const TSensitivityIndex& Find(const TResultSensitivity& r, const std::string& variable,
                              const std::string& index) {
    for (const auto& i : r.Indices)
        if (i.Variable == variable && i.Index == index)
            return i;
    static const TSensitivityIndex none{"?", "?", std::nan(""), {}, {}};
    ADD_FAILURE() << "no " << index << " of " << variable << " (" << r.Problem << ")";
    return none;
}

// The known value lies within the estimate's confidence interval.
void ExpectCovered(const TResultSensitivity& r, const std::string& variable, const std::string& index,
                   double known, double width = 0.1) {
    const auto& i = Find(r, variable, index);
    // An ASSERT in this void helper ends only the helper, not the test, so the other indices are
    // still checked.
    ASSERT_TRUE(i.Low && i.High) << variable << " " << index;
    EXPECT_LE(*i.Low, known) << variable << " " << index << " = " << i.Value;
    EXPECT_GE(*i.High, known) << variable << " " << index << " = " << i.Value;
    // The width bound stops a very wide interval from covering the known value trivially.
    EXPECT_LT(*i.High - *i.Low, width) << variable << " " << index; // and the interval says something
}

double Ishigami(const std::vector<double>& x) {
    // This is the Ishigami function with a = 7 and b = 0.1. x3 appears only multiplied by sin(x1),
    // so its first-order index is 0 while its total index is 0.2437.
    return std::sin(x[0]) + 7 * std::pow(std::sin(x[1]), 2) + 0.1 * std::pow(x[2], 4) * std::sin(x[0]);
}

} // namespace

TEST(Sensitivity, ishigami_sobolIndicesWithinTheirConfidenceIntervalsAtN4096) {
    const double pi = std::numbers::pi;
    const auto in = RunModel(Plan(TPlanMethod::Saltelli, 4096, {{-pi, pi}, {-pi, pi}, {-pi, pi}}), Ishigami);
    const auto r = AnalyseSensitivity(in);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].Problem, "");
    // With k = 3 variables, each of the 4096 base samples yields k + 2 = 5 runs, giving 20480.
    EXPECT_EQ(r[0].RunsUsed, 4096 * 5);
    EXPECT_EQ(r[0].RunsLeftOut, 0);
    const double s1[] = {0.3139, 0.4424, 0};
    const double st[] = {0.5576, 0.4424, 0.2437};
    for (int i = 0; i < 3; ++i) {
        ExpectCovered(r[0], "X" + std::to_string(i + 1), "S1", s1[i]);
        ExpectCovered(r[0], "X" + std::to_string(i + 1), "ST", st[i]);
    }
}

TEST(Sensitivity, gFunction_sobolIndicesWithinTheirConfidenceIntervalsAtN2048) {
    const double a[] = {0, 1, 9, 99};
    const auto in = RunModel(Plan(TPlanMethod::Saltelli, 2048, {{0, 1}, {0, 1}, {0, 1}, {0, 1}}),
                             [&](const std::vector<double>& x) {
                                 double g = 1;
                                 for (std::size_t i = 0; i < 4; ++i)
                                     g *= (std::fabs(4 * x[i] - 2) + a[i]) / (1 + a[i]);
                                 return g;
                             });
    // Partial variances are V_i = 1 / (3 (1 + a_i)^2). For a = 0, 1, 9, 99 this gives 1/3, 1/12,
    // 1/300 and 1/30000. The total variance is the product of (1 + V_i) minus 1. ST_i scales V_i
    // by the product over the other variables, computed here as total / (1 + V_i).
    double v[4], total = 1;
    for (int i = 0; i < 4; ++i) {
        v[i] = 1 / (3 * (1 + a[i]) * (1 + a[i]));
        total *= 1 + v[i];
    }
    const double variance = total - 1;
    const auto r = AnalyseSensitivity(in);
    for (int i = 0; i < 4; ++i) {
        const std::string name = "X" + std::to_string(i + 1);
        // The intervals may be 0.25 wide here, looser than the Ishigami case's default 0.1.
        ExpectCovered(r[0], name, "S1", v[i] / variance, 0.25);
        ExpectCovered(r[0], name, "ST", v[i] * total / (1 + v[i]) / variance, 0.25);
    }
}

TEST(Sensitivity, linearModel_standardizedCoefficientsAndR2) {
    // y = 2 x1 + x2 - 3 x3 with uniform inputs of widths 1, 4 and 2: SRC_i = b_i w_i / |b w|.
    auto in = RunModel(Plan(TPlanMethod::LatinHypercube, 500, {{0, 1}, {0, 4}, {10, 12}}),
                       [](const std::vector<double>& x) { return 2 * x[0] + x[1] - 3 * x[2]; });
    in.Plan.reset(); // a table filled by hand is analysed the same way
    const auto r = AnalyseSensitivity(in);
    ASSERT_EQ(r[0].Problem, "");
    EXPECT_EQ(r[0].Method, "Regression");
    // b_i times width_i gives 2 * 1, 1 * 4 and -3 * 2, that is 2, 4 and -6. Their norm is sqrt(4 +
    // 16 + 36) = sqrt(56).
    const double norm = std::sqrt(56.0);
    EXPECT_NEAR(Find(r[0], "X1", "SRC").Value, 2 / norm, 0.02);
    EXPECT_NEAR(Find(r[0], "X2", "SRC").Value, 4 / norm, 0.02);
    EXPECT_NEAR(Find(r[0], "X3", "SRC").Value, -6 / norm, 0.02);
    // The model is exactly linear, so the fit explains all of the variance. R2 has no variable and
    // is found under the empty name.
    EXPECT_NEAR(Find(r[0], "", "R2").Value, 1, 1e-12);
    EXPECT_GT(Find(r[0], "X2", "PRCC").Value, 0.9);
    EXPECT_LT(Find(r[0], "X3", "PRCC").Value, -0.9);
    // Regression indices come without an interval.
    EXPECT_FALSE(Find(r[0], "X1", "SRC").Low.has_value());
}

TEST(Sensitivity, prcc_seesAMonotoneEffectThatTheLinearFitUnderrates) {
    auto in = RunModel(Plan(TPlanMethod::LatinHypercube, 300, {{0, 1}, {0, 1}}),
                       [](const std::vector<double>& x) { return std::exp(12 * x[0]) + 2000 * x[1]; });
    const auto r = AnalyseSensitivity(in);
    ASSERT_EQ(r[0].Problem, "");
    EXPECT_GT(Find(r[0], "X1", "PRCC").Value, 0.85);
    EXPECT_GT(Find(r[0], "X1", "PRCC").Value, Find(r[0], "X1", "SRC").Value);
    EXPECT_LT(Find(r[0], "", "R2").Value, 0.9);
    // A result whose ranks are those of one variable: that variable's PRCC is 1.
    in = RunModel(Plan(TPlanMethod::LatinHypercube, 50, {{0, 1}, {0, 1}}),
                  [](const std::vector<double>& x) { return std::exp(3 * x[0]); });
    // y = exp(3 x1) orders the runs exactly as x1 does, so X1's PRCC is 1. X2 then has nothing
    // left to explain, and the test expects exactly 0 rather than NaN.
    EXPECT_NEAR(Find(AnalyseSensitivity(in)[0], "X1", "PRCC").Value, 1, 1e-12);
    EXPECT_EQ(Find(AnalyseSensitivity(in)[0], "X2", "PRCC").Value, 0);
}

TEST(Sensitivity, morris_linearModelGivesItsSlopesAndNoSpread) {
    const auto in =
        RunModel(Plan(TPlanMethod::Morris, 10, {{0, 2}, {5, 6}, {0, 1}}),
                 [](const std::vector<double>& x) { return 3 * x[0] - 2 * x[1] + x[0] * 0 * x[2]; });
    const auto r = AnalyseSensitivity(in);
    ASSERT_EQ(r[0].Problem, "");
    // Effects are scaled by the range: X1's slope 3 over width 2 gives 6, and X2's slope -2 over
    // width 1 gives -2, whose absolute value is mu_star = 2. X3 only appears multiplied by 0, and
    // a linear model gives every effect the same value, so sigma is 0.
    EXPECT_NEAR(Find(r[0], "X1", "mu").Value, 6, 1e-9); // slope times the range
    EXPECT_NEAR(Find(r[0], "X2", "mu").Value, -2, 1e-9);
    EXPECT_NEAR(Find(r[0], "X2", "mu_star").Value, 2, 1e-9);
    EXPECT_NEAR(Find(r[0], "X1", "sigma").Value, 0, 1e-9);
    EXPECT_NEAR(Find(r[0], "X3", "mu_star").Value, 0, 1e-12);
    const auto inter = RunModel(Plan(TPlanMethod::Morris, 10, {{0, 1}, {0, 1}}),
                                [](const std::vector<double>& x) { return x[0] * x[1]; });
    // In x1 * x2 the effect of x1 depends on where x2 is, which spreads the elementary effects.
    EXPECT_GT(Find(AnalyseSensitivity(inter)[0], "X1", "sigma").Value, 0.1);
}

TEST(Sensitivity, runsWithoutValue_areLeftOutAndCounted) {
    auto in = RunModel(Plan(TPlanMethod::Saltelli, 64, {{0, 1}, {0, 1}}),
                       [](const std::vector<double>& x) { return x[0] + 2 * x[1]; });
    // With k = 2, each block holds 4 runs, so rows 5 and 6 fall in block 1 and row 13 in block 3.
    // Two whole blocks drop out, leaving 62 * 4 = 248 runs. RunsLeftOut counts only the 3 runs
    // without value.
    in.Y[5] = {std::nullopt};  // in the second block
    in.Y[6] = {std::nullopt};  // the same block
    in.Y[13] = {std::nullopt}; // the fourth block
    auto r = AnalyseSensitivity(in);
    ASSERT_EQ(r[0].Problem, "");
    EXPECT_EQ(r[0].RunsLeftOut, 3);
    EXPECT_EQ(r[0].RunsUsed, 62 * 4);

    // Morris: a trajectory with a missing run is left out whole.
    auto morris = RunModel(Plan(TPlanMethod::Morris, 4, {{0, 1}, {0, 1}}),
                           [](const std::vector<double>& x) { return x[0]; });
    // Trajectories have 3 runs each, so row 4 lies in trajectory 1. Dropping it leaves 3 * 3 = 9
    // runs used.
    morris.Y[4] = {std::nullopt};
    r = AnalyseSensitivity(morris);
    EXPECT_EQ(r[0].RunsLeftOut, 1);
    EXPECT_EQ(r[0].RunsUsed, 9);
    for (auto& y : morris.Y)
        y = {std::nullopt};
    EXPECT_EQ(AnalyseSensitivity(morris)[0].Problem, "No trajectory has a value in every run.");

    // Regression: runs without value simply do not count.
    auto lhs = RunModel(Plan(TPlanMethod::LatinHypercube, 20, {{0, 1}, {0, 1}}),
                        [](const std::vector<double>& x) { return x[0] - x[1]; });
    lhs.Y[0] = {std::nullopt};
    r = AnalyseSensitivity(lhs);
    EXPECT_EQ(r[0].RunsUsed, 19);
    EXPECT_EQ(r[0].RunsLeftOut, 1);
}

// Each case draws 8 base samples for 2 variables (32 Saltelli runs). It breaks one thing, then
// expects a problem naming it and no indices at all.
TEST(Sensitivity, runsThatBreakTheEstimator_giveAReasonAndNoNumbers) {
    const auto model = [](const std::vector<double>& x) { return x[0] + x[1]; };
    struct Case {
        const char* name;
        TPlanMethod method;
        std::function<void(TSensitivityInput&)> change;
        const char* words;
    };
    const Case cases[] = {
        {"saltelli, all but one block empty", TPlanMethod::Saltelli,
         [](TSensitivityInput& in) {
             // Blanking every row from 4 on leaves only block 0 with values.
             for (std::size_t r = 4; r < in.Y.size(); ++r)
                 in.Y[r] = {std::nullopt};
         },
         "Fewer than 2 base samples"},
        {"saltelli, a run's value edited", TPlanMethod::Saltelli,
         [](TSensitivityInput& in) { in.X[6][0] += 1; }, "run 7 do not follow the Saltelli plan"},
        {"saltelli, runs deleted", TPlanMethod::Saltelli, [](TSensitivityInput& in) { in.X.resize(10); },
         "no longer holds the plan's 32 runs from run 1"},
        {"saltelli, constant result", TPlanMethod::Saltelli,
         [](TSensitivityInput& in) {
             for (auto& y : in.Y)
                 y = {4.0};
         },
         "same value in every run"},
        {"morris, a run's value edited", TPlanMethod::Morris,
         [](TSensitivityInput& in) { in.X[1] = in.X[0]; }, "run 2 do not follow the Morris plan"},
        {"plan variable gone", TPlanMethod::Morris, [](TSensitivityInput& in) { in.VariableNames[1] = "Z"; },
         "X2 is not in the table"},
        {"regression, too few runs", TPlanMethod::LatinHypercube,
         [](TSensitivityInput& in) {
             // Only rows 0 to 2 keep values, one short of the 4 that regression needs.
             for (std::size_t r = 3; r < in.Y.size(); ++r)
                 in.Y[r] = {std::nullopt};
         },
         "at least 4 runs"},
        {"regression, variables repeat", TPlanMethod::LatinHypercube,
         [](TSensitivityInput& in) {
             for (auto& x : in.X)
                 x[1] = 2 * x[0];
         },
         "repeat one another"},
    };
    for (const Case& c : cases) {
        auto in = RunModel(Plan(c.method, 8, {{0, 1}, {0, 1}}), model);
        c.change(in);
        const auto r = AnalyseSensitivity(in);
        EXPECT_NE(r[0].Problem.find(c.words), std::string::npos) << c.name << ": " << r[0].Problem;
        EXPECT_TRUE(r[0].Indices.empty()) << c.name;
    }
}

TEST(Sensitivity, csv_hasOneLinePerIndexAndNumbersThatReadBackExactly) {
    std::vector<TResultSensitivity> a(2);
    a[0].Result = "QAUX, max";
    // The fields are variable, index, value, low and high, with an empty optional for no bound.
    // The CSV quotes the result that contains a comma, writes -0.0 as "-0", and leaves missing
    // bounds empty. Numbers get the shortest digits that read back to the same double, such as
    // 0.30000000000000004 for 0.1 + 0.2.
    a[0].Indices = {{"ACOLL", "S1", 0.1 + 0.2, 0.25, 1.0 / 3.0}, {"ACOLL", "ST", -0.0, {}, {}}};
    a[1].Result = "TTANK last";
    a[1].Indices = {{"TSET", "SRC", 1e-300, {}, {}}, {"", "R2", 0.9999999999999999, {}, {}}};
    const std::string csv = SensitivityCsv(a);
    EXPECT_EQ(csv, "result,variable,index,value,low,high\r\n"
                   "\"QAUX, max\",ACOLL,S1,0.30000000000000004,0.25,0.3333333333333333\r\n"
                   "\"QAUX, max\",ACOLL,ST,-0,,\r\n"
                   "TTANK last,TSET,SRC,1e-300,,\r\n"
                   "TTANK last,,R2,0.9999999999999999,,\r\n");
    double v = 0;
    ASSERT_TRUE(ParseNumberField("0.30000000000000004", v));
    EXPECT_EQ(v, 0.1 + 0.2);
}

TEST(Sensitivity, bootstrap_isReproducibleAndItsIntervalHoldsTheEstimate) {
    const auto in = RunModel(Plan(TPlanMethod::Saltelli, 256, {{0, 1}, {0, 1}, {0, 1}}),
                             [](const std::vector<double>& x) { return x[0] + x[1] * x[2]; });
    const auto a = AnalyseSensitivity(in);
    const auto b = AnalyseSensitivity(in);
    // Two analyses of the same input must give identical CSV text, including the bootstrap
    // intervals.
    EXPECT_EQ(SensitivityCsv(a), SensitivityCsv(b));
    for (const auto& i : a[0].Indices) {
        // Every index here is dereferenced as having bounds. The estimate must lie inside its
        // interval, give or take 0.02.
        EXPECT_LE(*i.Low, i.Value + 0.02) << i.Variable << i.Index;
        EXPECT_GE(*i.High, i.Value - 0.02) << i.Variable << i.Index;
    }
}
