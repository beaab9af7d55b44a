/*
 * Reads the text of an input data file into a row-major table of numbers and looks values up in it
 * by linear interpolation. Parse splits each non-remark line into tokens, collects header names
 * until the first numeric row, keeps the first columns_ numbers of each row and checks that column
 * 1 strictly increases. Interpolate relies on that order and on at least one row, which a
 * successful Parse ensures. The caller's cursor carries the last bracketing row from one lookup to
 * the next, so steadily growing arguments are found without a search.
 */
#include "datatable.h"

#include "textutil.h"

#include <algorithm>

namespace zephor {

namespace {

// Blanks, commas and semicolons all separate numbers, so "1, 2;3" and "1 2 3" give the same
// tokens.
bool IsSeparator(char c) {
    return IsBlank(c) || c == ',' || c == ';';
}

// Runs of separators count as one, and leading or trailing ones give no empty token: ",,1 ,2,"
// yields "1" and "2".
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

} // namespace

// Earlier contents are cleared first, and a failed Parse can leave the rows read before the error.
// columns is clamped to 1..kMaxColumn, so 0 reads one column and 5000 reads 1000.
bool DataTable::Parse(std::string_view text, int columns, std::string* error, std::size_t maxValues) {
    values_.clear();
    names_.clear();
    rows_ = 0;
    columns_ = std::clamp(columns, 1, kMaxColumn);
    // The size check comes before any scanning; shifting out 20 bits gives the limit in megabytes
    // for the message.
    if (text.size() > kMaxBytes) {
        *error = "the file is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return false;
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3); // a UTF-8 byte order mark
    bool headerSeen = false;
    std::size_t lineNo = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        // lineNo counts every physical line, skipped ones included, so messages name the line as
        // an editor shows it.
        ++lineNo;
        if (line.empty() || line.front() == '*' || line.front() == '#' || line.front() == '!')
            continue;
        const auto tokens = Tokens(line);
        if (tokens.empty())
            continue; // only separators
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // Only while no row has been read does a line with a non-numeric first token count as a
        // header; after that it fails below as a bad number. Only the first header line gives
        // names, at most columns_ of them, cut to 20 characters.
        if (rows_ == 0 && !ParseReal(tokens.front())) {
            // Names and units lines before the first row.
            if (!headerSeen)
                for (std::size_t k = 0; k < tokens.size() && k < static_cast<std::size_t>(columns_); ++k)
                    names_.emplace_back(Excerpt(tokens[k], 20));
            headerSeen = true;
            continue;
        }
        // Numbers past columns_ are ignored, but a short row fails: with columns_ 3 and tokens "0
        // 1" the message says column 3 is missing.
        if (tokens.size() < static_cast<std::size_t>(columns_)) {
            *error = where + "column " + std::to_string(tokens.size() + 1) + " missing (the row has " +
                     std::to_string(tokens.size()) + " numbers, " + std::to_string(columns_) + " are read)";
            return false;
        }
        // Checked before the row is appended, so the whole row is refused rather than cut and the
        // count never exceeds maxValues.
        if (values_.size() + columns_ > maxValues) {
            *error = where + "too many numbers (more than " + std::to_string(maxValues) + " would be kept)";
            return false;
        }
        for (int c = 0; c < columns_; ++c) {
            const auto v = ParseReal(tokens[c]);
            if (!v) {
                *error = where + "bad number '" + Excerpt(tokens[c]) + "' in column " + std::to_string(c + 1);
                return false;
            }
            values_.push_back(*v);
        }
        ++rows_;
        // Equal neighbours are refused as well, which keeps the divisor x1 - x0 in Interpolate
        // above zero.
        if (rows_ > 1 && !(At(rows_ - 1, 1) > At(rows_ - 2, 1))) {
            *error = where + "the values of column 1 must increase from row to row";
            return false;
        }
    }
    // Text with only headers, remarks or blank lines is refused, so a parsed table always has a
    // row.
    if (rows_ == 0) {
        *error = "the file holds no row of numbers";
        return false;
    }
    return true;
}

// Columns past the names of the first header line, or a table without one, give an empty name.
std::string DataTable::ColumnName(int column) const {
    if (column < 1 || static_cast<std::size_t>(column) > names_.size())
        return {};
    return names_[column - 1];
}

// x at or beyond either end row returns that row's value; only strictly outside sets before or
// after. The flags are only set here, never cleared, so they record any such call since the caller
// reset them.
double DataTable::Interpolate(int column, double x, std::size_t& cursor, bool& before, bool& after) const {
    const std::size_t n = rows_;
    if (x <= At(0, 1)) {
        if (x < At(0, 1))
            before = true;
        return At(0, column);
    }
    if (x >= At(n - 1, 1)) {
        if (x > At(n - 1, 1))
            after = true;
        return At(n - 1, column);
    }
    // Here n >= 2 and row i with x(i) <= x < x(i+1) exists; the last position or its successor
    // usually holds it, as TIME only moves on.
    std::size_t i = cursor < n - 1 ? cursor : 0;
    // Tries the cached interval, then the next one: for x rows 0, 1, 2, 3 and cursor 1, x = 1.5
    // keeps i = 1 and x = 2.5 moves it to 2.
    if (!(At(i, 1) <= x && x < At(i + 1, 1))) {
        if (i + 2 < n && At(i + 1, 1) <= x && x < At(i + 2, 1)) {
            ++i;
        } else {
            // Binary search ends with hi = lo + 1; for x rows 0, 1, 2, 3 and x = 0.5 with cursor
            // 2: mid 1 gives hi 1, stop, i = 0.
            std::size_t lo = 0;
            std::size_t hi = n - 1; // x(lo) <= x < x(hi)
            while (hi - lo > 1) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (At(mid, 1) <= x)
                    lo = mid;
                else
                    hi = mid;
            }
            i = lo;
        }
    }
    cursor = i;
    const double x0 = At(i, 1);
    const double x1 = At(i + 1, 1);
    const double y0 = At(i, column);
    const double y1 = At(i + 1, column);
    // Rows (0, 10) and (2, 30) at x = 0.5 give 10 + 20 * 0.25 = 15.
    return y0 + (y1 - y0) * ((x - x0) / (x1 - x0));
}

} // namespace zephor
