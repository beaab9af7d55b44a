// Sensitivity analysis of a table's results: Sobol first-order and total indices (Saltelli and Jansen
// estimators, bootstrap confidence intervals) for a Saltelli plan, Morris' mu*, mu and sigma for a
// Morris plan, standardized regression coefficients with R^2 and partial rank correlation
// coefficients for any other sample. Plain C++ (Eigen for the regressions).
//
// The CSV of the indices has the header result,variable,index,value,low,high and one line per
// (result, variable, index); R2 has an empty variable; low and high are empty where the method gives
// no confidence bounds; numbers are the shortest texts that read back as the same double.
#pragma once

#include "planfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bramoli {

/// The runs to analyse: the values each run used and its results (none where a run gave no value).
struct TSensitivityInput {
    std::vector<std::string> VariableNames;
    std::vector<std::vector<double>> X; ///< X[run][variable]
    std::vector<std::string> ResultNames;
    std::vector<std::vector<std::optional<double>>> Y; ///< Y[run][result]
    /// The plan that filled the runs; its FirstRun is the 1-based index into X.
    std::optional<TPlanRecord> Plan;
    int BootstrapResamples = 1000;
    double Confidence = 0.95;
    std::uint64_t BootstrapSeed = 1;
};

/// One index of one variable (Variable empty for R2).
struct TSensitivityIndex {
    std::string Variable;
    std::string Index; ///< S1, ST, mu_star, mu, sigma, SRC, PRCC, R2
    double Value = 0;
    std::optional<double> Low;
    std::optional<double> High;
};

/// The indices of one result.
struct TResultSensitivity {
    std::string Result;
    std::string Method; ///< "Sobol (Saltelli/Jansen)", "Morris", "Regression"
    int RunsUsed = 0;
    int RunsLeftOut = 0; ///< runs (or runs of incomplete blocks) without a value
    /// Not empty when the runs cannot give the indices (then Indices is empty).
    std::string Problem;
    std::vector<TSensitivityIndex> Indices;
};

/// The indices of every result of the input.
std::vector<TResultSensitivity> AnalyseSensitivity(const TSensitivityInput& input);

// The estimators on plain arrays, for the analysis and the tests.

/// Sobol indices from a Saltelli design: yA, yB and yAB[i] (A with column i from B) for N base samples.
struct TSobolEstimate {
    std::vector<double> S1, ST;
    std::vector<double> S1Low, S1High, STLow, STHigh;
};
/// False with the reason when there are fewer than 2 base samples or the result does not vary.
bool EstimateSobol(const std::vector<double>& yA, const std::vector<double>& yB,
                   const std::vector<std::vector<double>>& yAB, int resamples, double confidence,
                   std::uint64_t seed, TSobolEstimate& estimate, std::string& error);

/// Standardized regression coefficients and R^2 of y on the columns of x (x[run][variable]); false
/// with the reason when there are too few runs or a variable does not vary or repeats another.
bool EstimateSrc(const std::vector<std::vector<double>>& x, const std::vector<double>& y,
                 std::vector<double>& src, double& r2, std::string& error);

/// Partial rank correlation coefficients of y with each column of x.
bool EstimatePrcc(const std::vector<std::vector<double>>& x, const std::vector<double>& y,
                  std::vector<double>& prcc, std::string& error);

/// The CSV text of the analyses (lines end CR LF).
std::string SensitivityCsv(const std::vector<TResultSensitivity>& analyses);
/// Writes SensitivityCsv atomically; false with a message naming the file.
bool WriteSensitivityCsv(const std::string& path, const std::vector<TResultSensitivity>& analyses,
                         std::string& error);

/// The analyses as a text report for the command line: per result its method, runs used and left out,
/// then one line per variable with its indices (or the problem).
std::string SensitivityReport(const std::vector<TResultSensitivity>& analyses);

} // namespace bramoli
