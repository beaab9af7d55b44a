/*
 * Draws sampling plans for a table's variables. PlanRunCount checks every variable and the
 * method's settings, and computes the run count. DrawUnitPlan then draws points in the unit cube
 * with the chosen method: factorial grid, Latin hypercube, Sobol sequence, Morris trajectories or
 * Saltelli blocks. All random draws come from one mt19937_64 seeded with the plan's seed and from
 * Boost's distributions, so the same settings give the same plan on any standard library. DrawPlan
 * maps each unit coordinate onto its variable's range, distribution or listed levels. SobolPoints
 * and MinimumDistance expose the raw sequence and the spread of a point set.
 */
#include "samplingplan.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/triangular.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/sobol.hpp>
#include <boost/random/uniform_01.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace bramoli {

namespace {

// Caps both the plan's Levels setting and the number of values a Levels variable may list.
constexpr int MaxLevels = 1000;
// The dimensions Boost's table of direction numbers covers.
constexpr std::size_t SobolMaxDimension = boost::random::detail::qrng_tables::sobol::max_dimension;
// Caps the Size setting and a factorial's product of level counts.
constexpr int MaxSize = 100000000;
// A 53-bit integer times this value gives a double in [0, 1) exactly.
constexpr double Unit53 = 1.0 / 9007199254740992.0; // 2^-53

using Rng = boost::random::mt19937_64;

// Draws an index in 0..n-1; n must be at least 1.
std::size_t UniformIndex(Rng& rng, std::size_t n) {
    return boost::random::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

// A double in [0, 1).
double Uniform01(Rng& rng) {
    return boost::random::uniform_01<double>()(rng);
}

// A random permutation of 0 .. n-1 (Fisher-Yates with the portable index draw: std::shuffle's order
// differs between standard libraries, and plans must not).
std::vector<std::size_t> Permutation(Rng& rng, std::size_t n) {
    // Starts from the identity, then for i from n down to 2 swaps slot i - 1 with a slot drawn
    // from 0..i-1.
    std::vector<std::size_t> p(n);
    std::iota(p.begin(), p.end(), std::size_t{0});
    for (std::size_t i = n; i > 1; --i)
        std::swap(p[i - 1], p[UniformIndex(rng, i)]);
    return p;
}

int LevelCount(const TPlanSettings& s, const TPlanVariable& v) {
    // A Levels variable has as many levels as it lists; any other variable uses the plan's Levels
    // setting.
    return v.Distribution == TDistribution::Levels ? static_cast<int>(v.Levels.size()) : s.Levels;
}

bool CheckVariable(const TPlanVariable& v, std::string& error) {
    const std::string name = v.Name.empty() ? std::string("a variable") : v.Name;
    // Also rejects NaN and infinite bounds. Min equal to Max is allowed and gives a constant.
    if (!std::isfinite(v.Min) || !std::isfinite(v.Max) || v.Min > v.Max) {
        error = "The range of " + name + " is not MIN <= MAX.";
        return false;
    }
    switch (v.Distribution) {
    case TDistribution::Uniform:
        break;
    case TDistribution::Normal: {
        if (!std::isfinite(v.Mean) || !std::isfinite(v.StdDev) || !(v.StdDev > 0)) {
            error = "The normal distribution of " + name + " needs a mean and a positive standard deviation.";
            return false;
        }
        const boost::math::normal_distribution<double> n(v.Mean, v.StdDev);
        // Rejects ranges that carry no probability under the normal distribution. For mean 0,
        // deviation 1 and range 50..60, both cdf values round to 1, so the range is rejected.
        if (v.Min < v.Max && !(cdf(n, v.Max) > cdf(n, v.Min))) {
            error = "The normal distribution of " + name + " has no weight within its range.";
            return false;
        }
        break;
    }
    case TDistribution::Triangular:
        if (!std::isfinite(v.Mode) || v.Mode < v.Min || v.Mode > v.Max) {
            error = "The peak of the triangular distribution of " + name + " is not within its range.";
            return false;
        }
        break;
    case TDistribution::Levels:
        // Allows 1 to MaxLevels listed values, each finite.
        if (v.Levels.empty() || v.Levels.size() > static_cast<std::size_t>(MaxLevels)) {
            error = name + " lists no levels.";
            return false;
        }
        for (double l : v.Levels)
            if (!std::isfinite(l)) {
                error = "A level of " + name + " is not a number.";
                return false;
            }
        break;
    }
    return true;
}

// Matousek's linear matrix scrambling with a digital shift, on the 53 leading bits of each coordinate:
// a random lower-triangular binary matrix with a unit diagonal per dimension. Boost's Sobol engine
// gives the unscrambled sequence only.
class SobolScrambler {
public:
    // For each dimension, row i stands for output bit 52 - i. It keeps that diagonal bit and
    // random bits only above it. For i = 2 the random bits are 51 and 52 and the diagonal is bit
    // 50. Row 0 has only the diagonal.
    SobolScrambler(std::size_t dimensions, Rng& rng) : Rows(dimensions), Shift(dimensions) {
        for (std::size_t d = 0; d < dimensions; ++d) {
            for (int i = 0; i < 53; ++i) {
                // Row i (bit 52 - i of the output): its diagonal and random bits above it.
                const std::uint64_t above = i == 0 ? 0 : (~std::uint64_t{0} << (53 - i)) & Mask53;
                Rows[d][static_cast<std::size_t>(i)] = (rng() & above) | (std::uint64_t{1} << (52 - i));
            }
            // A random 53-bit digital shift per dimension.
            Shift[d] = rng() & Mask53;
        }
    }
    // Output bit 52 - i is the parity of the input masked by row i. The unit diagonal makes the
    // map invertible, so distinct inputs stay distinct; the shift is applied last.
    std::uint64_t operator()(std::size_t d, std::uint64_t v) const {
        std::uint64_t y = 0;
        for (int i = 0; i < 53; ++i)
            y |= static_cast<std::uint64_t>(std::popcount(v & Rows[d][static_cast<std::size_t>(i)]) & 1)
                 << (52 - i);
        return y ^ Shift[d];
    }

private:
    static constexpr std::uint64_t Mask53 = (std::uint64_t{1} << 53) - 1;
    std::vector<std::array<std::uint64_t, 53>> Rows;
    std::vector<std::uint64_t> Shift;
};

std::vector<std::vector<double>> SobolUnit(std::size_t n, std::size_t dimensions, bool scrambled, Rng& rng) {
    // The engine returns the coordinates of one point one dimension after another, so the inner
    // loop over d consumes exactly one point.
    boost::random::sobol engine(dimensions);
    std::optional<SobolScrambler> scrambler;
    if (scrambled)
        scrambler.emplace(dimensions, rng);
    std::vector<std::vector<double>> points(n, std::vector<double>(dimensions));
    // Boost's engine starts after the all-zero point; with it the first 2^m points form a net.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t d = 0; d < dimensions; ++d) {
            auto& point = points[i];
            // Row 0 is the all-zero point written directly; the engine's first point goes to row
            // 1. The shift by 11 keeps the 53 leading bits of the engine's 64-bit output.
            // Scrambled, row 0 becomes the shift itself.
            std::uint64_t v = i == 0 ? 0 : engine() >> 11;
            if (scrambler)
                v = (*scrambler)(d, v);
            point[d] = static_cast<double>(v) * Unit53;
        }
    return points;
}

// Morris and Mitchell's phi_p criterion on the integer strata of a Latin hypercube: pairs of strata in
// one column are swapped when that lowers the sum of the distances' -p-th powers, which pushes the
// closest pairs apart. Only rows i and j move in a swap, so its effect costs one pass over the rows.
void ImproveMaximin(std::vector<std::vector<std::size_t>>& strata, Rng& rng) {
    const std::size_t k = strata.size();
    // With at most two rows, no third row exists to compare against, so a swap could never lower
    // the sum.
    const std::size_t n = k ? strata[0].size() : 0;
    if (n < 3)
        return;
    // pow(d2, -10) is distance to the power -20, which gives p = 20.
    auto term = [](double d2) { return std::pow(d2, -10.0); }; // p = 20
    auto distance2 = [&](std::size_t a, std::size_t b) {
        double s = 0;
        for (std::size_t c = 0; c < k; ++c) {
            const double d = static_cast<double>(strata[c][a]) - static_cast<double>(strata[c][b]);
            s += d * d;
        }
        return s;
    };
    // About 5e7 elementary steps at most, and no more than 20 tries per run.
    const std::size_t tries = std::min<std::size_t>(20 * n, std::max<std::size_t>(1, 50000000 / (2 * n * k)));
    for (std::size_t t = 0; t < tries; ++t) {
        const std::size_t c = UniformIndex(rng, k);
        const std::size_t i = UniformIndex(rng, n);
        // Drawn from n - 1 values and moved past i, so j is uniform over the rows other than i.
        std::size_t j = UniformIndex(rng, n - 1);
        if (j >= i)
            ++j;
        const double ai = static_cast<double>(strata[c][i]);
        const double aj = static_cast<double>(strata[c][j]);
        double delta = 0;
        for (std::size_t m = 0; m < n; ++m) {
            if (m == i || m == j)
                continue;
            const double am = static_cast<double>(strata[c][m]);
            const double di = distance2(i, m);
            const double dj = distance2(j, m);
            // Swapping changes only column c's share of each distance: i takes aj and j takes ai.
            // So the old term is subtracted and the new one added, without recomputing the whole
            // distance.
            const double di2 = di - (ai - am) * (ai - am) + (aj - am) * (aj - am);
            const double dj2 = dj - (aj - am) * (aj - am) + (ai - am) * (ai - am);
            delta += term(di2) - term(di) + term(dj2) - term(dj);
        }
        // Swaps only on a strict improvement; the strata stay a permutation in every column.
        if (delta < 0)
            std::swap(strata[c][i], strata[c][j]);
    }
}

std::vector<std::vector<double>> LatinHypercube(std::size_t n, std::size_t k, bool maximin, Rng& rng) {
    std::vector<std::vector<std::size_t>> strata(k);
    // Each column is an independent permutation of the strata 0..n-1.
    for (auto& column : strata)
        column = Permutation(rng, n);
    if (maximin)
        ImproveMaximin(strata, rng);
    std::vector<std::vector<double>> unit(n, std::vector<double>(k));
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < k; ++c)
            unit[r][c] = (static_cast<double>(strata[c][r]) + Uniform01(rng)) / static_cast<double>(n);
    return unit;
}

