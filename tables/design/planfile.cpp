/*
 * Writes and reads the plan file. EncodePlanFile writes the header, the seven key lines in the
 * fixed order of Keys, and then one VARIABLE line per variable. DecodePlanFile expects the same
 * order line by line and fills a fresh record, which replaces the caller's record only when the
 * whole text is good. ReadPlanFile and WritePlanFile resolve the path's letter case and add the
 * file input and output; a missing file is reported through found, not as an error. Numbers are
 * written with AppendCsvNumber and read with ParseNumberField, so each field parses back to the
 * same double.
 */
#include "planfile.h"

#include "paths.h"
#include "plotexport.h"
#include "tableresults.h"
#include "textio.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace bramoli {

namespace {

// DecodePlanFile compares the whole first line with this text, so any other version word or
// trailing text is rejected.
constexpr const char* Header = "DESIGN 1";
// The header lines in their order, before the variables.
constexpr const char* Keys[] = {"METHOD", "SIZE", "LEVELS", "SEED", "SCRAMBLED", "MAXIMIN", "RUNS"};

// Reads a field as a whole number in least..most. from_chars accepts no blanks or "+", and the
// field must be used up to its end, so "3x" and "" both fail. For the seed the range test always
// passes, since it covers all of std::uint64_t.
template <class T> bool WholeField(const std::string& field, T& value, T least, T most) {
    if (field.empty())
        return false;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), value);
    return r.ec == std::errc() && r.ptr == field.data() + field.size() && value >= least && value <= most;
}

// NaN and infinities parse as numbers but are refused here, because the encoder never writes them.
bool FiniteField(const std::string& field, double& value) {
    return ParseNumberField(field, value) && std::isfinite(value);
}

// Each number field carries its own leading tab, so the caller only starts the line with the key
// and the name.
void AppendField(std::string& out, double v) {
    out += '\t';
    AppendCsvNumber(out, v);
}

} // namespace

// For example, "STUDY.TBL" gives "STUDY.DOE".
std::string PlanFileName(const std::string& tableFile) {
    return UpToLastDot(tableFile) + ".DOE";
}

// The header and key lines are written first, so on any failure out is cleared; a caller never
// gets a half-written text.
bool EncodePlanFile(const TPlanRecord& record, std::string& out, std::string& error) {
    const TPlanSettings& s = record.Settings;
    out = std::string(Header) + "\r\n";
    out += "METHOD\t" + PlanMethodWord(s.Method) + "\r\n";
    out += "SIZE\t" + std::to_string(s.Size) + "\r\n";
    out += "LEVELS\t" + std::to_string(s.Levels) + "\r\n";
    out += "SEED\t" + std::to_string(s.Seed) + "\r\n";
    out += std::string("SCRAMBLED\t") + (s.Scrambled ? "1" : "0") + "\r\n";
    out += std::string("MAXIMIN\t") + (s.Maximin ? "1" : "0") + "\r\n";
    out += "RUNS\t" + std::to_string(record.FirstRun) + "\t" + std::to_string(record.RunCount) + "\r\n";
    for (const TPlanVariable& v : s.Variables) {
        // A tab or a line end in a name would split the field or the line when the text is read
        // back.
        if (v.Name.empty() || v.Name.find_first_of("\t\r\n") != std::string::npos) {
            out.clear();
            error = "The plan's variable name \"" + v.Name + "\" cannot be stored.";
            return false;
        }
        // Collects every number the line will carry, min and max first and then the distribution's
        // extras, so that one pass checks that all of them are finite before anything is appended.
        std::vector<double> numbers = {v.Min, v.Max};
        if (v.Distribution == TDistribution::Normal)
            numbers.insert(numbers.end(), {v.Mean, v.StdDev});
        else if (v.Distribution == TDistribution::Triangular)
            numbers.push_back(v.Mode);
        else if (v.Distribution == TDistribution::Levels)
            numbers.insert(numbers.end(), v.Levels.begin(), v.Levels.end());
        for (double x : numbers)
            if (!std::isfinite(x)) {
                out.clear();
                error = "A number of the plan's variable " + v.Name + " is not finite.";
                return false;
            }
        out += "VARIABLE\t" + v.Name;
        AppendField(out, v.Min);
        AppendField(out, v.Max);
        out += '\t' + DistributionWord(v.Distribution);
        // Index 2 onwards holds the extras: mean and standard deviation, the peak, or the listed
        // levels, in the same order the decoder reads them.
        for (std::size_t i = 2; i < numbers.size(); ++i)
            AppendField(out, numbers[i]);
        out += "\r\n";
    }
    return true;
}

