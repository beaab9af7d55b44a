#include "outputfile.h"

#include "filereader.h"
#include "lib1.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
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
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

/// The part of a file whose lines foretell how many rows the whole file has.
constexpr std::size_t SampleBytes = std::size_t{1} << 20;

/// Rows parsed before they are appended to the columns.
constexpr std::size_t BlockRows = 256;

bool IsLetter(char c) {
    const char u = static_cast<char>(c & ~0x20);
    return u >= 'A' && u <= 'Z';
}

/// Lines from pos to the end: every line end, plus a last line without one.
std::uint64_t CountLines(std::string_view bytes, std::size_t pos) {
    std::uint64_t lines = 0;
    const char* p = bytes.data() + pos;
    const char* const end = bytes.data() + bytes.size();
    while (p < end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!lf)
            return lines + 1;
        ++lines;
        p = static_cast<const char*>(lf) + 1;
    }
    return lines;
}

/// Memory for a whole file's bytes (free with std::free), on large pages supplied at once where the
/// system allows: fresh 4 KiB pages cost a fault each, which on a large file takes longer than the read.
char* FileBuffer(std::size_t size) {
    constexpr std::size_t Large = std::size_t{2} << 20;
    const std::size_t capacity = std::max<std::size_t>(Large, (size + Large - 1) / Large * Large);
    auto* p = static_cast<char*>(std::aligned_alloc(Large, capacity));
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    // Advice only: failing is fine.
    if (p) {
        ::madvise(p, capacity, MADV_HUGEPAGE);
        ::madvise(p, capacity, MADV_POPULATE_WRITE);
    }
#endif
    return p;
}

/// Asks for large pages under a column's reserved storage and has them supplied at once. Fresh memory
/// is otherwise paid for by a fault on every page first written; with 4 KiB pages those faults cost
/// more than a fifth of a large read.
void PrepareColumnMemory(std::vector<double>& column) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(column.data());
    const std::uintptr_t end = begin + column.capacity() * sizeof(double);
    const std::uintptr_t first = (begin + Large - 1) & ~(Large - 1);
    const std::uintptr_t last = end & ~(Large - 1);
    if (last > first) {
        // Advice only: failing is fine.
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        // One call that supplies every page instead of a fault per page.
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
    }
#else
    (void)column;
#endif
}

std::string MegaBytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

} // namespace

void TColumnTable::Clear() {
    *this = TColumnTable{};
}

std::vector<std::string> SplitHeaderTokens(std::string_view line) {
    std::vector<std::string> tokens;
    std::string rest = ShortStr(std::string(line));
    for (;;) {
        TrimBoth(rest);
        if (rest.empty() || tokens.size() >= static_cast<std::size_t>(MaxOutputColumns))
            break;
        const std::size_t sep = rest.find_first_of(" ,\t");
        std::string token = rest.substr(0, sep);
        rest = sep == std::string::npos ? std::string() : rest.substr(sep + 1);
        if (!token.empty())
            tokens.push_back(token.substr(0, MaxColumnNameLength));
    }
    return tokens;
}

bool IsNamesLine(std::string_view line) {
    const std::string t = TrimmedBoth(ShortStr(std::string(line)));
    return (!t.empty() && IsLetter(t[0])) || (t.size() > 1 && IsLetter(t[1]));
}

bool ParseValueToken(std::string_view token, double& value) {
    // The common forms go straight through from_chars; it differs from the program's real conversion
    // in a leading "+", in "inf"/"nan", and in the range (long double there, double here).
    if (!token.empty()) {
        const char lead = token[token[0] == '-' && token.size() > 1 ? 1 : 0];
        if (!IsLetter(lead)) {
            const auto r = std::from_chars(token.data(), token.data() + token.size(), value);
            if (r.ec == std::errc() && r.ptr == token.data() + token.size())
                return true;
        }
    }
    Real v = 0;
    if (!TryParseReal(std::string(token), v))
        return false;
    value = static_cast<double>(v);
    return true;
}

