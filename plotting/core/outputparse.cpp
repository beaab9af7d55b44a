#include "outputparse.h"

#include "lib1.h"
#include "outputfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sys/mman.h>

namespace bramoli {

namespace {

/// The bytes of the line that starts at pos (without its line end), and where the next line starts.
std::string_view LineAt(std::string_view bytes, std::size_t pos, std::size_t& next) {
    const std::size_t lf = bytes.find('\n', pos);
    std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    next = lf == std::string_view::npos ? bytes.size() : lf + 1;
    if (lf != std::string_view::npos && end > pos && bytes[end - 1] == '\r')
        --end;
    return bytes.substr(pos, end - pos);
}

/// Bytes of code 32 or less end a value.
inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// Fresh memory is otherwise paid for by a fault on every page first written; with 4 KiB pages those
// faults cost more than a fifth of a large read.
void TRowParser::PrepareColumn(std::vector<double>& column) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(column.data());
    const std::uintptr_t end = begin + column.capacity() * sizeof(double);
    const std::uintptr_t first = (begin + Large - 1) & ~(Large - 1);
    const std::uintptr_t last = end & ~(Large - 1);
    // Advice only: failing is fine.
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // One call that supplies every page instead of a fault per page, small pages included.
    constexpr std::uintptr_t Page = 4096;
    const std::uintptr_t from = (begin + Page - 1) & ~(Page - 1);
    const std::uintptr_t to = end & ~(Page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
#else
    (void)column;
#endif
}

THeaderResult ParseOutputHeader(std::string_view bytes, bool atEnd, const std::string& fileName,
                                TOutputHeader& header, std::string& error) {
    header = TOutputHeader{};
    if (bytes.empty()) {
        if (!atEnd)
            return THeaderResult::NeedMore;
        error = fileName + " is empty";
        return THeaderResult::Failed;
    }
    // A header line counts once its line end is there (or nothing more can follow).
    const auto complete = [&](std::size_t pos) {
        return atEnd || bytes.find('\n', pos) != std::string_view::npos;
    };
    if (!complete(0))
        return THeaderResult::NeedMore;
    std::size_t next = 0;
    const std::string_view line1 = LineAt(bytes, 0, next);
    if (IsNamesLine(line1)) {
        header.HasNames = true;
        header.Names = SplitHeaderTokens(line1);
        header.DataStart = next;
        // Whether a units line follows is known from the second line, once it is there.
        if (next >= bytes.size() && !atEnd)
            return THeaderResult::NeedMore;
        if (next < bytes.size()) {
            if (!complete(next))
                return THeaderResult::NeedMore;
            const std::string_view line2 = LineAt(bytes, next, header.DataStart);
            const bool numeric = !line2.empty() && std::strchr("0123456789.+-", line2[0]) && line2[0] != '\0';
            if (!numeric) {
                header.HasUnits = true;
                header.Units = SplitHeaderTokens(line2);
            } else {
                header.DataStart = next;
            }
        }
    } else {
        const std::size_t count = SplitHeaderTokens(line1).size();
        for (std::size_t c = 0; c < count; ++c)
            header.Names.push_back(c == 0 ? std::string("TIME") : "Col " + std::to_string(c + 1));
    }
    if (header.Names.empty()) {
        error = fileName + ": the first line holds neither column names nor numbers";
        return THeaderResult::Failed;
    }
    header.Units.resize(header.Names.size());
    header.LineEnds =
        static_cast<std::uint64_t>(std::count(bytes.data(), bytes.data() + header.DataStart, '\n'));
    return THeaderResult::Done;
}

void TRowParser::Start(std::size_t columns, std::vector<std::vector<double>>* out, GrowFn grow,
                       void* growContext) {
    columns_ = columns;
    out_ = out;
    grow_ = grow;
    growContext_ = growContext;
    block_.resize(columns * BlockRows);
    filled_ = column_ = 0;
    inRow_ = false;
    lineEnds_ = rows_ = 0;
    failed_ = tooLarge_ = false;
    badToken_.clear();
    badLineEnds_ = badRow_ = 0;
}

bool TRowParser::Flush() {
    if (filled_ > 0) {
        for (std::size_t c = 0; c < columns_; ++c) {
            std::vector<double>& column = (*out_)[c];
            const std::size_t need = column.size() + filled_;
            if (need > column.capacity()) {
                std::size_t capacity = std::max(need, column.size() + column.size() / 8 + 1024);
                if (grow_) {
                    capacity = grow_(growContext_, need);
                    if (capacity < need) {
                        tooLarge_ = true;
                        return false;
                    }
                }
                column.reserve(capacity);
                PrepareColumn(column);
            }
            const double* run = block_.data() + c * BlockRows;
            column.insert(column.end(), run, run + filled_);
        }
    }
    // The values of a row not yet complete move to the front of the block.
    if (inRow_ && filled_ > 0)
        for (std::size_t c = 0; c < column_; ++c)
            block_[c * BlockRows] = block_[c * BlockRows + filled_];
    filled_ = 0;
    return true;
}

void TRowParser::AdoptPending(const TRowParser& next) {
    inRow_ = next.inRow_;
    column_ = next.column_;
    for (std::size_t c = 0; c < column_; ++c)
        block_[c * BlockRows + filled_] = next.block_[c * BlockRows + next.filled_];
}

bool TRowParser::Parse(const char* p, const char* end, bool atEnd) {
    const std::size_t columns = columns_;
    for (;;) {
        if (!inRow_) {
            if (p == end)
                break;
            inRow_ = true;
            column_ = 0;
        }
        double* const row = block_.data() + filled_;
        for (; column_ < columns; ++column_) {
            while (p < end && IsBlank(*p))
                lineEnds_ += *p++ == '\n';
            if (p == end) {
                if (!atEnd)
                    return Flush(); // the row goes on in the next run
                // Values at the end of the file read as 0.
                for (; column_ < columns; ++column_)
                    row[column_ * BlockRows] = 0;
                break;
            }
            const char* const limit =
                p + std::min<std::size_t>(MaxValueTokenLength, static_cast<std::size_t>(end - p));
            double v = 0;
            const auto res = std::from_chars(p, limit, v);
            // A number that from_chars reads as infinite or not a number is spelled "inf" or "nan":
            // a number too large for a double is reported as out of range instead.
            if (res.ec == std::errc() && (res.ptr == limit || IsBlank(*res.ptr)) && std::isfinite(v)) {
                p = res.ptr;
            } else {
                const char* e = p;
                while (e < limit && !IsBlank(*e))
                    ++e;
                const std::string_view token(p, static_cast<std::size_t>(e - p));
                if (!ParseValueToken(token, v) || !std::isfinite(v)) {
                    failed_ = true;
                    badToken_ = std::string(token);
                    badLineEnds_ = lineEnds_;
                    badRow_ = rows_ + 1;
                    return false;
                }
                p = e;
            }
            row[column_ * BlockRows] = v;
        }
        inRow_ = false;
        column_ = 0;
        ++rows_;
        if (++filled_ == BlockRows && !Flush())
            return false;
        // The rest of the row's last line is skipped.
        const void* lf = p < end ? std::memchr(p, '\n', static_cast<std::size_t>(end - p)) : nullptr;
        if (lf) {
            p = static_cast<const char*>(lf) + 1;
            ++lineEnds_;
        } else {
            p = end;
        }
    }
    return Flush();
}

std::string TRowParser::BadTokenMessage(const std::string& fileName, std::uint64_t linesBefore,
                                        std::uint64_t rowsBefore) const {
    const std::string place = fileName + ": line " + std::to_string(linesBefore + badLineEnds_);
    if (IsNumberBeyondDouble(badToken_))
        return place + " (row " + std::to_string(rowsBefore + badRow_) + ") holds \"" + badToken_ +
               "\", a number too large to plot (the largest is about 1.8e308)";
    return place + " holds \"" + badToken_ + "\" where a number is expected";
}

void WidenLimits(const std::vector<std::vector<double>>& values, std::size_t first, std::vector<double>& lo,
                 std::vector<double>& hi) {
    for (std::size_t c = 0; c < values.size(); ++c) {
        double l = lo[c], h = hi[c];
        for (std::size_t r = first; r < values[c].size(); ++r) {
            l = std::min(l, values[c][r]);
            h = std::max(h, values[c][r]);
        }
        lo[c] = l;
        hi[c] = h;
    }
}

void FinishColumnTable(TOutputHeader&& header, std::vector<std::vector<double>>&& values, std::size_t rows,
                       TColumnTable& table) {
    const std::size_t columns = header.Names.size();
    // Values past the end of the file read as 0; the memory stays within a twentieth of the values.
    for (auto& column : values) {
        column.resize(rows);
        if (column.capacity() > rows + rows / 20)
            column.shrink_to_fit();
    }
    table.HasNames = header.HasNames;
    table.HasUnits = header.HasUnits;
    table.ColumnCount = static_cast<std::int32_t>(columns);
    table.RowCount = static_cast<std::int32_t>(rows);
    table.Names = std::move(header.Names);
    table.Units = std::move(header.Units);
    table.Minimum.assign(columns, 9e30);
    table.Maximum.assign(columns, -9e30);
    WidenLimits(values, 0, table.Minimum, table.Maximum);
    table.Values = std::move(values);
}

} // namespace bramoli
