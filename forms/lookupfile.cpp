/*
 * Reads lookup files into rows of trimmed fields. The first line gives how many rows to take,
 * capped by the lines there are. Rows are searched by a column counted from 1, with blanks trimmed
 * and case ignored.
 */
#include "lookupfile.h"

#include "lib1.h"
#include "paths.h"
#include "textio.h"

#include <cmath>

namespace bramoli {

// "a, b\tc," gives "a", "b", "c" and a last empty field; an empty line gives one empty field.
std::vector<std::string> SplitLookupRow(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto sep = line.find_first_of(",\t", start);
        if (sep == std::string::npos) {
            fields.push_back(TrimmedBoth(line.substr(start)));
            return fields;
        }
        fields.push_back(TrimmedBoth(line.substr(start, sep - start)));
        start = sep + 1;
    }
}

std::string TLookupTable::Column(std::size_t row, int col) const {
    if (row >= Rows.size() || col < 1 || static_cast<std::size_t>(col) > Rows[row].size())
        return {};
    return Rows[row][static_cast<std::size_t>(col) - 1];
}

int TLookupTable::FindRow(int col, const std::string& text) const {
    // A missing column reads as empty, so an empty text matches the first row without that column.
    const std::string wanted = UpperCase(TrimmedBoth(text));
    for (std::size_t r = 0; r < Rows.size(); ++r)
        if (UpperCase(TrimmedBoth(Column(r, col))) == wanted)
            return static_cast<int>(r);
    return -1;
}

bool ReadLookupFile(const std::string& name, TLookupTable& table, int& error) {
    table.Rows.clear();
    std::vector<std::string> lines;
    if (!ReadFileLines(ResolveCase(Unquote(TrimmedBoth(name))), lines, error))
        return false;
    if (lines.empty())
        return true;
    Real n = 0;
    if (ValRealText(TrimmedBoth(lines[0]), n) != 0 || !(n > 0))
        return true;
    // The count is capped by the lines after the first and truncated: N = 5 with 3 lines gives 2
    // rows, N = 2.7 gives 2.
    const std::size_t count =
        n >= static_cast<Real>(lines.size()) ? lines.size() - 1 : static_cast<std::size_t>(n);
    for (std::size_t i = 1; i <= count; ++i)
        table.Rows.push_back(SplitLookupRow(ShortStr(lines[i])));
    return true;
}

} // namespace bramoli
