// A column file as the plot setup reads it: a names line, then one row of numbers per step. Every
// row starts with a number in its first character (never a blank), so the first row is never taken
// for a units line; numbers are separated by blanks only. Lines end with CR LF.
//
// The file is written in place while the run computes, so that it can be watched as it grows: the rows
// reach the file at least every FlushSeconds, and whole lines only.
#pragma once

#include "atomicfile.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zephor {

class ColumnFile {
public:
    /// Rows reach the file at least this often.
    static constexpr double FlushSeconds = 0.25;

    /// Creates the file (in place; it must not exist) for the given columns: names and the value slot of
    /// each, the first column normally TIME.
    bool Open(const std::string& path, const std::vector<std::string>& names, const std::vector<int>& slots,
              std::string* error);
    /// Appends one row, taking each column's value from values[slot]; false after a write error.
    bool Row(const double* values);
    /// Writes what is buffered, syncs and closes the file.
    bool Commit(std::string* error);
    void Discard();

    const std::string& Path() const { return file_.Path(); }
    std::size_t Rows() const { return rows_; }
    std::size_t Columns() const { return slots_.size(); }

private:
    void Flush();

    AtomicFile file_;
    std::vector<int> slots_;
    std::vector<int> widths_;
    std::string buffer_;
    std::size_t rows_ = 0;
    std::chrono::steady_clock::time_point lastFlush_;
};

} // namespace zephor
