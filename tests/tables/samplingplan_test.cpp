// Sampling plans: strata of Latin hypercubes, factorial combinations, Sobol points, Morris and Saltelli
// structure, reproducible seeds, distributions, and filling a table from a plan.
#include "samplingplan.h"

#include "deckconstants.h"
#include "lib1.h"
#include "planfill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

using namespace bramoli;

namespace {

// Variable i (counting from 0) spans [-1 - i, 2 + i], so V1 covers [-1, 2] (width 3) and V2 covers
// [-2, 3] (width 5). Several later tests work out expected values from these widths. Size is the
// run count for every method except Factorial, which takes its size from the levels.
TPlanSettings Settings(TPlanMethod method, int size, std::size_t k, std::uint64_t seed = 7) {
    TPlanSettings s;
    s.Method = method;
    s.Size = size;
    s.Seed = seed;
    for (std::size_t i = 0; i < k; ++i) {
        TPlanVariable v;
        v.Name = "V" + std::to_string(i + 1);
        v.Min = -1.0 - static_cast<double>(i);
        v.Max = 2.0 + static_cast<double>(i);
        s.Variables.push_back(v);
    }
    return s;
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions returning
// void. A failed draw is reported with its error, and the caller then gets an empty vector.
std::vector<std::vector<double>> Unit(const TPlanSettings& s) {
    std::vector<std::vector<double>> unit;
    std::string error;
    EXPECT_TRUE(DrawUnitPlan(s, 1000000, unit, error)) << error;
    return unit;
}

TPlan Draw(const TPlanSettings& s) {
    TPlan plan;
    std::string error;
    EXPECT_TRUE(DrawPlan(s, 1000000, plan, error)) << error;
    return plan;
}

// Compares the stored bit patterns with memcmp rather than ==. So 0.0 and -0.0 count as different,
// and a NaN equals a NaN with the same bits. This makes "reproducible" mean identical bytes, not
// merely equal values.
bool SameBytes(const TPlan& a, const TPlan& b) {
    if (a.Values.size() != b.Values.size())
        return false;
    for (std::size_t r = 0; r < a.Values.size(); ++r)
        if (a.Values[r].size() != b.Values[r].size() ||
            std::memcmp(a.Values[r].data(), b.Values[r].data(), a.Values[r].size() * sizeof(double)) != 0)
            return false;
    return true;
}

} // namespace

// floor(x * n) is the index of the stratum [j/n, (j+1)/n) that holds x. A column is stratified
// when its n values give n distinct indices. For example, with n = 2, one value must lie in [0,
// 0.5) and one in [0.5, 1). n = 1 and the odd 513 are edge sizes, and each is checked with and
// without Maximin.
TEST(SamplingPlan, latinHypercube_everyColumnHasOnePointPerStratum) {
    for (int n : {1, 2, 7, 100, 513})
        for (bool maximin : {false, true}) {
            TPlanSettings s = Settings(TPlanMethod::LatinHypercube, n, 5);
            s.Maximin = maximin;
            const auto unit = Unit(s);
            ASSERT_EQ(unit.size(), static_cast<std::size_t>(n));
            for (std::size_t c = 0; c < 5; ++c) {
                std::set<long> strata;
                for (const auto& row : unit) {
                    // A value of exactly 1.0 would floor to stratum n, which lies outside 0..n-1,
                    // so the upper bound must be strict.
                    ASSERT_GE(row[c], 0.0);
                    ASSERT_LT(row[c], 1.0);
                    strata.insert(static_cast<long>(std::floor(row[c] * n)));
                }
                EXPECT_EQ(strata.size(), static_cast<std::size_t>(n)) << "n " << n << " column " << c;
            }
        }
}

// The same seed is drawn twice, and only Maximin changes between the draws. The test asks for a
// strictly larger smallest distance (as MinimumDistance computes it) for each of the five seeds.
TEST(SamplingPlan, maximin_spreadsThePointsFurtherThanAPlainHypercube) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        TPlanSettings s = Settings(TPlanMethod::LatinHypercube, 40, 3, seed);
        const double plain = MinimumDistance(Unit(s));
        s.Maximin = true;
        const double improved = MinimumDistance(Unit(s));
        EXPECT_GT(improved, plain) << "seed " << seed;
    }
}

