#include "outputfile.h"

#include "filereader.h"
#include "lib1.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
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

/// Memory for a buffer of bytes (free with std::free); a large one on large pages supplied at once where the
/// system allows: fresh 4 KiB pages cost a fault each, which on a large file takes longer than the read.
char* FileBuffer(std::size_t size) {
    constexpr std::size_t Large = std::size_t{2} << 20;
    if (size < Large)
        return static_cast<char*>(std::malloc(std::max<std::size_t>(1, size)));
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

/// The bytes being parsed: [P, End) of the present buffer, and whether more can follow.
struct TWindow {
    const char* P = nullptr;
    const char* End = nullptr;
    bool AtEnd = false;
};

/// Where the bytes come from: all of them at once (memory) or a chunk at a time (a file).
class TByteSource {
public:
    virtual ~TByteSource() = default;
    /// Keeps the bytes [w.P, w.End) and appends the next ones after them; the window moves into the
    /// buffer. Sets w.AtEnd when nothing more follows.
    virtual void Fill(TWindow& w) = 0;
    /// The offset of a byte of the present buffer in the whole input.
    virtual std::uint64_t Offset(const char* p) const = 0;
    /// The size of the input (of the file when it was opened).
    virtual std::uint64_t Size() const = 0;
    /// The last byte of the input seen so far ('\n' before any).
    char LastByte() const { return last_; }
    /// A message when reading failed (the window then ended early).
    const std::string& Error() const { return error_; }

protected:
    char last_ = '\n';
    std::string error_;
};

class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(std::string_view bytes) : bytes_(bytes) {
        if (!bytes.empty())
            last_ = bytes.back();
    }
    TWindow Start() const { return {bytes_.data(), bytes_.data() + bytes_.size(), true}; }
    void Fill(TWindow& w) override { w.AtEnd = true; }
    std::uint64_t Offset(const char* p) const override {
        return static_cast<std::uint64_t>(p - bytes_.data());
    }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::string_view bytes_;
};

/// Reads a file with pread in chunks through one buffer, reused from chunk to chunk: no memory the size
/// of the file, and a file that shrinks meanwhile simply ends early.
class TFileSource final : public TByteSource {
public:
    TFileSource(const TFileReader& file, std::string fileName, std::size_t chunk)
        : file_(file), name_(std::move(fileName)), chunk_(std::max<std::size_t>(1, chunk)) {}

    bool Allocate() {
        buffer_.reset(FileBuffer(chunk_));
        capacity_ = chunk_;
        return buffer_ != nullptr;
    }

    TWindow Start() {
        TWindow w{buffer_.get(), buffer_.get(), false};
        Fill(w);
        return w;
    }

    void Fill(TWindow& w) override {
        if (w.AtEnd)
            return;
        char* const buf = buffer_.get();
        const auto keep = static_cast<std::size_t>(w.End - w.P);
        if (keep + chunk_ / 2 >= capacity_) {
            // A run of bytes longer than the buffer (a huge header line): the buffer grows.
            std::unique_ptr<char, decltype(&std::free)> bigger(FileBuffer(capacity_ * 2), &std::free);
            if (!bigger) {
                error_ = "Not enough memory to read " + name_;
                w.AtEnd = true;
                return;
            }
            std::memcpy(bigger.get(), w.P, keep);
            buffer_ = std::move(bigger);
            capacity_ *= 2;
        } else if (keep > 0 && w.P != buf) {
            std::memmove(buf, w.P, keep);
        }
        char* const b = buffer_.get();
        bufferOffset_ = next_ - keep;
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(capacity_ - keep, file_.SizeAtOpen() - next_));
        const std::size_t got = want > 0 ? file_.ReadAt(next_, b + keep, want) : 0;
        next_ += got;
        if (got > 0)
            last_ = b[keep + got - 1];
        if (got < want) {
            // Short because the file shrank is its new end; short on a file still this long is an error.
            if (file_.CurrentSize() >= file_.SizeAtOpen())
                error_ = "Cannot read " + name_;
            w.AtEnd = true;
        } else if (next_ >= file_.SizeAtOpen()) {
            w.AtEnd = true;
        }
        w.P = b;
        w.End = b + keep + got;
    }

    std::uint64_t Offset(const char* p) const override {
        return bufferOffset_ + static_cast<std::uint64_t>(p - buffer_.get());
    }
    std::uint64_t Size() const override { return file_.SizeAtOpen(); }

