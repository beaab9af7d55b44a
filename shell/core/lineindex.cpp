#include "lineindex.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace bramoli {

namespace {

constexpr std::size_t ChunkBytes = 1024 * 1024;
constexpr std::size_t ReadBytes = 64 * 1024;
constexpr std::size_t TailBytes = 64;

/// The index of the first LF at or after from in data[0, n), or n.
std::size_t NextLf(const char* data, std::size_t from, std::size_t n) {
    const void* p = std::memchr(data + from, '\n', n - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - data) : n;
}

/// The blocks ForEachCandidateLine reads at a time (whole runs of Stride lines).
constexpr std::size_t ScanBytes = 4 * 1024 * 1024;

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Finds a needle in blocks of bytes (Horspool's method), with or without ASCII letter case.
class TNeedleSearch {
public:
    TNeedleSearch(const std::string& needle, bool ignoreCase) : ignoreCase_(ignoreCase) {
        for (char c : needle)
            needle_ += ignoreCase ? FoldAscii(c) : c;
        const std::size_t m = needle_.size();
        std::fill(std::begin(skip_), std::end(skip_), m);
        for (std::size_t i = 0; i + 1 < m; ++i) {
            const auto c = static_cast<unsigned char>(needle_[i]);
            skip_[c] = m - 1 - i;
            if (ignoreCase && c >= 'a' && c <= 'z')
                skip_[c - 'a' + 'A'] = m - 1 - i;
        }
    }

    /// The first place at or after from where the needle starts in data[0, n), or n.
    std::size_t In(const char* data, std::size_t from, std::size_t n) const {
        const std::size_t m = needle_.size();
        if (m == 0 || n < m)
            return n;
        if (!ignoreCase_) {
            if (from > n - m)
                return n;
            const void* p = memmem(data + from, n - from, needle_.data(), m);
            return p ? static_cast<std::size_t>(static_cast<const char*>(p) - data) : n;
        }
        const char last = needle_[m - 1];
        for (std::size_t i = from; i + m <= n;) {
            const char c = data[i + m - 1];
            if (FoldAscii(c) == last) {
                std::size_t k = 0;
                while (k + 1 < m && FoldAscii(data[i + k]) == needle_[k])
                    ++k;
                if (k + 1 == m)
                    return i;
            }
            i += skip_[static_cast<unsigned char>(c)];
        }
        return n;
    }

private:
    std::string needle_;
    bool ignoreCase_;
    std::size_t skip_[256];
};

/// The first byte of 0x80 or above at or after from in data[0, n), or n.
std::size_t NextNonAscii(const char* data, std::size_t from, std::size_t n) {
    std::size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, data + i, 8);
        if (chunk & 0x8080808080808080ULL)
            break;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return i;
    return n;
}

/// A line's bytes as the index hands them out: a CR before its LF dropped, the bytes cut after max.
std::string_view VisitedBytes(std::string_view whole, bool endedByLf, std::size_t max) {
    if (whole.size() > max)
        return whole.substr(0, max);
    if (endedByLf && !whole.empty() && whole.back() == '\r')
        whole.remove_suffix(1);
    return whole;
}

} // namespace

TLineIndex::~TLineIndex() {
    Close();
}

bool TLineIndex::Open(const std::string& fileName, std::string& error) {
    Close();
    if (!reader_.Open(fileName, error))
        return false;
    fileName_ = fileName;
    offset_ = lineStart_ = lines_ = longest_ = 0;
    lastWasCr_ = false;
    pending_.clear();
    tail_.clear();
    {
        std::lock_guard lock(mutex_);
        starts_.assign(1, 0);
    }
    lineCount_ = bytesIndexed_ = longestLine_ = 0;
    finished_ = false;
    stop_ = false;

    // The first screens are there when Open returns; the rest follows.
    std::string first(FirstPartBytes, '\0');
    const std::size_t n = reader_.ReadAt(0, first.data(), first.size());
    IndexBytes(first.data(), n);
    if (n < first.size()) {
        Finish();
        return true;
    }
    Publish();
    worker_ = std::thread([this] { Run(); });
    return true;
}

void TLineIndex::Close() {
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
    reader_.Close();
    {
        std::lock_guard lock(mutex_);
        starts_.clear();
    }
    lineCount_ = 0;
    finished_ = true;
    finishedChanged_.notify_all();
}

