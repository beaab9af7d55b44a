// FormatReal's speed (and that of the automatic format choice) against the straightforward conversion it
// replaced, and the time to copy a full 9,999 x 50 table as text. Run by hand: formatreal_bench
#include "formatreal_reference.h"
#include "lib1.h"
#include "tablecells.h"
#include "tablemodel.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace bramoli;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Values as a table holds them: decimal texts read as 80-bit reals (most of which a double cannot
// hold), a few magnitudes, some integers.
std::vector<Real> TableLikeValues(std::size_t count) {
    std::mt19937_64 rng(7);
    std::vector<Real> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const long digits = static_cast<long>(rng() % 1000000) - 500000;
        const int scale = static_cast<int>(rng() % 10) - 6;
        Real v = 0;
        const std::string text = std::to_string(digits) + "e" + std::to_string(scale);
        TryParseReal(text, v);
        values.push_back(v);
    }
    return values;
}

template <class Format>
double ValuesPerSecond(const std::vector<Real>& values, RealFormat format, Format fmt) {
    std::size_t chars = 0;
    const auto start = Clock::now();
    for (Real v : values)
        chars += fmt(format, v).size();
    const double s = Seconds(start);
    if (chars == 0)
        std::printf("(nothing formatted)\n");
    return static_cast<double>(values.size()) / s;
}

} // namespace

int main() {
    const std::vector<Real> values = TableLikeValues(500000);
    struct Named {
        const char* name;
        RealFormat format;
    };
    const Named formats[] = {
        {"fixed 3", {true, 3}}, {"exponent 4", {false, 4}}, {"exponent 13", {false, 13}}};
    std::printf("%-14s %16s %16s %8s\n", "format", "old values/s", "new values/s", "speedup");
    for (const Named& f : formats) {
        const double before = ValuesPerSecond(values, f.format, reference::FormatReal);
        const double after = ValuesPerSecond(values, f.format, FormatReal);
        std::printf("%-14s %16.0f %16.0f %7.1fx\n", f.name, before, after, after / before);
    }
    {
        auto automatic = [](RealFormat, Real v) {
            return reference::FormatReal(reference::ChooseRealFormat(v, 4), v);
        };
        auto automaticNew = [](RealFormat, Real v) { return FormatReal(ChooseRealFormat(v, 4), v); };
        const double before = ValuesPerSecond(values, {}, automatic);
        const double after = ValuesPerSecond(values, {}, automaticNew);
        std::printf("%-14s %16.0f %16.0f %7.1fx\n", "automatic 4", before, after, after / before);
    }

    // The table: 40 columns in the automatic style, 5 fixed with 3 decimals, 5 in exponent notation.
    std::vector<std::string> names;
    for (int c = 1; c <= 50; ++c)
        names.push_back("VAR" + std::to_string(c));
    TTable table = NewTable("DECK.DCK", names, TableMaxRuns);
    std::size_t next = 0;
    for (std::size_t c = 0; c < table.Variables.size(); ++c) {
        TTableVariable& v = table.Variables[c];
        v.FormatStyle = c < 40 ? TableFormatAutomatic : c < 45 ? TableFormatFixed : TableFormatExponent;
        v.Digits = c < 45 ? 3 : 4;
        for (std::size_t r = 1; r < v.Values.size(); ++r)
            v.Values[r] = values[next++ % values.size()];
    }
    double best = 1e9;
    std::size_t size = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        size = CopyText(table, {1, 1, 50, TableMaxRuns}).size();
        best = std::min(best, Seconds(start));
    }
    std::printf("CopyText of 9,999 x 50 cells: %.3f s (best of 5), %zu characters\n", best, size);
    return 0;
}