private:
    const TFileReader& file_;
    std::string name_;
    std::size_t chunk_; ///< bytes read at a time
    std::unique_ptr<char, decltype(&std::free)> buffer_{nullptr, &std::free};
    std::size_t capacity_ = 0;
    std::uint64_t next_ = 0;         ///< file offset of the next byte to read
    std::uint64_t bufferOffset_ = 0; ///< file offset of the buffer's first byte
};

/// Makes at least n bytes available from w.P, or all that remain.
void Need(TByteSource& source, TWindow& w, std::size_t n) {
    while (!w.AtEnd && static_cast<std::size_t>(w.End - w.P) < n)
        source.Fill(w);
}

/// Line ends from w.P to the end of the input, and whether the input ends without one.
std::uint64_t CountRestLines(TByteSource& source, TWindow& w) {
    std::uint64_t lines = 0;
    for (;;) {
        lines += static_cast<std::uint64_t>(std::count(w.P, w.End, '\n'));
        w.P = w.End;
        if (w.AtEnd)
            break;
        source.Fill(w);
    }
    return lines;
}

bool ParseColumns(TByteSource& source, TWindow w, const std::string& fileName, TColumnTable& table,
                  std::string& error, const TOutputReadOptions& options);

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

bool IsNumberBeyondDouble(std::string_view token) {
    if (!token.empty() && (token[0] == '+' || token[0] == '-'))
        token.remove_prefix(1);
    // Only digits and a point may lead: "inf" and "nan" are words, not numbers too large.
    if (token.empty() || !(std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '.'))
        return false;
    long double v = 0;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), v);
    if (r.ptr != token.data() + token.size())
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond even the extended range; a negative exponent is a number too small, which reads as 0.
        const auto e = token.find_first_of("eE");
        return e == std::string_view::npos || e + 1 >= token.size() || token[e + 1] != '-';
    }
    return r.ec == std::errc() && std::fabs(v) > static_cast<long double>(DBL_MAX);
}

bool ParseOutputFile(std::string_view bytes, const std::string& fileName, TColumnTable& table,
                     std::string& error, const TOutputReadOptions& options) {
    TMemorySource source(bytes);
    return ParseColumns(source, source.Start(), fileName, table, error, options);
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
    TFileSource source(file, fileName, options.ReadChunkBytes);
    if (!source.Allocate()) {
        table.Clear();
        error = "Not enough memory to read " + fileName;
        return false;
    }
    const bool ok = ParseColumns(source, source.Start(), fileName, table, error, options);
    if (!source.Error().empty()) {
        table.Clear();
        error = source.Error();
        return false;
    }
    return ok;
}