TLineIndex::TGrowth TLineIndex::Grow() {
    if (!reader_.IsOpen() || !finished_.load())
        return TGrowth::Same;
    const std::uint64_t size = reader_.CurrentSize();
    if (!reader_.IsStillAt(fileName_) || size < offset_ || !reader_.StillHolds(offset_, tail_))
        return TGrowth::Changed;
    if (size == offset_)
        return TGrowth::Same;
    if (worker_.joinable())
        worker_.join();
    {
        std::lock_guard lock(mutex_);
        finished_ = false;
    }
    stop_ = false;
    worker_ = std::thread([this] { Run(); });
    return TGrowth::Grew;
}

void TLineIndex::WaitUntilFinished() const {
    std::unique_lock lock(mutex_);
    finishedChanged_.wait(lock, [this] { return finished_.load(); });
}

void TLineIndex::Run() {
    std::unique_ptr<char[]> chunk(new char[ChunkBytes]);
    while (!stop_) {
        const std::size_t n = reader_.ReadAt(offset_, chunk.get(), ChunkBytes);
        IndexBytes(chunk.get(), n);
        if (n < ChunkBytes) {
            Finish();
            return;
        }
        Publish();
    }
}

void TLineIndex::EndLine(std::uint64_t end, std::uint64_t next) {
    longest_ = std::max(longest_, end - lineStart_);
    ++lines_;
    lineStart_ = next;
    if (lines_ % Stride == 0)
        pending_.push_back(next);
}

void TLineIndex::IndexBytes(const char* data, std::size_t n) {
    const std::uint64_t base = offset_;
    for (std::size_t i = 0; i < n;) {
        const std::size_t j = NextLf(data, i, n);
        if (j == n)
            break;
        // A CR right before the LF (perhaps the last byte of the previous buffer) is part of the line end.
        const bool cr = j > 0 ? data[j - 1] == '\r' : lastWasCr_;
        EndLine(base + j - (cr ? 1 : 0), base + j + 1);
        i = j + 1;
    }
    if (n > 0)
        lastWasCr_ = data[n - 1] == '\r';
    offset_ = base + n;
    tail_.append(data + n - std::min(n, TailBytes), std::min(n, TailBytes));
    if (tail_.size() > TailBytes)
        tail_.erase(0, tail_.size() - TailBytes);
}

void TLineIndex::Finish() {
    Publish();
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    finishedChanged_.notify_all();
}

void TLineIndex::Publish() {
    std::lock_guard lock(mutex_);
    starts_.insert(starts_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // A last line without an end (yet) counts; a CR at its end is a byte of the line.
    const bool open = lineStart_ < offset_;
    longestLine_ = std::max(longest_, open ? offset_ - lineStart_ : 0);
    bytesIndexed_ = offset_;
    lineCount_ = lines_ + (open ? 1 : 0);
}

void TLineIndex::ForEachLine(std::uint64_t first, const LineVisitor& visit, std::size_t maxLineBytes) const {
    const std::uint64_t known = LineCount();
    if (first >= known)
        return;
    std::uint64_t pos = 0;
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t k = first / Stride;
        if (k >= starts_.size())
            return;
        pos = starts_[k];
    }
    std::uint64_t line = first - first % Stride;
    std::string current;
    std::uint64_t lineBytes = 0; // bytes of the current line so far, also those past maxLineBytes
    bool lastWasCr = false;      // the last byte of the current line so far is a CR
    std::unique_ptr<char[]> buffer(new char[ReadBytes]);
    // Ends the current line; false when the walk is over.
    const auto endLine = [&]() {
        // A CR right before the LF belongs to the line end, not to the line.
        if (lastWasCr && lineBytes <= maxLineBytes && !current.empty())
            current.pop_back();
        if (line >= first && !visit(line, current))
            return false;
        ++line;
        current.clear();
        lineBytes = 0;
        lastWasCr = false;
        return line < known;
    };
    const auto take = [&](const char* bytes, std::size_t n) {
        if (n == 0)
            return;
        lineBytes += n;
        lastWasCr = bytes[n - 1] == '\r';
        if (line >= first && current.size() < maxLineBytes)
            current.append(bytes, std::min(n, maxLineBytes - current.size()));
    };
    for (;;) {
        const std::size_t n = reader_.ReadAt(pos, buffer.get(), ReadBytes);
        if (n == 0) {
            // The end of the file: a last line without an end, or the end of a file that shrank.
            if (lineBytes > 0 && line < known && line >= first)
                visit(line, current);
            return;
        }
        const char* data = buffer.get();
        for (std::size_t i = 0; i < n;) {
            const std::size_t j = NextLf(data, i, n);
            take(data + i, j - i);
            if (j == n)
                break;
            i = j + 1;
            if (!endLine())
                return;
        }
        pos += n;
    }
}

} // namespace bramoli