bool DecodePlanFile(std::string_view text, const std::string& fileName, TPlanRecord& record,
                    std::string& error) {
    TPlanRecord read;
    TPlanSettings& s = read.Settings;
    int number = 0;
    std::string problem;
    constexpr int keyCount = static_cast<int>(std::size(Keys));
    ForEachLine(text, [&](std::string_view line) {
        // After the first problem the remaining lines are skipped, so the message names the first
        // bad line.
        if (!problem.empty())
            return;
        ++number;
        if (number == 1) {
            if (line != Header)
                problem = "it does not start with \"" + std::string(Header) + "\"";
            return;
        }
        // The text is stored with CR LF line ends, so a carriage return still inside a line means
        // the line ends are damaged.
        if (line.find('\r') != std::string_view::npos) {
            problem = "a carriage return inside the line";
            return;
        }
        // TabFields always returns at least one field, so f[0] can be read safely.
        const std::vector<std::string> f = TabFields(line);
        if (number - 2 < keyCount) {
            const std::string key = Keys[number - 2];
            // RUNS carries two numbers (first run and run count); every other key carries one.
            const std::size_t fields = key == "RUNS" ? 3 : 2;
            if (f[0] != key || f.size() != fields) {
                problem = "expected " + key + " and " + std::to_string(fields - 1) + " field(s)";
                return;
            }
            bool ok = true;
            int flag = 0;
            if (key == "METHOD") {
                const auto m = PlanMethodFromWord(f[1]);
                ok = m.has_value();
                if (ok)
                    s.Method = *m;
            } else if (key == "SIZE") {
                ok = WholeField(f[1], s.Size, 0, std::numeric_limits<int>::max());
            } else if (key == "LEVELS") {
                ok = WholeField(f[1], s.Levels, 0, std::numeric_limits<int>::max());
            } else if (key == "SEED") {
                ok = WholeField(f[1], s.Seed, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max());
            } else if (key == "SCRAMBLED" || key == "MAXIMIN") {
                // Only 0 and 1 are accepted as flag values.
                ok = WholeField(f[1], flag, 0, 1);
                (key == "SCRAMBLED" ? s.Scrambled : s.Maximin) = flag == 1;
            } else {
                // The first run must be 1 or more, because table runs are numbered from 1; a count
                // of 0 is allowed.
                ok = WholeField(f[1], read.FirstRun, 1, std::numeric_limits<int>::max()) &&
                     WholeField(f[2], read.RunCount, 0, std::numeric_limits<int>::max());
            }
            if (!ok)
                problem = "a bad value of " + key;
            return;
        }
        TPlanVariable v;
        std::optional<TDistribution> d;
        // The distribution word is the fifth field, so a variable line needs at least five fields.
        if (f[0] != "VARIABLE" || f.size() < 5 || !(d = DistributionFromWord(f[4]))) {
            problem = "expected VARIABLE, a name, min, max and a distribution";
            return;
        }
        v.Name = f[1];
        v.Distribution = *d;
        const std::size_t extra = f.size() - 5;
        // Extras per distribution: uniform none, normal two (mean and standard deviation),
        // triangular one (peak), levels one or more.
        const bool countOk =
            (*d == TDistribution::Uniform && extra == 0) || (*d == TDistribution::Normal && extra == 2) ||
            (*d == TDistribution::Triangular && extra == 1) || (*d == TDistribution::Levels && extra >= 1);
        if (v.Name.empty() || !countOk) {
            problem = "an empty name or a wrong number of fields for " + f[4];
            return;
        }
        // numbers[i - 2] mirrors field i, and slot 2 (the distribution word) stays unused. For
        // "VARIABLE X 0 1 normal 0.5 0.2" this gives numbers = {0, 1, unused, 0.5, 0.2}.
        std::vector<double> numbers(f.size() - 2);
        for (std::size_t i = 2; i < f.size(); ++i)
            if (i != 4 && !FiniteField(f[i], numbers[i - 2])) {
                problem = "\"" + f[i].substr(0, 40) + "\" is no finite number";
                return;
            }
        v.Min = numbers[0];
        v.Max = numbers[1];
        if (*d == TDistribution::Normal) {
            v.Mean = numbers[3];
            v.StdDev = numbers[4];
        } else if (*d == TDistribution::Triangular) {
            v.Mode = numbers[3];
        } else if (*d == TDistribution::Levels) {
            v.Levels.assign(numbers.begin() + 3, numbers.end());
        }
        s.Variables.push_back(std::move(v));
    });
    // Fewer than eight lines means a key line is missing. After reading number lines, the next
    // expected key is Keys[number - 1]; for example, three lines read means LEVELS is missing.
    if (problem.empty() && number == 0)
        problem = "it is empty";
    else if (problem.empty() && number < keyCount + 1)
        problem = "it ends before " + std::string(Keys[number - 1]);
    if (!problem.empty()) {
        error = "The plan file " + fileName + " is damaged in line " + std::to_string(std::max(number, 1)) +
                ": " + problem + ".";
        return false;
    }
    // record is assigned only here, so a failed decode leaves the caller's record as it was.
    record = std::move(read);
    return true;
}

bool ReadPlanFile(const std::string& path, TPlanRecord& record, bool& found, std::string& error) {
    found = false;
    const std::string name = ResolveCase(path);
    std::error_code ec;
    // With an error code, std::filesystem::exists returns false when the status cannot be read, so
    // such a path is treated as no plan file.
    if (!std::filesystem::exists(name, ec))
        return true;
    std::string text;
    if (!ReadWholeFile(name, text, error))
        return false;
    if (!DecodePlanFile(text, name, record, error))
        return false;
    found = true;
    return true;
}

bool WritePlanFile(const std::string& path, const TPlanRecord& record, std::string& error) {
    std::string text;
    if (!EncodePlanFile(record, text, error))
        return false;
    // Encoding comes first, so a record that cannot be stored never replaces an existing file.
    return WriteFileAtomically(ResolveCase(path), text, error);
}

} // namespace bramoli
