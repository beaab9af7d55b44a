// Sampling plans for a table's runs: full factorial, Latin hypercube (optionally improved towards
// maximin), Sobol low-discrepancy points (optionally scrambled), Morris elementary-effects trajectories
// and Saltelli's design for Sobol indices. Plain C++ (Boost.Random, Boost.Math).
//
// A plan is drawn in the unit hypercube and then mapped onto each variable's range through its
// distribution. The same settings (and seed) always give the same points, bit for bit, on every
// platform: only Boost's portable engines and distributions draw the numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bramoli {

enum class TPlanMethod { Factorial, LatinHypercube, Sobol, Morris, Saltelli };

/// The plan file's and the command line's word for a method ("factorial", "lhs", "sobol", "morris",
/// "saltelli"), and back (none for another word).
std::string PlanMethodWord(TPlanMethod method);
std::optional<TPlanMethod> PlanMethodFromWord(const std::string& word);

enum class TDistribution { Uniform, Normal, Triangular, Levels };

std::string DistributionWord(TDistribution d);
std::optional<TDistribution> DistributionFromWord(const std::string& word);

/// One variable of a plan: a table variable's name, its range and how its values are distributed.
struct TPlanVariable {
    std::string Name;
    double Min = 0;
    double Max = 1;
    TDistribution Distribution = TDistribution::Uniform;
    double Mean = 0;            ///< Normal: the mean (the distribution is cut to the range)
    double StdDev = 1;          ///< Normal: the standard deviation
    double Mode = 0;            ///< Triangular: the peak, within the range
    std::vector<double> Levels; ///< Levels: the values the user listed, in order
    bool operator==(const TPlanVariable&) const = default;
};

/// What a plan is drawn from.
struct TPlanSettings {
    TPlanMethod Method = TPlanMethod::LatinHypercube;
    /// Factorial: unused (Levels per variable); LatinHypercube and Sobol: the number of runs; Morris:
    /// the number of trajectories; Saltelli: the base sample size N (N x (k + 2) runs).
    int Size = 10;
    /// Factorial: levels per variable (equally spaced including both ends) unless a variable lists its
    /// own; Morris: the number of grid levels p (even).
    int Levels = 4;
    std::uint64_t Seed = 1;
    bool Scrambled = false; ///< Sobol and Saltelli: scrambled points
    bool Maximin = false;   ///< LatinHypercube: improve the spread of the points
    std::vector<TPlanVariable> Variables;
    bool operator==(const TPlanSettings&) const = default;
};

/// A drawn plan: Values[run][variable], in the variables' order.
struct TPlan {
    std::vector<std::vector<double>> Values;
};

/// The number of runs the settings give, or none when they cannot be drawn (with the reason in error):
/// no variables, a size or level count out of range, a range with min > max or not finite, a normal
/// distribution without a positive standard deviation, a triangle's peak outside its range, a variable
/// of listed levels without levels.
std::optional<std::size_t> PlanRunCount(const TPlanSettings& settings, std::string& error);

/// Draws the plan of the settings; false with the reason when PlanRunCount gives none or the plan would
/// have more than maxRuns runs.
bool DrawPlan(const TPlanSettings& settings, std::size_t maxRuns, TPlan& plan, std::string& error);

/// The points of the plan in the unit hypercube (before the distributions), run by run; for Factorial
/// and Morris these are the grid fractions. Used by DrawPlan and the tests of the sampling rules.
bool DrawUnitPlan(const TPlanSettings& settings, std::size_t maxRuns, std::vector<std::vector<double>>& unit,
                  std::string& error);

/// The value of fraction u (0 .. 1) of the variable's distribution, within its range.
double PlanValue(const TPlanVariable& variable, double u);

/// The first n points of the unscrambled Sobol sequence in `dimensions` dimensions (Joe and Kuo's
/// direction numbers), starting with the all-zero point.
std::vector<std::vector<double>> SobolPoints(std::size_t n, std::size_t dimensions);

/// The smallest distance between two points (Euclidean, unit hypercube); 0 for fewer than two points.
double MinimumDistance(const std::vector<std::vector<double>>& points);

} // namespace bramoli