namespace {

bool ParseColumns(TByteSource& source, TWindow w, const std::string& fileName, TColumnTable& table,
                  std::string& error, const TOutputReadOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    std::vector<std::vector<double>> spare = std::move(table.Values);
    table.Clear();
    // The header and the sample of rows are taken from the first bytes.
    const std::size_t sampleBytes = std::min(SampleBytes, options.ReadChunkBytes);
    Need(source, w, 1);
    if (w.P == w.End) {
        error = w.AtEnd && source.Error().empty() ? fileName + " is empty" : source.Error();
        return false;
    }

    // The header: an optional names line and, after it, an optional units line. A header line longer
    // than the first bytes makes the window grow until it holds the line.
    const auto headerLine = [&](std::size_t pos, std::size_t& next) {
        for (;;) {
            const std::string_view bytes(w.P, static_cast<std::size_t>(w.End - w.P));
            if (bytes.find('\n', pos) != std::string_view::npos || w.AtEnd)
                return LineAt(bytes, pos, next);
            source.Fill(w);
        }
    };
    std::size_t next = 0;
    const std::string line1(headerLine(0, next));
    std::size_t dataStart = 0; // from w.P
    std::vector<std::string> names;
    std::vector<std::string> units;
    if (IsNamesLine(line1)) {
        table.HasNames = true;
        names = SplitHeaderTokens(line1);
        dataStart = next;
        Need(source, w, dataStart + 1);
        if (w.P + dataStart < w.End) {
            const std::string line2(headerLine(dataStart, next));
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
    const auto headerLineEnds = static_cast<std::uint64_t>(std::count(w.P, w.P + dataStart, '\n'));
    Need(source, w, dataStart + sampleBytes);
    w.P += dataStart;
    const std::uint64_t dataOffset = source.Offset(w.P);

    // Every line after the header is a row, and there is at least one. Rows are counted while they are
    // read; the columns are reserved for the rows that the first megabyte promises for the whole file
    // (a small file is counted exactly), and grow by an eighth when that was too few. The row count
    // comes from the file's own size, and MaxTableBytes bounds what is allocated.
    const std::uint64_t dataBytes = source.Size() - dataOffset;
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
    const std::size_t sample =
        std::min<std::size_t>({static_cast<std::size_t>(std::min<std::uint64_t>(dataBytes, sampleBytes)),
                               static_cast<std::size_t>(w.End - w.P)});
    std::uint64_t expected = std::max<std::uint64_t>(1, CountLines(std::string_view(w.P, sample), 0));
    if (sample < dataBytes)
        expected = expected * dataBytes / std::max<std::size_t>(1, sample) +
                   expected * dataBytes / std::max<std::size_t>(1, sample) / 20 + 64;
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

    std::uint64_t nextCheck = dataOffset + options.ProgressStepBytes; // an offset into the input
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
    const auto tooManyRows = [&]() {
        return tooLarge(lineEnds + CountRestLines(source, w) + (source.LastByte() != '\n'));
    };

    const char*& p = w.P;
    const char*& end = w.End;
    for (;;) {
        if (p == end) {
            if (w.AtEnd)
                break;
            source.Fill(w);
            continue;
        }
        double* const row = block.data() + filled;
        for (std::size_t c = 0; c < columns; ++c) {
            for (;;) {
                while (p < end && IsBlank(*p))
                    lineEnds += *p++ == '\n';
                if (p < end || w.AtEnd)
                    break;
                source.Fill(w);
            }
            if (p == end) {
                // Values at the end of the file read as 0.
                for (; c < columns; ++c)
                    row[c * BlockRows] = 0;
                break;
            }
            if (static_cast<std::size_t>(end - p) <= MaxValueTokenLength)
                Need(source, w, MaxValueTokenLength + 1);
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
                    const std::string place =
                        fileName + ": line " + std::to_string(1 + headerLineEnds + lineEnds);
                    if (IsNumberBeyondDouble(token))
                        return fail(place + " (row " + std::to_string(values[0].size() + filled + 1) +
                                    ") holds \"" + std::string(token) +
                                    "\", a number too large to plot (the largest is about 1.8e308)");
                    return fail(place + " holds \"" + std::string(token) + "\" where a number is expected");
                }
                p = e;
            }
            row[c * BlockRows] = v;
        }
        if (++filled == BlockRows && !flush())
            return tooManyRows();
        // The rest of the row's last line is skipped.
        for (;;) {
            const void* lf = p < end ? std::memchr(p, '\n', static_cast<std::size_t>(end - p)) : nullptr;
            if (lf) {
                p = static_cast<const char*>(lf) + 1;
                ++lineEnds;
                break;
            }
            p = end;
            if (w.AtEnd)
                break;
            source.Fill(w);
        }
        const std::uint64_t done = source.Offset(p);
        if (done >= nextCheck && options.Progress) {
            nextCheck = done + options.ProgressStepBytes;
            const std::chrono::duration<double> spent = Clock::now() - started;
            if (spent.count() >= options.ProgressDelaySeconds) {
                progressShown = true;
                if (!options.Progress(done, source.Size()))
                    return fail("Reading " + fileName + " was stopped");
            }
        }
    }
    if (!flush())
        return tooManyRows();
    const std::uint64_t total = source.Offset(end);
    if (progressShown)
        options.Progress(total, total);

    // A last line without a line end counts too.
    const std::uint64_t lines = lineEnds + (total > dataOffset && source.LastByte() != '\n' ? 1 : 0);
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

} // namespace

} // namespace bramoli
