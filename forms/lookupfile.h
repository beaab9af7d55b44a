// Lookup files of dropdowns: a count line N, then N rows whose fields are separated by a comma or a
// tab, whichever comes first each time. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace bramoli {

/// The fields of a row, split at a comma or a tab (whichever comes first each time) and trimmed.
std::vector<std::string> SplitLookupRow(const std::string& line);

class TLookupTable {
public:
    std::vector<std::vector<std::string>> Rows;

    /// Field col (from 1) of row (from 0); empty when either does not exist.
    std::string Column(std::size_t row, int col) const;
    /// The first row whose field col equals text (blanks trimmed, case ignored); -1 when none.
    int FindRow(int col, const std::string& text) const;
};

/// Reads a lookup file (double quotes around the name removed, the letter case of the file name
/// looked up when needed). Rows beyond the end of the file are not there; an unreadable count gives
/// no rows. False with an FileErrorNumber when the file cannot be read.
bool ReadLookupFile(const std::string& name, TLookupTable& table, int& error);

} // namespace bramoli