std::vector<std::vector<double>> Factorial(const TPlanSettings& s, std::size_t runs) {
    const std::size_t k = s.Variables.size();
    std::vector<std::vector<double>> unit(runs, std::vector<double>(k));
    // index is an odometer of level numbers. With 2 variables and 3 levels the rows are (0, 0),
    // (0, 0.5), (0, 1), (0.5, 0) and so on.
    std::vector<int> index(k, 0);
    for (std::size_t r = 0; r < runs; ++r) {
        for (std::size_t c = 0; c < k; ++c) {
            const int levels = LevelCount(s, s.Variables[c]);
            // A variable with one listed level always gets coordinate 0.
            unit[r][c] = levels > 1 ? static_cast<double>(index[c]) / (levels - 1) : 0.0;
        }
        // The last variable changes fastest.
        for (std::size_t c = k; c-- > 0;) {
            if (++index[c] < LevelCount(s, s.Variables[c]))
                break;
            index[c] = 0;
        }
    }
    return unit;
}

// Morris trajectories: a start on the grid of p levels, then each variable in random order moves by
// delta = p / (2 (p - 1)), up or down, so that every point stays on the grid.
std::vector<std::vector<double>> Morris(std::size_t r, std::size_t k, int p, Rng& rng) {
    // p = 4 gives step 1/3 and jump 2, so delta is 2/3 in unit terms.
    const double step = 1.0 / (p - 1);
    const int jump = p / 2; // delta in grid steps
    std::vector<std::vector<double>> unit;
    unit.reserve(r * (k + 1));
    for (std::size_t t = 0; t < r; ++t) {
        std::vector<int> level(k);
        std::vector<int> direction(k);
        for (std::size_t c = 0; c < k; ++c) {
            // base lies in 0..p-jump-1, so both base and base + jump stay on the grid; for p = 4,
            // base is 0 or 1.
            const int base = static_cast<int>(UniformIndex(rng, static_cast<std::size_t>(p - jump)));
            direction[c] = UniformIndex(rng, 2) == 0 ? 1 : -1;
            // A downward move starts at base + jump, so after its step it ends at base.
            level[c] = direction[c] > 0 ? base : base + jump;
        }
        const std::vector<std::size_t> order = Permutation(rng, k);
        auto add = [&] {
            std::vector<double> point(k);
            for (std::size_t c = 0; c < k; ++c)
                point[c] = level[c] * step;
            unit.push_back(std::move(point));
        };
        // A trajectory has k + 1 points, one start and one per variable, which matches
        // PlanRunCount's Size * (k + 1).
        add();
        for (std::size_t c : order) {
            level[c] += direction[c] * jump;
            add();
        }
    }
    return unit;
}