// Size 0 is passed because a factorial plan's size comes from its levels. Three levels each for V1
// and V2 plus V3's four listed levels give 3 * 3 * 4 = 36 rows. The set of rows is as large as the
// plan, so no combination appears twice.
TEST(SamplingPlan, factorial_holdsEveryCombinationOnceWithBothEnds) {
    TPlanSettings s = Settings(TPlanMethod::Factorial, 0, 3);
    s.Levels = 3;
    s.Variables[2].Distribution = TDistribution::Levels;
    s.Variables[2].Levels = {10, 20, 35, 50};
    const TPlan plan = Draw(s);
    ASSERT_EQ(plan.Values.size(), 3u * 3u * 4u);
    std::set<std::vector<double>> rows(plan.Values.begin(), plan.Values.end());
    EXPECT_EQ(rows.size(), plan.Values.size());
    std::set<double> first, third;
    for (const auto& r : plan.Values) {
        first.insert(r[0]);
        third.insert(r[2]);
    }
    // Three levels spread evenly over V1's range [-1, 2], ends included, give -1, 0.5 and 2.
    EXPECT_EQ(first, (std::set<double>{-1.0, 0.5, 2.0}));
    EXPECT_EQ(third, (std::set<double>{10, 20, 35, 50}));
}

TEST(SamplingPlan, sobol_firstPointsAreThoseOfTheJoeKuoDirectionNumbers) {
    // The sequence, dimensions 1 to 5, from the published direction numbers.
    const double expected[8][5] = {{0, 0, 0, 0, 0},
                                   {0.5, 0.5, 0.5, 0.5, 0.5},
                                   {0.75, 0.25, 0.25, 0.25, 0.75},
                                   {0.25, 0.75, 0.75, 0.75, 0.25},
                                   {0.375, 0.375, 0.625, 0.875, 0.375},
                                   {0.875, 0.875, 0.125, 0.375, 0.875},
                                   {0.625, 0.125, 0.875, 0.625, 0.625},
                                   {0.125, 0.625, 0.375, 0.125, 0.125}};
    // Exact equality is fine here because every expected coordinate is a multiple of 1/8, which a
    // double holds exactly. The first point is the origin.
    const auto points = SobolPoints(8, 5);
    for (std::size_t n = 0; n < 8; ++n)
        for (std::size_t d = 0; d < 5; ++d)
            EXPECT_EQ(points[n][d], expected[n][d]) << "point " << n + 1 << " dimension " << d + 1;
    // The unscrambled plan is these points mapped onto the ranges.
    const TPlan plan = Draw(Settings(TPlanMethod::Sobol, 3, 2));
    // The third unscrambled point is (0.75, 0.25). Mapped onto V1 = [-1, 2] it becomes -1 + 0.75 *
    // 3 = 1.25, and onto V2 = [-2, 3] it becomes -2 + 0.25 * 5 = -0.75.
    EXPECT_EQ(plan.Values[2], (std::vector<double>{-1.0 + 0.75 * 3, -2.0 + 0.25 * 5}));
}

// 64 = 2^6 points in 4 dimensions. Splitting each axis into eighths puts 64 / 8 = 8 points in each
// interval.
TEST(SamplingPlan, scrambledSobol_keepsBalanceAndDiffersBySeed) {
    TPlanSettings s = Settings(TPlanMethod::Sobol, 64, 4);
    s.Scrambled = true;
    const auto unit = Unit(s);
    // A scrambled (0, m, s)-net still puts 64 / 8 points into each eighth of every axis.
    for (std::size_t c = 0; c < 4; ++c) {
        std::vector<int> counts(8, 0);
        for (const auto& row : unit)
            ++counts[static_cast<std::size_t>(row[c] * 8)];
        EXPECT_EQ(counts, std::vector<int>(8, 8)) << "column " << c;
    }
    // The scrambled points must differ from the plain Sobol points, and must also change when the
    // seed changes from 7 to 8.
    EXPECT_NE(unit, SobolPoints(64, 4));
    TPlanSettings other = s;
    other.Seed = 8;
    EXPECT_NE(Unit(other), unit);
}

