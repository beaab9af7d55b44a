// An input data file read by DATA(unit, column [, x]): rows of numbers whose first column is the
// argument (normally TIME) and whose other columns are interpolated linearly in it. Optional header
// lines (names, units) stand before the first row; blank lines and lines starting with "*", "#" or
// "!" are skipped; numbers are separated by blanks, tabs, commas or semicolons.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zephor {

class DataTable {
public:
    static constexpr std::size_t kMaxBytes = 32u << 20;  // larger input files are refused
    static constexpr std::size_t kMaxValues = 16u << 20; // numbers kept at most, over all tables
    static constexpr int kMaxColumn = 1000;

    /// Reads the text keeping columns 1..columns, at most maxValues numbers; false with *error
    /// ("line 7: bad number 'x'") when the text is no such table or holds no row.
    bool Parse(std::string_view text, int columns, std::string* error, std::size_t maxValues = kMaxValues);

    /// Numbers kept.
    std::size_t ValueCount() const { return values_.size(); }

    std::size_t Rows() const { return rows_; }
    int Columns() const { return columns_; }
    /// The name given to a column (1-based) by the first header line, empty when there is none.
    std::string ColumnName(int column) const;

    /// Column (1-based, 2 or more; 1 gives x itself) at x, linear between rows; the first and last rows'
    /// values are held before and after the table. cursor speeds up nearby lookups; before/after are set
    /// when x lies outside the table.
    double Interpolate(int column, double x, std::size_t& cursor, bool& before, bool& after) const;

private:
    double At(std::size_t row, int column) const { return values_[row * columns_ + (column - 1)]; }

    std::vector<double> values_; // row-major, columns_ per row
    std::vector<std::string> names_;
    std::size_t rows_ = 0;
    int columns_ = 0;
};

} // namespace zephor
