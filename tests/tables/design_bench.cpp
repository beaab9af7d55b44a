// Speed of the designed studies (run by hand, not a test): drawing a plan of 100,000 runs x 20 variables,
// filling a table from a plan beside writing the same values from a precomputed array, and Sobol indices
// with 1,000 bootstrap resamples from 100,000 runs x 10 variables.
#include "planfill.h"
#include "samplingplan.h"
#include "sensitivity.h"
#include "tablefile.h"

#include <filesystem>

#include <chrono>
#include <cmath>
#include <cstdio>

using namespace bramoli;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TPlanSettings Lhs(int runs, int k) {
    TPlanSettings s;
    s.Method = TPlanMethod::LatinHypercube;
    s.Size = runs;
    s.Seed = 42;
    for (int i = 0; i < k; ++i)
        s.Variables.push_back(
            TPlanVariable{"V" + std::to_string(i + 1), 0, 10.0 + i, TDistribution::Uniform, 0, 1, 0, {}});
    return s;
}

} // namespace

int main() {
    std::string error;
    // 1. A plan of 100,000 runs x 20 variables.
    auto t = std::chrono::steady_clock::now();
    TPlan big;
    if (!DrawPlan(Lhs(100000, 20), 100000, big, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("draw LHS 100000 x 20:               %.3f s\n", Seconds(t));
    TPlanSettings sobol = Lhs(100000, 20);
    sobol.Method = TPlanMethod::Sobol;
    sobol.Scrambled = true;
    t = std::chrono::steady_clock::now();
    DrawPlan(sobol, 100000, big, error);
    std::printf("draw scrambled Sobol 100000 x 20:   %.3f s\n", Seconds(t));

    // 2. A table holds at most 9,999 runs: filling one from a plan beside plain writes of the same values.
    const TPlanSettings s = Lhs(TableMaxRuns, 20);
    std::vector<std::string> names;
    for (const auto& v : s.Variables)
        names.push_back(v.Name);
    double drawFill = 1e9, plain = 1e9;
    for (int round = 0; round < 5; ++round) {
        TTable table = NewTable("D.DCK", names, 1);
        t = std::chrono::steady_clock::now();
        TPlan plan;
        DrawPlan(s, TableMaxRuns, plan, error);
        TPlanRecord record;
        FillTableWithPlan(table, s, plan, TPlanPlacement::Replace, record, error);
        drawFill = std::min(drawFill, Seconds(t));

        TTable other = NewTable("D.DCK", names, 1);
        t = std::chrono::steady_clock::now();
        for (TTableVariable& v : other.Variables)
            v.Values.resize(TableMaxRuns + 1);
        for (std::size_t k = 0; k < names.size(); ++k)
            for (std::size_t r = 0; r < plan.Values.size(); ++r)
                other.Variables[k].Values[r + 1] = static_cast<Real>(plan.Values[r][k]);
        other.RunDeckNames.resize(TableMaxRuns + 1);
        other.RunCount = TableMaxRuns;
        plain = std::min(plain, Seconds(t));
    }
    std::printf("draw + fill table 9999 x 20:        %.4f s\n", drawFill);
    std::printf("plain writes of the same values:    %.4f s (ratio %.2f)\n", plain, drawFill / plain);

    // The same, each followed by writing the table file (what the user waits for when saving).
    const std::string file = (std::filesystem::temp_directory_path() / "design_bench.TBL").string();
    double withFile = 1e9, fileOnly = 1e9;
    for (int round = 0; round < 5; ++round) {
        TTable table = NewTable("D.DCK", names, 1);
        t = std::chrono::steady_clock::now();
        TPlan plan;
        DrawPlan(s, TableMaxRuns, plan, error);
        TPlanRecord record;
        FillTableWithPlan(table, s, plan, TPlanPlacement::Replace, record, error);
        WriteTableFile(file, table);
        withFile = std::min(withFile, Seconds(t));
        t = std::chrono::steady_clock::now();
        WriteTableFile(file, table);
        fileOnly = std::min(fileOnly, Seconds(t));
    }
    std::filesystem::remove(file);
    std::printf("draw + fill + write table file:     %.4f s\n", withFile);
    std::printf("write the same table file:          %.4f s (ratio %.2f)\n", fileOnly, withFile / fileOnly);

    // 3. Sobol indices from 100,000 runs x 10 variables (N = 8,333 base samples), 1,000 resamples.
    const std::size_t n = 100000 / 12;
    const std::size_t k = 10;
    std::vector<double> yA(n), yB(n);
    std::vector<std::vector<double>> yAB(k, std::vector<double>(n));
    for (std::size_t j = 0; j < n; ++j) {
        yA[j] = std::sin(0.001 * static_cast<double>(j));
        yB[j] = std::cos(0.0007 * static_cast<double>(j));
        for (std::size_t i = 0; i < k; ++i)
            yAB[i][j] = yA[j] + 0.1 * static_cast<double>(i) * yB[j];
    }
    t = std::chrono::steady_clock::now();
    TSobolEstimate e;
    EstimateSobol(yA, yB, yAB, 1000, 0.95, 1, e, error);
    std::printf("Sobol S1/ST, 1000 bootstrap, 100000 x 10: %.3f s\n", Seconds(t));
    return 0;
}