// Each method is drawn twice with seed 12345 and must match byte for byte. It is then drawn with
// 12346 and must differ. V2 is normal and V3 is triangular, with mode 0 inside V3's range [-3, 4],
// so the distribution mapping is covered by the seed too.
TEST(SamplingPlan, sameSeed_reproducesEveryPlanByteForByte) {
    for (TPlanMethod m :
         {TPlanMethod::LatinHypercube, TPlanMethod::Sobol, TPlanMethod::Morris, TPlanMethod::Saltelli}) {
        TPlanSettings s = Settings(m, 20, 4, 12345);
        s.Scrambled = true;
        s.Maximin = true;
        s.Variables[1].Distribution = TDistribution::Normal;
        s.Variables[1].Mean = 0;
        s.Variables[1].StdDev = 1;
        s.Variables[2].Distribution = TDistribution::Triangular;
        s.Variables[2].Mode = 0;
        EXPECT_TRUE(SameBytes(Draw(s), Draw(s))) << PlanMethodWord(m);
        TPlanSettings other = s;
        other.Seed = 12346;
        EXPECT_FALSE(SameBytes(Draw(s), Draw(other))) << PlanMethodWord(m);
    }
}

// With k = 3 variables, each trajectory has k + 1 = 4 points, so 6 trajectories give 24 rows. With
// 4 levels the step is Delta = 4 / (2 * 3) = 2/3 in unit terms.
TEST(SamplingPlan, morris_eachStepMovesOneVariableByDelta) {
    TPlanSettings s = Settings(TPlanMethod::Morris, 6, 3);
    s.Levels = 4;
    const auto unit = Unit(s);
    ASSERT_EQ(unit.size(), 6u * 4u);
    const double delta = 4.0 / (2.0 * 3.0);
    for (std::size_t t = 0; t < 6; ++t) {
        std::set<std::size_t> moved;
        for (std::size_t step = 0; step < 3; ++step) {
            const auto& a = unit[t * 4 + step];
            const auto& b = unit[t * 4 + step + 1];
            int changes = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                EXPECT_GE(b[c], 0.0);
                EXPECT_LE(b[c], 1.0);
                // Exactly one coordinate may change per step, by ±Delta. Over the three steps the
                // moved set must reach 3, so each variable moves exactly once per trajectory.
                if (a[c] != b[c]) {
                    ++changes;
                    moved.insert(c);
                    EXPECT_NEAR(std::fabs(b[c] - a[c]), delta, 1e-12);
                }
            }
            EXPECT_EQ(changes, 1);
        }
        EXPECT_EQ(moved.size(), 3u);
    }
}

// With k = 3, each base sample j takes a block of k + 2 = 5 rows: A, then A with column i taken
// from B for i = 0..2, then B. That is why 8 blocks give 40 rows.
TEST(SamplingPlan, saltelli_blocksAreACrossedWithB) {
    const auto unit = Unit(Settings(TPlanMethod::Saltelli, 8, 3));
    ASSERT_EQ(unit.size(), 8u * 5u);
    for (std::size_t j = 0; j < 8; ++j) {
        const auto& a = unit[j * 5];
        const auto& b = unit[j * 5 + 4];
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_EQ(unit[j * 5 + 1 + i][c], c == i ? b[c] : a[c]);
    }
    // A and B are the halves of the 6-dimensional Sobol points.
    const auto sobol = SobolPoints(8, 6);
    // Row 5 is block 1's A and row 9 is its B. They are the first and last three coordinates of
    // the second 6-dimensional Sobol point.
    EXPECT_EQ(unit[5], std::vector<double>(sobol[1].begin(), sobol[1].begin() + 3));
    EXPECT_EQ(unit[9], std::vector<double>(sobol[1].begin() + 3, sobol[1].end()));
}

// The fields are given in order: name, min, max, distribution, mean, standard deviation, mode,
// levels. PlanValue maps a unit value u to a value through the variable's distribution. For the
// normal, u = 0.8413447... is the standard normal CDF at 1, so the result lands one standard
// deviation above the mean of 5.
TEST(SamplingPlan, distributions_stayInTheirRangesAndFollowTheirShapes) {
    TPlanVariable normal{"N", 0, 10, TDistribution::Normal, 5, 1, 0, {}};
    EXPECT_DOUBLE_EQ(PlanValue(normal, 0.5), 5);
    EXPECT_NEAR(PlanValue(normal, 0.8413447460685429), 6, 1e-5); // one sd above (the cut is negligible)
    TPlanVariable cut{"C", 0, 1, TDistribution::Normal, 0, 1, 0, {}};
    // N(0, 1) cut to [0, 1] holds Phi(1) - 0.5 ≈ 0.3413 of the weight. Its median therefore sits
    // where Phi = 0.5 + 0.1707, near 0.4418. The ends u = 0 and u = 1 must give the range ends
    // exactly.
    EXPECT_NEAR(PlanValue(cut, 0.5), 0.44177, 1e-4); // median of the normal cut to [0, 1]
    EXPECT_EQ(PlanValue(cut, 0), 0);
    EXPECT_EQ(PlanValue(cut, 1), 1);
    TPlanVariable tri{"T", 0, 4, TDistribution::Triangular, 0, 1, 1, {}};
    // For the triangle on [0, 4] with mode 1, F(1) = 1 / 4. So u = 0.25 maps back to the mode.
    EXPECT_NEAR(PlanValue(tri, 0.25), 1, 1e-12); // F(mode) = (mode - a) / (b - a)
    TPlanVariable levels{"L", 0, 0, TDistribution::Levels, 0, 1, 0, {3, 5, 9}};
    // Three levels split u into thirds: u = 0 gives the first level, u = 0.5 the middle one, and u
    // = 1.0 the last.
    EXPECT_EQ(PlanValue(levels, 0.0), 3);
    EXPECT_EQ(PlanValue(levels, 0.5), 5);
    EXPECT_EQ(PlanValue(levels, 1.0), 9);
}