bool ParseOutputFile(std::string_view bytes, const std::string& fileName, TColumnTable& table,
                     std::string& error, const TOutputReadOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    std::vector<std::vector<double>> spare = std::move(table.Values);
    table.Clear();
    if (bytes.empty()) {
        error = fileName + " is empty";
        return false;
    }

    // The header: an optional names line and, after it, an optional units line.
    std::size_t next = 0;
    const std::string_view line1 = LineAt(bytes, 0, next);
    std::size_t dataStart = 0;
    std::vector<std::string> names;
    std::vector<std::string> units;
    if (IsNamesLine(line1)) {
        table.HasNames = true;
        names = SplitHeaderTokens(line1);
        dataStart = next;
        if (dataStart < bytes.size()) {
            const std::string_view line2 = LineAt(bytes, dataStart, next);
            const bool numeric = !line2.empty() && std::strchr("0123456789.+-", line2[0]) && line2[0] != '\0';
            if (!numeric) {
                table.HasUnits = true;
                units = SplitHeaderTokens(line2);
                dataStart = next;
            }
        }
    } else {
        const std::size_t count = SplitHeaderTokens(line1).size();
        for (std::size_t c = 0; c < count; ++c)
            names.push_back(c == 0 ? std::string("TIME") : "Col " + std::to_string(c + 1));
    }
    if (names.empty()) {
        error = fileName + ": the first line holds neither column names nor numbers";
        return false;
    }
    const std::size_t columns = names.size();
    units.resize(columns);

    // Every line after the header is a row, and there is at least one. Rows are counted while they are
    // read; the columns are reserved for the rows that the first megabyte promises for the whole file
    // (a small file is counted exactly), and grow by an eighth when that was too few. The row count
    // comes from the file's own size, and MaxTableBytes bounds what is allocated.
    const std::size_t dataBytes = bytes.size() - dataStart;
    const std::uint64_t maxRows =
        std::min<std::uint64_t>(INT32_MAX, options.MaxTableBytes / (columns * sizeof(double)));
    const auto tooLarge = [&](std::uint64_t lines) {
        const std::uint64_t tableBytes = lines * columns * sizeof(double);
        error = fileName + ": " + std::to_string(lines) + " rows of " + std::to_string(columns) +
                " columns need " + MegaBytes(tableBytes) + ", more than the " +
                MegaBytes(options.MaxTableBytes) + " a plot may hold";
        table.Clear();
        return false;
    };
    const std::size_t sample = std::min<std::size_t>(dataBytes, SampleBytes);
    std::uint64_t expected =
        std::max<std::uint64_t>(1, CountLines(bytes.substr(0, dataStart + sample), dataStart));
    if (sample < dataBytes)
        expected = expected * dataBytes / sample + expected * dataBytes / sample / 20 + 64;
    else if (expected > maxRows)
        return tooLarge(expected);
    const auto reserved = static_cast<std::size_t>(std::min(expected, maxRows));

    // The columns of the table's previous file are reused where they are large enough, and not much
    // too large: faulting in fresh memory costs more than parsing on some systems. New columns are
    // reserved, not resized, since zeroing them first would cost as much again.
    std::vector<std::vector<double>> values = std::move(spare);
    values.resize(columns);
    for (auto& column : values) {
        column.clear();
        if (column.capacity() > reserved + reserved / 5)
            std::vector<double>().swap(column);
        if (column.capacity() < reserved) {
            std::vector<double>().swap(column);
            column.reserve(reserved);
            PrepareColumnMemory(column);
        }
    }

    const char* p = bytes.data() + dataStart;
    const char* const end = bytes.data() + bytes.size();
    std::uint64_t nextCheck = dataStart + options.ProgressStepBytes; // an offset into the bytes
    bool progressShown = false;
    std::uint64_t lineEnds = 0;
    const auto fail = [&](std::string message) {
        table.Clear();
        error = std::move(message);
        return false;
    };

    // Rows are parsed into a small block that stays in the cache, one run of BlockRows values per
    // column, and appended to the columns a block at a time.
    std::vector<double> block(columns * BlockRows);
    std::size_t filled = 0;
    const auto flush = [&]() {
        for (std::size_t c = 0; c < columns; ++c) {
            std::vector<double>& column = values[c];
            const std::size_t need = column.size() + filled;
            if (need > column.capacity()) {
                if (need > maxRows)
                    return false;
                column.reserve(
                    std::min<std::size_t>(maxRows, std::max(need, column.size() + column.size() / 8 + 1024)));
                PrepareColumnMemory(column);
            }
            const double* run = block.data() + c * BlockRows;
            column.insert(column.end(), run, run + filled);
        }
        filled = 0;
        return true;
    };

    while (p < end) {
        double* const row = block.data() + filled;
        for (std::size_t c = 0; c < columns; ++c) {
            while (p < end && IsBlank(*p))
                lineEnds += *p++ == '\n';
            if (p == end) {
                // Values at the end of the file read as 0.
                for (; c < columns; ++c)
                    row[c * BlockRows] = 0;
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
                if (!ParseValueToken(token, v)) {
                    const std::uint64_t line =
                        1 + static_cast<std::uint64_t>(std::count(bytes.data(), p, '\n'));
                    return fail(fileName + ": line " + std::to_string(line) + " holds \"" +
                                std::string(token) + "\" where a number is expected");
                }
                p = e;
            }
            row[c * BlockRows] = v;
        }
        if (++filled == BlockRows && !flush())
            return tooLarge(CountLines(bytes, dataStart));
        // The rest of the row's last line is skipped.
        if (p < end) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            p = lf ? static_cast<const char*>(lf) + 1 : end;
            lineEnds += lf != nullptr;
        }
        const auto done = static_cast<std::uint64_t>(p - bytes.data());
        if (done >= nextCheck && options.Progress) {
            nextCheck = done + options.ProgressStepBytes;
            const std::chrono::duration<double> spent = Clock::now() - started;
            if (spent.count() >= options.ProgressDelaySeconds) {
                progressShown = true;
                if (!options.Progress(done, bytes.size()))
                    return fail("Reading " + fileName + " was stopped");
            }
        }
    }
    if (!flush())
        return tooLarge(CountLines(bytes, dataStart));
    if (progressShown)
        options.Progress(bytes.size(), bytes.size());

    // A last line without a line end counts too.
    const std::uint64_t lines = lineEnds + (dataBytes > 0 && bytes.back() != '\n' ? 1 : 0);
    const auto rows = static_cast<std::size_t>(std::max<std::uint64_t>(1, lines));
    if (rows > maxRows)
        return tooLarge(rows);
    // Values past the end of the file read as 0.
    for (auto& column : values) {
        column.resize(rows);
        if (column.capacity() > rows + rows / 5)
            column.shrink_to_fit();
    }

    table.ColumnCount = static_cast<std::int32_t>(columns);
    table.RowCount = static_cast<std::int32_t>(rows);
    table.Names = std::move(names);
    table.Units = std::move(units);
    table.Minimum.assign(columns, 9e30);
    table.Maximum.assign(columns, -9e30);
    for (std::size_t c = 0; c < columns; ++c) {
        double lo = table.Minimum[c], hi = table.Maximum[c];
        for (const double v : values[c]) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        table.Minimum[c] = lo;
        table.Maximum[c] = hi;
    }
    table.Values = std::move(values);
    return true;
}