// Saltelli's design: per base sample j the rows A_j, AB_j^1 .. AB_j^k (A_j with column i from B_j),
// then B_j; A and B are the two halves of a 2k-dimensional Sobol point.
std::vector<std::vector<double>> Saltelli(std::size_t n, std::size_t k, bool scrambled, Rng& rng) {
    // Size base samples give Size * (k + 2) rows. With k = 2, each base sample gives A, AB1, AB2
    // and B.
    const auto base = SobolUnit(n, 2 * k, scrambled, rng);
    std::vector<std::vector<double>> unit;
    unit.reserve(n * (k + 2));
    for (const auto& point : base) {
        const std::vector<double> a(point.begin(), point.begin() + static_cast<std::ptrdiff_t>(k));
        const std::vector<double> b(point.begin() + static_cast<std::ptrdiff_t>(k), point.end());
        unit.push_back(a);
        for (std::size_t i = 0; i < k; ++i) {
            unit.push_back(a);
            unit.back()[i] = b[i];
        }
        unit.push_back(b);
    }
    return unit;
}

} // namespace

std::string PlanMethodWord(TPlanMethod method) {
    // These words are what the plan file's METHOD line holds.
    switch (method) {
    case TPlanMethod::Factorial:
        return "factorial";
    case TPlanMethod::LatinHypercube:
        return "lhs";
    case TPlanMethod::Sobol:
        return "sobol";
    case TPlanMethod::Morris:
        return "morris";
    case TPlanMethod::Saltelli:
        return "saltelli";
    }
    // Reached only for a value outside the enumeration.
    return {};
}