// Each case starts from a drawable plan (Latin hypercube, 10 runs, V1 in [-1, 2], V2 in [-2, 3])
// and makes one change. DrawPlan must then refuse and name the reason. It is called with 9999, the
// figure the too-many-runs case expects in its message.
TEST(SamplingPlan, settingsThatCannotBeDrawn_sayWhy) {
    struct Case {
        const char* name;
        void (*change)(TPlanSettings&);
        const char* words;
    };
    const Case cases[] = {
        {"no variables", [](TPlanSettings& s) { s.Variables.clear(); }, "no variables"},
        {"min above max", [](TPlanSettings& s) { s.Variables[0].Min = 5; }, "MIN <= MAX"},
        {"nan range", [](TPlanSettings& s) { s.Variables[0].Max = std::nan(""); }, "MIN <= MAX"},
        {"sd zero",
         [](TPlanSettings& s) {
             s.Variables[0].Distribution = TDistribution::Normal;
             s.Variables[0].StdDev = 0;
         },
         "positive standard deviation"},
        {"no weight",
         [](TPlanSettings& s) {
             s.Variables[0].Distribution = TDistribution::Normal;
             // A mean 1e6 standard deviations away from [-1, 2] leaves the cut normal with no
             // weight inside the range.
             s.Variables[0].Mean = 1e6;
             s.Variables[0].StdDev = 1;
         },
         "no weight"},
        {"peak outside",
         [](TPlanSettings& s) {
             s.Variables[0].Distribution = TDistribution::Triangular;
             s.Variables[0].Mode = 9;
         },
         "peak"},
        {"no levels", [](TPlanSettings& s) { s.Variables[0].Distribution = TDistribution::Levels; },
         "no levels"},
        {"zero runs", [](TPlanSettings& s) { s.Size = 0; }, "number of runs"},
        {"odd morris levels",
         [](TPlanSettings& s) {
             s.Method = TPlanMethod::Morris;
             s.Levels = 5;
         },
         "even number"},
        {"too many runs", [](TPlanSettings& s) { s.Size = 10000; }, "at most 9999"},
    };
    for (const Case& c : cases) {
        TPlanSettings s = Settings(TPlanMethod::LatinHypercube, 10, 2);
        c.change(s);
        TPlan plan;
        std::string error;
        EXPECT_FALSE(DrawPlan(s, 9999, plan, error)) << c.name;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.name << ": " << error;
    }
}

