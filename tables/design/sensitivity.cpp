/*
 * Measures how each result of a table's runs depends on its variables. AnalyseSensitivity chooses
 * the method per result from the attached plan: a Saltelli plan gives Sobol first-order and total
 * indices with bootstrap intervals, a Morris plan gives elementary-effect statistics, and any
 * other plan or none gives standardized regression coefficients and partial rank correlations over
 * every run with a value. The plan analyses first match the plan's variables to table columns by
 * case-insensitive name, check that the table still holds the plan's blocks unaltered, and use a
 * block only when all its runs have the result. Any problem clears that result's indices and is
 * carried as text; SensitivityCsv and SensitivityReport render the outcome.
 */
#include "sensitivity.h"

#include "lib1.h"
#include "plotexport.h"
#include "textio.h"

#include <Eigen/Dense>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace bramoli {

namespace {

// The value at fraction p of the sorted values (linear between neighbours).
double Percentile(std::vector<double> values, double p) {
    // Sorts a copy, then interpolates; e.g. five values with p = 0.9 give at = 3.6, so the result
    // is values[3] + 0.6 * (values[4] - values[3]). Callers pass only non-empty vectors.
    std::sort(values.begin(), values.end());
    const double at = p * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // Clamped so that p = 1 lands on the last value instead of reading past it.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

// Ranks from 1, ties sharing their mean rank.
std::vector<double> Ranks(const std::vector<double>& v) {
    std::vector<std::size_t> order(v.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices rather than values keeps each rank tied to its original position.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    std::vector<double> ranks(v.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        // Extends j over the run of equal values; e.g. v = {3, 1, 3, 2} gives ranks 3.5, 1, 3.5,
        // 2, the two 3s sharing positions 2 and 3 (0-based), hence (2 + 3) / 2 + 1.
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
            ++j;
        const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
        for (std::size_t t = i; t <= j; ++t)
            ranks[order[t]] = mean;
        i = j + 1;
    }
    return ranks;
}

// Copies x into an n-by-k matrix and centers and scales every column and y to unit sample standard
// deviation; on failure it sets error and returns an empty matrix. Callers ensure at least two
// runs, so n - 1 is never zero.
Eigen::MatrixXd Standardized(const std::vector<std::vector<double>>& x, const std::vector<double>& y,
                             Eigen::VectorXd& ys, std::string& error) {
    const auto n = static_cast<Eigen::Index>(y.size());
    const auto k = static_cast<Eigen::Index>(x.empty() ? 0 : x[0].size());
    Eigen::MatrixXd m(n, k);
    for (Eigen::Index r = 0; r < n; ++r)
        for (Eigen::Index c = 0; c < k; ++c)
            m(r, c) = x[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    ys = Eigen::Map<const Eigen::VectorXd>(y.data(), n);
    auto standardize = [&](auto&& column) {
        const double mean = column.mean();
        column.array() -= mean;
        const double sd = std::sqrt(column.squaredNorm() / static_cast<double>(n - 1));
        // Written as !(sd > 0) so a NaN deviation is rejected as well as zero.
        if (!(sd > 0))
            return false;
        column /= sd;
        return true;
    };
    if (!standardize(ys)) {
        error = "the result does not vary";
        return {};
    }
    for (Eigen::Index c = 0; c < k; ++c)
        if (!standardize(m.col(c))) {
            error = "a variable does not vary";
            return {};
        }
    return m;
}

// The cast to unsigned char keeps std::tolower defined for characters above 127.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns the first table column whose name matches ignoring case, or -1 when none does.
int VariableColumn(const TSensitivityInput& in, const std::string& name) {
    for (std::size_t i = 0; i < in.VariableNames.size(); ++i)
        if (Lower(in.VariableNames[i]) == Lower(name))
            return static_cast<int>(i);
    return -1;
}

// The structure shared by the Saltelli and Morris analyses: the plan's columns and blocks.
struct TBlocks {
    // Indexed by plan variable, giving that variable's column in X.
    std::vector<int> Columns; // plan variable -> input column
    std::size_t First = 0;    // 0-based row of the plan's first run
    std::size_t Size = 0;     // rows per block
    std::size_t Count = 0;    // blocks
    // Non-empty when the plan cannot be analysed; the other fields may then be incomplete.
    std::string Problem;
};

// Callers guarantee in.Plan is set. FirstRun counts from 1, so it is shifted to a row index.
TBlocks PlanBlocks(const TSensitivityInput& in, std::size_t rowsPerBlock) {
    TBlocks b;
    const TPlanRecord& plan = *in.Plan;
    for (const TPlanVariable& v : plan.Settings.Variables) {
        const int c = VariableColumn(in, v.Name);
        if (c < 0) {
            b.Problem = "The plan's variable " + v.Name + " is not in the table.";
            return b;
        }
        b.Columns.push_back(c);
    }
    b.First = static_cast<std::size_t>(plan.FirstRun - 1);
    b.Size = rowsPerBlock;
    b.Count = static_cast<std::size_t>(plan.Settings.Size);
    // For example, a Saltelli plan with k = 3 and N = 10 has blocks of 5 rows, so 50 runs are
    // required; with FirstRun 1 the table needs at least 50 rows.
    if (static_cast<std::size_t>(plan.RunCount) != b.Size * b.Count ||
        b.First + b.Size * b.Count > in.X.size())
        b.Problem = "The table no longer holds the plan's " + std::to_string(b.Size * b.Count) +
                    " runs from run " + std::to_string(plan.FirstRun) + ".";
    return b;
}

std::string RunText(std::size_t row) {
    return "run " + std::to_string(row + 1);
}

// Every AB row must be its A row with one column from its B row.
std::string CheckSaltelli(const TSensitivityInput& in, const TBlocks& b) {
    const std::size_t k = b.Columns.size();
    for (std::size_t j = 0; j < b.Count; ++j) {
        const std::size_t a = b.First + j * b.Size;
        const std::size_t bRow = a + k + 1;
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t c = 0; c < k; ++c) {
                const auto col = static_cast<std::size_t>(b.Columns[c]);
                const double want = c == i ? in.X[bRow][col] : in.X[a][col];
                if (in.X[a + 1 + i][col] != want)
                    return "The values of " + RunText(a + 1 + i) +
                           " do not follow the Saltelli plan (they were changed after it was drawn).";
            }
    }
    return {};
}

// Each step of a trajectory must change exactly one variable, each variable once.
std::string CheckMorris(const TSensitivityInput& in, const TBlocks& b,
                        std::vector<std::vector<std::size_t>>& moved) {
    // A Morris block is k + 1 rows, so there are k steps; moved[t][s] records which plan variable
    // changed at step s of trajectory t.
    const std::size_t k = b.Columns.size();
    moved.assign(b.Count, {});
    for (std::size_t t = 0; t < b.Count; ++t) {
        std::vector<bool> seen(k, false);
        for (std::size_t s = 0; s < k; ++s) {
            const std::size_t row = b.First + t * b.Size + s;
            // Starts at k as a sentinel; when count is not 1 the test below stops before seen is
            // indexed with it.
            std::size_t changed = k;
            int count = 0;
            for (std::size_t c = 0; c < k; ++c) {
                const auto col = static_cast<std::size_t>(b.Columns[c]);
                if (in.X[row + 1][col] != in.X[row][col]) {
                    changed = c;
                    ++count;
                }
            }
            if (count != 1 || seen[changed])
                return "The values of " + RunText(row + 1) +
                       " do not follow the Morris plan (they were changed after it was drawn).";
            seen[changed] = true;
            moved[t].push_back(changed);
        }
    }
    return {};
}

// Whether every run of the block [first, first + size) has the result: a block is used whole or not at
// all, its runs counted as used or as left out.
bool TakeBlock(const TSensitivityInput& in, std::size_t result, std::size_t first, std::size_t size,
               TResultSensitivity& out) {
    bool complete = true;
    for (std::size_t r = first; r < first + size; ++r)
        if (!in.Y[r][result]) {
            complete = false;
            ++out.RunsLeftOut;
        }
    if (complete)
        out.RunsUsed += static_cast<int>(size);
    return complete;
}

// Blocks are k + 2 rows, matching the layout CheckSaltelli verifies before any value is read.
void SobolAnalysis(const TSensitivityInput& in, std::size_t result, TResultSensitivity& out) {
    out.Method = "Sobol (Saltelli/Jansen)";
    const std::size_t k = in.Plan->Settings.Variables.size();
    const TBlocks b = PlanBlocks(in, k + 2);
    if (!b.Problem.empty()) {
        out.Problem = b.Problem;
        return;
    }
    if (const std::string p = CheckSaltelli(in, b); !p.empty()) {
        out.Problem = p;
        return;
    }
    // Filled only from complete blocks and in block order, so position j in yA, yB and each yAB[i]
    // refers to the same base sample.
    std::vector<double> yA, yB;
    std::vector<std::vector<double>> yAB(k);
    for (std::size_t j = 0; j < b.Count; ++j) {
        const std::size_t a = b.First + j * b.Size;
        if (!TakeBlock(in, result, a, b.Size, out))
            continue;
        yA.push_back(*in.Y[a][result]);
        for (std::size_t i = 0; i < k; ++i)
            yAB[i].push_back(*in.Y[a + 1 + i][result]);
        yB.push_back(*in.Y[a + k + 1][result]);
    }
    TSobolEstimate e;
    std::string error;
    if (!EstimateSobol(yA, yB, yAB, in.BootstrapResamples, in.Confidence, in.BootstrapSeed, e, error)) {
        out.Problem = error;
        return;
    }
    // Each variable gets two index entries, S1 then ST, each carrying its bootstrap bounds.
    for (std::size_t i = 0; i < k; ++i) {
        const std::string& name = in.Plan->Settings.Variables[i].Name;
        out.Indices.push_back({name, "S1", e.S1[i], e.S1Low[i], e.S1High[i]});
        out.Indices.push_back({name, "ST", e.ST[i], e.STLow[i], e.STHigh[i]});
    }
}

void MorrisAnalysis(const TSensitivityInput& in, std::size_t result, TResultSensitivity& out) {
    out.Method = "Morris";
    const auto& vars = in.Plan->Settings.Variables;
    const std::size_t k = vars.size();
    // Blocks are k + 1 rows: a starting point plus one row per step.
    const TBlocks b = PlanBlocks(in, k + 1);
    if (!b.Problem.empty()) {
        out.Problem = b.Problem;
        return;
    }
    std::vector<std::vector<std::size_t>> moved;
    if (const std::string p = CheckMorris(in, b, moved); !p.empty()) {
        out.Problem = p;
        return;
    }
    // The step size is divided by the range below, so an empty range would divide by zero.
    for (const TPlanVariable& v : vars)
        if (!(v.Max > v.Min)) {
            out.Problem = "The range of " + v.Name + " is empty, so its elementary effects are not defined.";
            return;
        }
    std::vector<std::vector<double>> effects(k);
    for (std::size_t t = 0; t < b.Count; ++t) {
        const std::size_t first = b.First + t * b.Size;
        if (!TakeBlock(in, result, first, b.Size, out))
            continue;
        for (std::size_t s = 0; s < k; ++s) {
            const std::size_t c = moved[t][s];
            const auto col = static_cast<std::size_t>(b.Columns[c]);
            const std::size_t row = first + s;
            // The step becomes a fraction of the range; e.g. range 0 to 10 stepping from 2 to 4.5
            // gives dx = 0.25, and a result moving from 1 to 3 gives an effect of 8.
            const double dx = (in.X[row + 1][col] - in.X[row][col]) / (vars[c].Max - vars[c].Min);
            effects[c].push_back((*in.Y[row + 1][result] - *in.Y[row][result]) / dx);
        }
    }
    // Each complete trajectory adds exactly one effect for every variable, so an empty first list
    // means no trajectory was usable.
    if (effects[0].empty()) {
        out.Problem = "No trajectory has a value in every run.";
        return;
    }
    for (std::size_t c = 0; c < k; ++c) {
        const auto& e = effects[c];
        const double n = static_cast<double>(e.size());
        double mu = 0, muStar = 0;
        for (double x : e) {
            mu += x;
            muStar += std::fabs(x);
        }
        // mu keeps signs, so opposing effects can cancel; mu_star averages magnitudes instead.
        mu /= n;
        muStar /= n;
        out.Indices.push_back({vars[c].Name, "mu_star", muStar, {}, {}});
        out.Indices.push_back({vars[c].Name, "mu", mu, {}, {}});
        // The sample standard deviation needs at least two effects; with one, sigma is not
        // reported.
        if (e.size() >= 2) {
            double ss = 0;
            for (double x : e)
                ss += (x - mu) * (x - mu);
            out.Indices.push_back({vars[c].Name, "sigma", std::sqrt(ss / (n - 1)), {}, {}});
        }
    }
}

void RegressionAnalysis(const TSensitivityInput& in, std::size_t result, TResultSensitivity& out) {
    out.Method = "Regression";
    std::vector<std::vector<double>> x;
    std::vector<double> y;
    // Uses every row of the table regardless of any plan; each run without the result counts as
    // left out.
    for (std::size_t r = 0; r < in.X.size(); ++r) {
        if (!in.Y[r][result]) {
            ++out.RunsLeftOut;
            continue;
        }
        x.push_back(in.X[r]);
        y.push_back(*in.Y[r][result]);
    }
    out.RunsUsed = static_cast<int>(y.size());
    // Variables that keep one value in these runs carry no information: they are left out.
    std::vector<std::size_t> varying;
    // A column counts as varying once any row differs from the first; with fewer than two rows
    // nothing varies and the problem below follows.
    for (std::size_t c = 0; c < in.VariableNames.size(); ++c)
        for (std::size_t r = 1; r < x.size(); ++r)
            if (x[r][c] != x[0][c]) {
                varying.push_back(c);
                break;
            }
    if (varying.empty()) {
        out.Problem = "No variable changes between the runs with a value.";
        return;
    }
    // Each row is cut down to the varying columns, so coefficient i below belongs to varying[i].
    for (auto& row : x) {
        std::vector<double> kept;
        for (std::size_t c : varying)
            kept.push_back(row[c]);
        row = std::move(kept);
    }
    std::vector<double> src, prcc;
    double r2 = 0;
    std::string error;
    if (!EstimateSrc(x, y, src, r2, error) || !EstimatePrcc(x, y, prcc, error)) {
        out.Problem = error;
        return;
    }
    for (std::size_t i = 0; i < varying.size(); ++i)
        out.Indices.push_back({in.VariableNames[varying[i]], "SRC", src[i], {}, {}});
    for (std::size_t i = 0; i < varying.size(); ++i)
        out.Indices.push_back({in.VariableNames[varying[i]], "PRCC", prcc[i], {}, {}});
    // R2 describes the whole fit, so it carries an empty variable name, which the report shows as
    // "(all)".
    out.Indices.push_back({"", "R2", r2, {}, {}});
}

} // namespace

// Estimates from the base-sample outputs A, B and the k mixed outputs AB_i, then repeats the
// estimate on bootstrap resamples to get percentile intervals.
bool EstimateSobol(const std::vector<double>& yA, const std::vector<double>& yB,
                   const std::vector<std::vector<double>>& yAB, int resamples, double confidence,
                   std::uint64_t seed, TSobolEstimate& e, std::string& error) {
    const std::size_t n = yA.size();
    const std::size_t k = yAB.size();
    if (n < 2) {
        error = "Fewer than 2 base samples have a value in every run; the Sobol indices need more.";
        return false;
    }
    // One pass over the chosen base samples (the indices idx, or all when empty).
    auto estimate = [&](const std::vector<std::size_t>* idx, std::vector<double>& s1,
                        std::vector<double>& st) {
        // With idx the t-th sample is the resample's pick, so one loop serves both the full
        // estimate and the resamples.
        auto at = [&](std::size_t t) { return idx ? (*idx)[t] : t; };
        double sum = 0, sum2 = 0;
        for (std::size_t t = 0; t < n; ++t) {
            const std::size_t j = at(t);
            sum += yA[j] + yB[j];
            sum2 += yA[j] * yA[j] + yB[j] * yB[j];
        }
        const double m = 2.0 * static_cast<double>(n);
        // The variance pools all 2n outputs of A and B; e.g. yA = {1, 3}, yB = {2, 4} give sum 10,
        // sum2 30, m 4 and v = 30/4 - (10/4)^2 = 1.25.
        const double v = sum2 / m - (sum / m) * (sum / m);
        s1.assign(k, 0);
        st.assign(k, 0);
        if (!(v > 0))
            return false;
        for (std::size_t i = 0; i < k; ++i) {
            const std::vector<double>& ab = yAB[i];
            double first = 0, total = 0;
            for (std::size_t t = 0; t < n; ++t) {
                const std::size_t j = at(t);
                // The first-order sum weights B's output by the change from A to AB_i; the total
                // sum is half the mean squared difference between A and AB_i. Both are divided by
                // v.
                first += yB[j] * (ab[j] - yA[j]);
                total += (yA[j] - ab[j]) * (yA[j] - ab[j]);
            }
            s1[i] = first / static_cast<double>(n) / v;
            st[i] = total / (2.0 * static_cast<double>(n)) / v;
        }
        return true;
    };
    if (!estimate(nullptr, e.S1, e.ST)) {
        error = "The result has the same value in every run, so it has no variance to divide.";
        return false;
    }
    std::vector<std::vector<double>> s1s(k), sts(k);
    // A fixed seed makes the same inputs give the same intervals on every run.
    boost::random::mt19937_64 rng(seed);
    // Picks with replacement, n picks per resample, so a sample can appear several times or not at
    // all.
    boost::random::uniform_int_distribution<std::size_t> pick(0, n - 1);
    std::vector<std::size_t> idx(n);
    std::vector<double> s1, st;
    for (int b = 0; b < resamples; ++b) {
        for (std::size_t& j : idx)
            j = pick(rng);
        // A resample whose result does not vary (all picks alike) gives no estimate; it is skipped.
        if (!estimate(&idx, s1, st))
            continue;
        for (std::size_t i = 0; i < k; ++i) {
            s1s[i].push_back(s1[i]);
            sts[i].push_back(st[i]);
        }
    }
    // E.g. confidence 0.95 gives tail 0.025, so the bounds are the 2.5th and 97.5th percentiles of
    // the resampled indices.
    const double tail = (1 - confidence) / 2;
    e.S1Low.assign(k, 0);
    e.S1High.assign(k, 0);
    e.STLow.assign(k, 0);
    e.STHigh.assign(k, 0);
    for (std::size_t i = 0; i < k; ++i) {
        // When no resample gave an estimate, including when resamples is zero or less, the
        // interval collapses to the point estimate.
        if (s1s[i].empty()) {
            e.S1Low[i] = e.S1High[i] = e.S1[i];
            e.STLow[i] = e.STHigh[i] = e.ST[i];
            continue;
        }
        e.S1Low[i] = Percentile(s1s[i], tail);
        e.S1High[i] = Percentile(s1s[i], 1 - tail);
        e.STLow[i] = Percentile(sts[i], tail);
        e.STHigh[i] = Percentile(sts[i], 1 - tail);
    }
    return true;
}

bool EstimateSrc(const std::vector<std::vector<double>>& x, const std::vector<double>& y,
                 std::vector<double>& src, double& r2, std::string& error) {
    const std::size_t k = x.empty() ? 0 : x[0].size();
    // With k variables at least k + 2 runs are required; e.g. 3 variables need 5.
    if (y.size() < k + 2) {
        error = "The regression needs at least " + std::to_string(k + 2) + " runs with a value; there are " +
                std::to_string(y.size()) + ".";
        return false;
    }
    Eigen::VectorXd ys;
    std::string why;
    const Eigen::MatrixXd xs = Standardized(x, y, ys, why);
    if (!why.empty()) {
        error = "No regression: " + why + ".";
        return false;
    }
    // Column-pivoted QR gives the least-squares coefficients and exposes columns that depend on
    // one another through a rank below k. No constant column is needed because every column is
    // centered.
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(xs);
    if (qr.rank() < static_cast<Eigen::Index>(k)) {
        error = "No regression: the variables repeat one another in these runs.";
        return false;
    }
    const Eigen::VectorXd b = qr.solve(ys);
    const double residual = (ys - xs * b).squaredNorm();
    // ys is centered, so its squared norm is the total sum of squares and R2 is one minus the
    // residual share.
    r2 = 1 - residual / ys.squaredNorm();
    src.assign(b.data(), b.data() + b.size());
    return true;
}

bool EstimatePrcc(const std::vector<std::vector<double>>& x, const std::vector<double>& y,
                  std::vector<double>& prcc, std::string& error) {
    const std::size_t k = x.empty() ? 0 : x[0].size();
    const std::size_t n = y.size();
    if (n < k + 2) {
        error = "The rank correlations need at least " + std::to_string(k + 2) + " runs with a value.";
        return false;
    }
    // Ranks of every variable and of the result. The partial correlation of variable i is the
    // correlation of what remains of its ranks and of the result's ranks once the other variables'
    // ranks (and a constant) are fitted out; a result whose ranks follow one variable exactly still
    // gets its coefficients this way.
    const auto rows = static_cast<Eigen::Index>(n);
    // Column c holds the ranks of variable c over the n runs.
    Eigen::MatrixXd r(rows, static_cast<Eigen::Index>(k));
    for (std::size_t c = 0; c < k; ++c) {
        std::vector<double> column(n);
        for (std::size_t i = 0; i < n; ++i)
            column[i] = x[i][c];
        r.col(static_cast<Eigen::Index>(c)) = Eigen::Map<const Eigen::VectorXd>(Ranks(column).data(), rows);
    }
    const std::vector<double> yRanks = Ranks(y);
    const Eigen::VectorXd ry = Eigen::Map<const Eigen::VectorXd>(yRanks.data(), rows);
    prcc.resize(k);
    for (std::size_t c = 0; c < k; ++c) {
        // The constant column plus the k - 1 other variables' rank columns fill exactly k columns,
        // so full rank is k.
        Eigen::MatrixXd others(rows, static_cast<Eigen::Index>(k));
        others.col(0).setOnes();
        for (std::size_t o = 0, at = 1; o < k; ++o)
            if (o != c)
                others.col(static_cast<Eigen::Index>(at++)) = r.col(static_cast<Eigen::Index>(o));
        const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(others);
        if (qr.rank() < static_cast<Eigen::Index>(k)) {
            error = "No rank correlations: the ranks of the variables repeat one another.";
            return false;
        }
        const Eigen::VectorXd xi = r.col(static_cast<Eigen::Index>(c));
        // Residuals of this variable's ranks and of the result's ranks after the constant and the
        // other variables are fitted out.
        const Eigen::VectorXd ex = xi - others * qr.solve(xi);
        const Eigen::VectorXd ey = ry - others * qr.solve(ry);
        // Squared rank deviations grow with the cube of n, so the threshold scales with n^3; e.g.
        // n = 10 gives 1e-9.
        const double tiny = 1e-12 * static_cast<double>(n) * static_cast<double>(n) * static_cast<double>(n);
        if (!(ex.squaredNorm() > tiny)) {
            error = "No rank correlations: the ranks of the variables repeat one another.";
            return false;
        }
        // The other variables' ranks explain the result's ranks fully: nothing is left for this one.
        if (!(ey.squaredNorm() > tiny)) {
            prcc[c] = 0;
            continue;
        }
        const double scale = std::sqrt(ex.squaredNorm() * ey.squaredNorm());
        // The constant column leaves both residuals with mean zero, so this ratio is their
        // correlation, between -1 and 1.
        prcc[c] = ex.dot(ey) / scale;
    }
    return true;
}

std::vector<TResultSensitivity> AnalyseSensitivity(const TSensitivityInput& in) {
    std::vector<TResultSensitivity> all;
    for (std::size_t q = 0; q < in.ResultNames.size(); ++q) {
        TResultSensitivity out;
        out.Result = in.ResultNames[q];
        // Only Saltelli and Morris plans get their own analysis; any other plan method, or no plan
        // at all, falls back to regression.
        const auto method = in.Plan ? std::optional(in.Plan->Settings.Method) : std::nullopt;
        if (method == TPlanMethod::Saltelli)
            SobolAnalysis(in, q, out);
        else if (method == TPlanMethod::Morris)
            MorrisAnalysis(in, q, out);
        else
            RegressionAnalysis(in, q, out);
        // A result with a problem keeps no indices, so no partial list is ever reported.
        if (!out.Problem.empty())
            out.Indices.clear();
        all.push_back(std::move(out));
    }
    return all;
}

std::string SensitivityCsv(const std::vector<TResultSensitivity>& analyses) {
    // Lines end in CRLF. Low and high stay empty for indices without bounds, as with every Morris
    // and regression index.
    std::string out = "result,variable,index,value,low,high\r\n";
    for (const TResultSensitivity& a : analyses)
        for (const TSensitivityIndex& i : a.Indices) {
            AppendCsvField(out, a.Result);
            out += ',';
            AppendCsvField(out, i.Variable);
            out += ',' + i.Index + ',';
            AppendCsvNumber(out, i.Value);
            out += ',';
            if (i.Low)
                AppendCsvNumber(out, *i.Low);
            out += ',';
            if (i.High)
                AppendCsvNumber(out, *i.High);
            out += "\r\n";
        }
    return out;
}

bool WriteSensitivityCsv(const std::string& path, const std::vector<TResultSensitivity>& analyses,
                         std::string& error) {
    // Builds the whole CSV text first and passes it to WriteFileAtomically, returning that call's
    // outcome.
    return WriteFileAtomically(path, SensitivityCsv(analyses), error);
}

std::string SensitivityReport(const std::vector<TResultSensitivity>& analyses) {
    std::string out;
    char buffer[64];
    auto number = [&](double v) {
        // %.4g keeps four significant digits, which fits the 64-byte buffer; a line reads like "x
        // S1 = 0.3124 [0.25, 0.37]".
        std::snprintf(buffer, sizeof buffer, "%.4g", v);
        return std::string(buffer);
    };
    for (const TResultSensitivity& a : analyses) {
        out += a.Result + ": " + a.Method + ", " + std::to_string(a.RunsUsed) + " runs used, " +
               std::to_string(a.RunsLeftOut) + " without a value\n";
        // The problem line takes the place of the indices for that result.
        if (!a.Problem.empty()) {
            out += "  " + a.Problem + "\n";
            continue;
        }
        for (const TSensitivityIndex& i : a.Indices) {
            out += "  " + (i.Variable.empty() ? std::string("(all)") : i.Variable) + " " + i.Index + " = " +
                   number(i.Value);
            if (i.Low && i.High)
                out += " [" + number(*i.Low) + ", " + number(*i.High) + "]";
            out += "\n";
        }
    }
    return out;
}

} // namespace bramoli