namespace bramoli {

void TLineIndex::ForEachCandidateLine(std::uint64_t first, const TLineFilter& filter,
                                      const LineVisitor& visit, std::size_t maxLineBytes) const {
    const std::uint64_t known = LineCount();
    if (first >= known || (filter.Needle.empty() && !filter.NonAsciiLines))
        return;
    std::vector<std::uint64_t> starts;
    {
        std::lock_guard lock(mutex_);
        starts = starts_;
    }
    const std::uint64_t end = BytesIndexed();
    const TNeedleSearch needle(filter.Needle, filter.IgnoreAsciiCase);
    std::unique_ptr<char[]> buffer(new char[ScanBytes]);
    std::size_t k = static_cast<std::size_t>(first / Stride);
    while (k < starts.size()) {
        // A block of whole runs of Stride lines, so every line starts and ends in it and the number of
        // its first line is known.
        const std::uint64_t from = starts[k];
        std::size_t beyond = k + 1; // the first run that starts past the block
        while (beyond < starts.size() && starts[beyond] - from <= ScanBytes)
            ++beyond;
        std::uint64_t to = 0;
        std::size_t after = k; // the first run after the block
        if (beyond == starts.size() && end > from && end - from <= ScanBytes) {
            to = end;
            after = starts.size();
        } else if (beyond - 1 > k) {
            after = beyond - 1;
            to = starts[after];
        }
        if (to <= from) {
            // A run of lines larger than a block: line by line.
            const std::uint64_t runEnd = (static_cast<std::uint64_t>(k) + 1) * Stride;
            bool stopped = false;
            ForEachLine(
                std::max<std::uint64_t>(first, static_cast<std::uint64_t>(k) * Stride),
                [&](std::uint64_t line, std::string_view bytes) {
                    if (line >= runEnd)
                        return false;
                    const bool qualifies =
                        needle.In(bytes.data(), 0, bytes.size()) < bytes.size() ||
                        (filter.NonAsciiLines && NextNonAscii(bytes.data(), 0, bytes.size()) < bytes.size());
                    if (qualifies && !visit(line, bytes)) {
                        stopped = true;
                        return false;
                    }
                    return true;
                },
                maxLineBytes);
            if (stopped)
                return;
            ++k;
            continue;
        }
        const std::size_t want = static_cast<std::size_t>(to - from);
        const std::size_t n = reader_.ReadAt(from, buffer.get(), want);
        const char* data = buffer.get();
        const bool atEnd = to == end || n < want;
        // The line the scan is in: where it starts and its number.
        std::size_t lineStart = 0;
        std::uint64_t line = static_cast<std::uint64_t>(k) * Stride;
        std::size_t nextNeedle = filter.Needle.empty() ? n : needle.In(data, 0, n);
        std::size_t nextHigh = filter.NonAsciiLines ? NextNonAscii(data, 0, n) : n;
        for (;;) {
            const std::size_t hit = std::min(nextNeedle, nextHigh);
            if (hit >= n)
                break;
            // Count the lines up to the hit, from the last run start before it when that is nearer.
            const std::size_t run = static_cast<std::size_t>(
                std::upper_bound(starts.begin() + static_cast<std::ptrdiff_t>(k),
                                 starts.begin() + static_cast<std::ptrdiff_t>(after), from + hit) -
                starts.begin() - 1);
            if (starts[run] - from > lineStart) {
                lineStart = static_cast<std::size_t>(starts[run] - from);
                line = static_cast<std::uint64_t>(run) * Stride;
            }
            for (std::size_t lf = NextLf(data, lineStart, hit); lf < hit; lf = NextLf(data, lineStart, hit)) {
                lineStart = lf + 1;
                ++line;
            }
            if (line >= known)
                return;
            const std::size_t lineEnd = NextLf(data, hit, n);
            const bool ended = lineEnd < n || !atEnd;
            if (line >= first &&
                !visit(line, VisitedBytes(std::string_view(data + lineStart, lineEnd - lineStart), ended,
                                          maxLineBytes)))
                return;
            lineStart = std::min(lineEnd + 1, n);
            ++line;
            if (nextNeedle < lineStart)
                nextNeedle = filter.Needle.empty() ? n : needle.In(data, lineStart, n);
            if (nextHigh < lineStart)
                nextHigh = filter.NonAsciiLines ? NextNonAscii(data, lineStart, n) : n;
        }
        if (n < want)
            return;
        k = after;
    }
}

} // namespace bramoli