// Each variable holds 1 in run 1 and 2 in run 2, and Values is indexed from run 1. The plan's
// "acoll" is written in lower case, yet its column lands in ACOLL. TSET, table variable 2, takes
// plan column 1.
TEST(PlanFill, replaceAndAppend_fillThePlanVariablesAndKeepTheOthers) {
    TTable table = NewTable("D.DCK", {"ACOLL", "ETA0", "TSET"}, 2);
    for (auto& v : table.Variables) {
        v.Values[1] = 1;
        v.Values[2] = 2;
    }
    table.Variables[1].FormatStyle = TableFormatFixed;
    TPlanSettings s = Settings(TPlanMethod::LatinHypercube, 5, 0);
    s.Variables = {TPlanVariable{"acoll", 0.5, 50, TDistribution::Uniform, 0, 1, 0, {}},
                   TPlanVariable{"TSET", 20, 90, TDistribution::Uniform, 0, 1, 0, {}}};
    const TPlan plan = Draw(s);
    TPlanRecord record;
    std::string error;
    TTable appended = table;
    // Appending 5 runs to 2 gives 7 runs, and the first new run is 3. Plan row 0 fills run 3 and
    // plan row 4 fills run 7. The plan's doubles are compared after conversion to the table's Real
    // type.
    ASSERT_TRUE(FillTableWithPlan(appended, s, plan, TPlanPlacement::Append, record, error)) << error;
    EXPECT_EQ(appended.RunCount, 7);
    EXPECT_EQ(record.FirstRun, 3);
    EXPECT_EQ(record.RunCount, 5);
    EXPECT_EQ(appended.Variables[0].Values[1], 1); // the old runs stay
    EXPECT_EQ(appended.Variables[0].Values[3], static_cast<Real>(plan.Values[0][0]));
    EXPECT_EQ(appended.Variables[2].Values[7], static_cast<Real>(plan.Values[4][1]));
    // ETA0 is not in the plan, so its new runs copy the last existing run's value (2) when
    // appending. When replacing, they copy the first run's value (1).
    EXPECT_EQ(appended.Variables[1].Values[5], 2); // not in the plan: the last run's value
    EXPECT_EQ(appended.Variables[1].FormatStyle, TableFormatFixed);
    // RunDeckNames ends with eight entries, one more than the seven runs.
    EXPECT_EQ(appended.RunDeckNames.size(), 8u);
    EXPECT_TRUE(appended.Changed);

    TTable replaced = table;
    ASSERT_TRUE(FillTableWithPlan(replaced, s, plan, TPlanPlacement::Replace, record, error)) << error;
    EXPECT_EQ(replaced.RunCount, 5);
    EXPECT_EQ(record.FirstRun, 1);
    EXPECT_EQ(replaced.Variables[1].Values[5], 1); // not in the plan: the first run's value
    EXPECT_TRUE(TableShapeOk(replaced));
}

// 9990 runs plus 10 appended would make 10000, over the 9999 limit. Renaming the plan variable to
// B, which the table lacks, is also refused. After both refusals the run count and the values are
// unchanged.
TEST(PlanFill, refusals_leaveTheTableAsItWas) {
    TTable table = NewTable("D.DCK", {"A"}, 9990);
    const TTable before = table;
    TPlanSettings s = Settings(TPlanMethod::LatinHypercube, 10, 0);
    s.Variables = {TPlanVariable{"A", 0, 1, TDistribution::Uniform, 0, 1, 0, {}}};
    const TPlan plan = Draw(s);
    TPlanRecord record;
    std::string error;
    EXPECT_FALSE(FillTableWithPlan(table, s, plan, TPlanPlacement::Append, record, error));
    EXPECT_NE(error.find("at most 9999"), std::string::npos) << error;
    s.Variables[0].Name = "B";
    EXPECT_FALSE(FillTableWithPlan(table, s, plan, TPlanPlacement::Replace, record, error));
    EXPECT_EQ(error, "B is not a variable of the table.");
    EXPECT_EQ(table.RunCount, before.RunCount);
    EXPECT_EQ(table.Variables[0].Values, before.Variables[0].Values);
}

TEST(PlanFill, deckConstants_giveTheirDescribedRanges) {
    // The example deck's constants are looked up by trimmed name. ACOLL and TROOM carry a
    // described range. RHOW has none, so its plan variable collapses to its value, 1000, at both
    // ends.
    const auto constants = ScanDeckConstantsOf(std::string(BRAMOLI_EXAMPLES) + "/SOLAR.DCK", 1);
    ASSERT_TRUE(constants.has_value());
    std::map<std::string, TFormVariable> byName;
    for (const auto& c : *constants)
        byName[TrimmedBoth(c.Name)] = c;
    EXPECT_EQ(PlanVariableFor(byName.at("ACOLL")).Min, 0.5);
    EXPECT_EQ(PlanVariableFor(byName.at("ACOLL")).Max, 50.0);
    EXPECT_EQ(PlanVariableFor(byName.at("TROOM")).Min, -10.0);
    EXPECT_FALSE(HasDescribedRange(byName.at("RHOW")));
    EXPECT_EQ(PlanVariableFor(byName.at("RHOW")).Min, 1000.0); // no range: the constant's value
    EXPECT_EQ(PlanVariableFor(byName.at("RHOW")).Max, 1000.0);
}
