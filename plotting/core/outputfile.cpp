#include "outputfile.h"

#include "filereader.h"
#include "lib1.h"
#include "outputparse.h"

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
#include <thread>

namespace bramoli {

namespace {

/// The part of a file whose lines foretell how many rows the whole file has.
constexpr std::size_t SampleBytes = std::size_t{1} << 20;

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
    /// The bytes are handed out batch bytes at a time, so progress is told as the parse goes on.
    TMemorySource(std::string_view bytes, std::size_t batch)
        : bytes_(bytes), batch_(std::max<std::size_t>(1, batch)) {
        if (!bytes.empty())
            last_ = bytes.back();
    }
    TWindow Start() const {
        const char* end = bytes_.data() + std::min(batch_, bytes_.size());
        return {bytes_.data(), end, end == bytes_.data() + bytes_.size()};
    }
    void Fill(TWindow& w) override {
        const char* const last = bytes_.data() + bytes_.size();
        w.End += std::min(batch_, static_cast<std::size_t>(last - w.End));
        w.AtEnd = w.End == last;
    }
    std::uint64_t Offset(const char* p) const override {
        return static_cast<std::uint64_t>(p - bytes_.data());
    }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t batch_;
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

/// The most bytes parsed at a time; with progress, several runs go to a progress step, so that each
/// step is told.
std::size_t RunBytes(const TOutputReadOptions& options) {
    std::size_t bytes = std::max<std::size_t>(1, options.ReadChunkBytes);
    if (options.Progress)
        bytes = std::min<std::size_t>(bytes, std::max<std::uint64_t>(1, options.ProgressStepBytes / 4));
    return bytes;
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
    TMemorySource source(bytes, RunBytes(options));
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

/// Each thread's share of a run of whole lines, parsed apart and joined in file order.
struct TPiece {
    TRowParser Parser;
    std::vector<std::vector<double>> Values; ///< kept from run to run for its memory
    const char* Begin = nullptr;
    const char* End = nullptr;
    bool Last = false;
};

/// How the columns of the table grow: to the rows the bytes read so far promise for the whole input.
struct TGrowth {
    std::uint64_t DataBytes = 0; ///< bytes of data in the input
    std::uint64_t DoneBytes = 0; ///< bytes of data parsed once the present run is done
    std::uint64_t MaxRows = 0;

    static std::size_t Grow(void* context, std::size_t need) {
        const auto& g = *static_cast<const TGrowth*>(context);
        if (need > g.MaxRows)
            return 0;
        std::uint64_t promise = need;
        if (g.DoneBytes > 0 && g.DoneBytes < g.DataBytes)
            promise = need + need * (g.DataBytes - g.DoneBytes) / g.DoneBytes;
        promise += promise / 50 + TRowParser::BlockRows;
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(g.MaxRows, std::max<std::uint64_t>(need, promise)));
    }
};

unsigned ThreadsFor(const TOutputReadOptions& options) {
    if (options.Threads > 0)
        return options.Threads;
    return std::max(1u, std::thread::hardware_concurrency());
}

bool ParseColumns(TByteSource& source, TWindow w, const std::string& fileName, TColumnTable& table,
                  std::string& error, const TOutputReadOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    std::vector<std::vector<double>> spare = std::move(table.Values);
    table.Clear();
    const std::size_t batch = RunBytes(options);
    const std::size_t sampleBytes = std::min(SampleBytes, batch);
    Need(source, w, 1);
    if (w.P == w.End) {
        error = w.AtEnd && source.Error().empty() ? fileName + " is empty" : source.Error();
        return false;
    }

    // The header; a header line longer than the first bytes makes the window grow until it holds it.
    TOutputHeader header;
    for (;;) {
        const THeaderResult r = ParseOutputHeader(
            std::string_view(w.P, static_cast<std::size_t>(w.End - w.P)), w.AtEnd, fileName, header, error);
        if (r == THeaderResult::Failed)
            return false;
        if (r == THeaderResult::Done)
            break;
        source.Fill(w);
    }
    const std::size_t columns = header.Names.size();
    Need(source, w, header.DataStart + sampleBytes);
    w.P += header.DataStart;
    const std::uint64_t dataOffset = source.Offset(w.P);

    // The columns are reserved for the rows that the first megabyte promises for the whole input (a
    // small input is counted exactly) and grow by what the bytes read so far promise. MaxTableBytes
    // bounds what is allocated.
    const std::uint64_t dataBytes = source.Size() - dataOffset;
    TGrowth growth;
    growth.DataBytes = dataBytes;
    growth.MaxRows = std::min<std::uint64_t>(INT32_MAX, options.MaxTableBytes / (columns * sizeof(double)));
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
                   expected * dataBytes / std::max<std::size_t>(1, sample) / 50 + 64;
    else if (expected > growth.MaxRows)
        return tooLarge(expected);
    const auto reserved = static_cast<std::size_t>(std::min(expected, growth.MaxRows));

    // The columns of the table's previous file are reused where they are large enough, and not much
    // too large. New columns are reserved, not resized, since zeroing them first would cost as much again.
    std::vector<std::vector<double>> values = std::move(spare);
    values.resize(columns);
    for (auto& column : values) {
        column.clear();
        if (column.capacity() > reserved + reserved / 20)
            std::vector<double>().swap(column);
        if (column.capacity() < reserved) {
            std::vector<double>().swap(column);
            column.reserve(reserved);
            TRowParser::PrepareColumn(column);
        }
    }

    const auto fail = [&](std::string message) {
        table.Clear();
        error = std::move(message);
        return false;
    };

    // The input is taken a run of whole lines at a time; a line cut at the end of the bytes read so
    // far waits for the next ones. A run is split among the threads at line starts: each piece is
    // parsed as if a row started there, which is so unless the piece before ends inside a row (a row
    // over several lines, blank lines): that piece is then parsed again, on from the true state.
    TRowParser main;
    main.Start(columns, &values, &TGrowth::Grow, &growth);
    const unsigned threads = ThreadsFor(options);
    std::vector<TPiece> pieces(threads);
    for (TPiece& piece : pieces)
        piece.Values.resize(columns);
    const std::size_t minPiece = std::max<std::size_t>(1, options.MinBytesPerThread);

    std::uint64_t nextCheck = dataOffset + options.ProgressStepBytes;
    bool progressShown = false;
    for (;;) {
        if (!w.AtEnd && static_cast<std::size_t>(w.End - w.P) < batch)
            source.Fill(w);
        const char* limit = static_cast<std::size_t>(w.End - w.P) > batch ? w.P + batch : w.End;
        bool last = w.AtEnd && limit == w.End;
        const char* runEnd = limit;
        if (!last) {
            const void* lf =
                limit > w.P ? ::memrchr(w.P, '\n', static_cast<std::size_t>(limit - w.P)) : nullptr;
            if (!lf && limit < w.End)
                lf = std::memchr(limit, '\n', static_cast<std::size_t>(w.End - limit));
            if (lf) {
                runEnd = static_cast<const char*>(lf) + 1;
            } else if (w.AtEnd) {
                runEnd = w.End;
                last = true;
            } else {
                source.Fill(w); // a line longer than the bytes there: the window grows
                continue;
            }
        }
        const char* const runStart = w.P;
        const std::uint64_t lineEndsBefore = main.LineEnds();
        growth.DoneBytes = source.Offset(runEnd) - dataOffset;

        // The pieces of the run.
        const auto n = static_cast<std::size_t>(runEnd - runStart);
        const std::size_t used = std::clamp<std::size_t>(n / minPiece, 1, pieces.size());
        const char* begin = runStart;
        for (std::size_t i = 0; i < used; ++i) {
            const char* end = runEnd;
            if (i + 1 < used) {
                const char* nominal = std::max(begin, runStart + n / used * (i + 1));
                const void* lf = std::memchr(nominal, '\n', static_cast<std::size_t>(runEnd - nominal));
                end = lf ? static_cast<const char*>(lf) + 1 : runEnd;
            }
            pieces[i].Begin = begin;
            pieces[i].End = end;
            pieces[i].Last = last && end == runEnd;
            begin = end;
        }
        std::vector<std::thread> workers;
        for (std::size_t i = 1; i < used; ++i) {
            TPiece& piece = pieces[i];
            for (auto& column : piece.Values)
                column.clear();
            piece.Parser.Start(columns, &piece.Values);
            if (piece.Begin < piece.End)
                workers.emplace_back([&piece] { piece.Parser.Parse(piece.Begin, piece.End, piece.Last); });
        }
        bool ok = main.Parse(pieces[0].Begin, pieces[0].End, pieces[0].Last);
        for (std::thread& t : workers)
            t.join();
        // The pieces joined in file order; the first fault in the file is the one reported.
        for (std::size_t i = 1; ok && i < used; ++i) {
            TPiece& piece = pieces[i];
            if (main.InRow() || piece.Begin == piece.End) {
                ok = main.Parse(piece.Begin, piece.End, piece.Last);
                continue;
            }
            if (piece.Parser.Failed())
                return fail(piece.Parser.BadTokenMessage(fileName, 1 + header.LineEnds + main.LineEnds(),
                                                         main.Rows()));
            for (std::size_t c = 0; c < columns && ok; ++c) {
                std::vector<double>& column = values[c];
                const std::vector<double>& add = piece.Values[c];
                const std::size_t need = column.size() + add.size();
                if (need > column.capacity()) {
                    const std::size_t capacity = TGrowth::Grow(&growth, need);
                    if (capacity < need) {
                        ok = false;
                        break;
                    }
                    column.reserve(capacity);
                    TRowParser::PrepareColumn(column);
                }
                column.insert(column.end(), add.begin(), add.end());
            }
            if (!ok)
                break;
            main.AddCounts(piece.Parser.LineEnds(), piece.Parser.Rows());
            main.AdoptPending(piece.Parser);
        }
        if (!ok) {
            if (main.Failed())
                return fail(main.BadTokenMessage(fileName, 1 + header.LineEnds, 0));
            // Too many rows: the message names the rows of the whole input.
            w.P = runStart;
            return tooLarge(lineEndsBefore + CountRestLines(source, w) + (source.LastByte() != '\n'));
        }
        w.P = runEnd;

        const std::uint64_t done = source.Offset(w.P);
        if (done >= nextCheck && options.Progress) {
            nextCheck = done + options.ProgressStepBytes;
            const std::chrono::duration<double> spent = Clock::now() - started;
            if (spent.count() >= options.ProgressDelaySeconds) {
                progressShown = true;
                if (!options.Progress(done, source.Size()))
                    return fail("Reading " + fileName + " was stopped");
            }
        }
        if (last)
            break;
    }
    const std::uint64_t total = source.Offset(w.End);
    if (progressShown)
        options.Progress(total, total);

    // A last line without a line end counts too.
    const std::uint64_t lines = main.LineEnds() + (total > dataOffset && source.LastByte() != '\n' ? 1 : 0);
    const auto rows = static_cast<std::size_t>(std::max<std::uint64_t>(1, lines));
    if (rows > growth.MaxRows)
        return tooLarge(rows);
    FinishColumnTable(std::move(header), std::move(values), rows, table);
    return true;
}

} // namespace

} // namespace bramoli