std::optional<TPlanMethod> PlanMethodFromWord(const std::string& word) {
    // Compared exactly, so letter case matters: "LHS" is not recognised.
    for (TPlanMethod m : {TPlanMethod::Factorial, TPlanMethod::LatinHypercube, TPlanMethod::Sobol,
                          TPlanMethod::Morris, TPlanMethod::Saltelli})
        if (PlanMethodWord(m) == word)
            return m;
    return std::nullopt;
}

// These words are what a plan file's VARIABLE line holds.
std::string DistributionWord(TDistribution d) {
    switch (d) {
    case TDistribution::Uniform:
        return "uniform";
    case TDistribution::Normal:
        return "normal";
    case TDistribution::Triangular:
        return "triangular";
    case TDistribution::Levels:
        return "levels";
    }
    return {};
}

// Compared exactly, like PlanMethodFromWord.
std::optional<TDistribution> DistributionFromWord(const std::string& word) {
    for (TDistribution d :
         {TDistribution::Uniform, TDistribution::Normal, TDistribution::Triangular, TDistribution::Levels})
        if (DistributionWord(d) == word)
            return d;
    return std::nullopt;
}

std::optional<std::size_t> PlanRunCount(const TPlanSettings& s, std::string& error) {
    const std::size_t k = s.Variables.size();
    if (k == 0) {
        error = "The plan has no variables.";
        return std::nullopt;
    }
    for (const TPlanVariable& v : s.Variables)
        if (!CheckVariable(v, error))
            return std::nullopt;
    // Clamping at 0 keeps a negative Size from turning into a huge unsigned value; each method
    // still checks Size itself.
    const std::size_t size = static_cast<std::size_t>(std::max(s.Size, 0));
    switch (s.Method) {
    case TPlanMethod::Factorial: {
        // The Levels setting is checked even when every variable lists its own levels.
        if (s.Levels < 2 || s.Levels > MaxLevels) {
            error = "A factorial plan needs 2 to " + std::to_string(MaxLevels) + " levels per variable.";
            return std::nullopt;
        }
        std::size_t runs = 1;
        for (const TPlanVariable& v : s.Variables) {
            // Checked after each factor. With at most MaxLevels per variable, the product stays
            // below 1e11 before the test stops it.
            runs *= static_cast<std::size_t>(LevelCount(s, v));
            if (runs > static_cast<std::size_t>(MaxSize)) {
                error = "The factorial plan has more than " + std::to_string(MaxSize) + " runs.";
                return std::nullopt;
            }
        }
        return runs;
    }
    case TPlanMethod::LatinHypercube:
    case TPlanMethod::Sobol:
        if (s.Size < 1 || s.Size > MaxSize) {
            error = "The number of runs must be 1 to " + std::to_string(MaxSize) + ".";
            return std::nullopt;
        }
        return size;
    case TPlanMethod::Morris:
        if (s.Size < 1 || s.Size > MaxSize) {
            error = "The number of trajectories must be 1 to " + std::to_string(MaxSize) + ".";
            return std::nullopt;
        }
        // Even level counts make jump = p / 2 equal to the method's delta in grid steps.
        if (s.Levels < 2 || s.Levels % 2 != 0 || s.Levels > MaxLevels) {
            error =
                "A Morris plan needs an even number of levels from 2 to " + std::to_string(MaxLevels) + ".";
            return std::nullopt;
        }
        return size * (k + 1);
    case TPlanMethod::Saltelli:
        if (s.Size < 2 || s.Size > MaxSize) {
            error = "The base sample size must be 2 to " + std::to_string(MaxSize) + ".";
            return std::nullopt;
        }
        // Saltelli draws 2k-dimensional Sobol points, so k is limited to half of Boost's
        // dimensions.
        if (2 * k > SobolMaxDimension) {
            error = "A Saltelli plan takes at most " + std::to_string(SobolMaxDimension / 2) + " variables.";
            return std::nullopt;
        }
        return size * (k + 2);
    }
    error = "Unknown plan method.";
    return std::nullopt;
}