bool ReadOutputFile(const std::string& fileName, TColumnTable& table, std::string& error,
                    const TOutputReadOptions& options) {
    // Read with pread, never mapped: the engine may rewrite or truncate an output file while a plot is
    // being set up, and a mapped page past the new end of the file would raise SIGBUS.
    TFileReader file;
    if (!file.Open(fileName, error)) {
        table.Clear();
        return false;
    }
    const std::uint64_t size = file.SizeAtOpen();
    if (size > options.MaxTableBytes) {
        table.Clear();
        error = fileName + " is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    const std::unique_ptr<char, decltype(&std::free)> bytes(FileBuffer(static_cast<std::size_t>(size)),
                                                            &std::free);
    if (!bytes) {
        table.Clear();
        error = "Not enough memory to read " + fileName;
        return false;
    }
    // At most the size the file had when it was opened; a file that shrank meanwhile gives fewer bytes.
    constexpr std::size_t chunk = std::size_t{16} << 20;
    std::size_t done = 0;
    while (done < size) {
        const std::size_t want = std::min<std::size_t>(chunk, static_cast<std::size_t>(size) - done);
        const std::size_t got = file.ReadAt(done, bytes.get() + done, want);
        done += got;
        if (got < want) {
            // Short because the file shrank is its new end; short on a file still this long is an error.
            if (file.CurrentSize() >= size) {
                table.Clear();
                error = "Cannot read " + fileName;
                return false;
            }
            break;
        }
    }
    return ParseOutputFile(std::string_view(bytes.get(), done), fileName, table, error, options);
}

} // namespace bramoli
