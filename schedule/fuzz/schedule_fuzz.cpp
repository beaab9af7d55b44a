// Fuzzes the schedule file reader: any bytes read without a crash, at most 72 values, and whatever was read
// writes out and reads back unchanged. The CSV table reader, the command line and the number text see
// the same bytes.
#include "commandline.h"
#include "numbertext.h"
#include "schedulecsv.h"
#include "schedulefile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

using namespace corvaline;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckRoundTrip(const ScheduleFileContent& content) {
    if (!content.Minimum || !content.Maximum || !content.Intervals)
        return;
    ScheduleValues values;
    values.Fill(0.5);
    std::copy(content.Values.begin(), content.Values.end(), values.InOrder().begin());
    std::istringstream again(
        ScheduleFileText(*content.Minimum, *content.Maximum, *content.Intervals, values));
    const ScheduleFileContent back = ReadScheduleFile(again);
    Check(back.HasHeader && back.Minimum == content.Minimum && back.Maximum == content.Maximum &&
          back.Intervals == content.Intervals && back.Values.size() == 72);
    Check(std::equal(back.Values.begin(), back.Values.end(), values.InOrder().begin()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    const ScheduleFileContent content = ReadScheduleFile(in);
    Check(content.Values.size() <= 72);
    for (double v : content.Values)
        Check(std::isfinite(v));
    CheckRoundTrip(content);

    // A table is taken whole, within the range, and written out it reads back the same.
    const ScheduleCsvContent table = ReadScheduleCsv(bytes, -10, 10);
    Check(table.Values.has_value() != !table.Error.empty());
    if (table.Values) {
        for (double v : table.Values->InOrder())
            Check(v >= -10 && v <= 10);
        const ScheduleCsvContent back = ReadScheduleCsv(ScheduleCsvText(*table.Values), -10, 10);
        Check(back.Values && back.Values->InOrder() == table.Values->InOrder());
    }

    (void)ParseCommandLine(bytes);
    const double lenient = LenientNumber(bytes);
    Check(std::isfinite(lenient));
    // A display pattern shows the number within half of its last decimal, plus what a double cannot
    // hold: the pattern rounds the shortest decimal form (half a unit in the last place away) and the
    // text read back is rounded once more (another half unit).
    const int digits = size > 0 ? data[0] % 6 : 3;
    if (std::fabs(lenient) < 1e12) {
        const double shown = LenientNumber(PatternText(lenient, digits));
        const double lastPlace = std::numeric_limits<double>::epsilon() * std::fabs(lenient);
        Check(std::fabs(shown - lenient) <= 0.5 * std::pow(10.0, -digits) + 2 * lastPlace + 1e-9);
    }
    Check(ParseNumber(ShortestText(lenient)) == lenient);
    return 0;
}