bool DrawUnitPlan(const TPlanSettings& s, std::size_t maxRuns, std::vector<std::vector<double>>& unit,
                  std::string& error) {
    const auto runs = PlanRunCount(s, error);
    if (!runs)
        return false;
    if (*runs > maxRuns) {
        error = "The plan has " + std::to_string(*runs) + " runs; a table holds at most " +
                std::to_string(maxRuns) + ".";
        return false;
    }
    const std::size_t k = s.Variables.size();
    // PlanRunCount does not check the Sobol dimension, so it is checked here before the engine is
    // built.
    if (s.Method == TPlanMethod::Sobol && k > SobolMaxDimension) {
        error = "A Sobol plan takes at most " + std::to_string(SobolMaxDimension) + " variables.";
        return false;
    }
    // The seed alone fixes every random draw. The factorial path draws nothing, and Morris and
    // Saltelli take Size rather than the run count.
    Rng rng(s.Seed);
    switch (s.Method) {
    case TPlanMethod::Factorial:
        unit = Factorial(s, *runs);
        break;
    case TPlanMethod::LatinHypercube:
        unit = LatinHypercube(*runs, k, s.Maximin, rng);
        break;
    case TPlanMethod::Sobol:
        unit = SobolUnit(*runs, k, s.Scrambled, rng);
        break;
    case TPlanMethod::Morris:
        unit = Morris(static_cast<std::size_t>(s.Size), k, s.Levels, rng);
        break;
    case TPlanMethod::Saltelli:
        unit = Saltelli(static_cast<std::size_t>(s.Size), k, s.Scrambled, rng);
        break;
    }
    return true;
}

double PlanValue(const TPlanVariable& v, double u) {
    // Levels are picked by stratum: with 3 levels, u = 0.5 gives index 1 and u = 1 is capped to
    // index 2.
    u = std::clamp(u, 0.0, 1.0);
    if (v.Distribution == TDistribution::Levels) {
        if (v.Levels.empty())
            return v.Min;
        const auto n = v.Levels.size();
        return v.Levels[std::min(static_cast<std::size_t>(u * static_cast<double>(n)), n - 1)];
    }
    // A range of width zero, or a NaN bound, returns Min.
    if (!(v.Min < v.Max))
        return v.Min;
    double x = v.Min + u * (v.Max - v.Min);
    if (v.Distribution == TDistribution::Normal) {
        const boost::math::normal_distribution<double> n(v.Mean, v.StdDev);
        const double a = cdf(n, v.Min);
        const double b = cdf(n, v.Max);
        // Maps u into the cdf interval of the range, which truncates the normal to the range. For
        // mean 0, deviation 1 and range -1..1, u = 0.5 gives p = 0.5 and x = 0.
        const double p = a + u * (b - a);
        x = p <= 0 ? v.Min : p >= 1 ? v.Max : quantile(n, p);
    } else if (v.Distribution == TDistribution::Triangular) {
        x = quantile(boost::math::triangular_distribution<double>(v.Min, v.Mode, v.Max), u);
    }
    // Clamped again because the quantiles may round just outside the range.
    return std::clamp(x, v.Min, v.Max);
}

bool DrawPlan(const TPlanSettings& s, std::size_t maxRuns, TPlan& plan, std::string& error) {
    std::vector<std::vector<double>> unit;
    if (!DrawUnitPlan(s, maxRuns, unit, error))
        return false;
    const std::size_t k = s.Variables.size();
    for (auto& row : unit)
        for (std::size_t c = 0; c < k; ++c) {
            const TPlanVariable& v = s.Variables[c];
            // Factorial levels are equally spaced over the range (or the listed levels), whatever the
            // distribution.
            if (s.Method == TPlanMethod::Factorial && v.Distribution != TDistribution::Levels)
                row[c] = row[c] >= 1 ? v.Max : v.Min + row[c] * (v.Max - v.Min);
            else if (s.Method == TPlanMethod::Factorial)
                row[c] = v.Levels[static_cast<std::size_t>(std::lround(row[c] * (v.Levels.size() - 1)))];
            else
                row[c] = PlanValue(v, row[c]);
        }
    plan.Values = std::move(unit);
    return true;
}

std::vector<std::vector<double>> SobolPoints(std::size_t n, std::size_t dimensions) {
    // Unscrambled, so the generator is never drawn from; it exists only to fill the parameter.
    Rng unused(1);
    return SobolUnit(n, dimensions, false, unused);
}

// Smallest Euclidean distance over all pairs, comparing squared distances and taking one root at
// the end. It costs order n squared, and gives 0 for fewer than two points.
double MinimumDistance(const std::vector<std::vector<double>>& points) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t a = 0; a < points.size(); ++a)
        for (std::size_t b = a + 1; b < points.size(); ++b) {
            double s = 0;
            for (std::size_t c = 0; c < points[a].size(); ++c)
                s += (points[a][c] - points[b][c]) * (points[a][c] - points[b][c]);
            best = std::min(best, s);
        }
    return points.size() < 2 ? 0.0 : std::sqrt(best);
}

} // namespace bramoli
