#include "lineindex.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace bramoli {

namespace {

constexpr std::size_t ChunkBytes = 1024 * 1024;
constexpr std::size_t ReadBytes = 64 * 1024;

/// Finds line ends in one buffer. The position of the next CR is remembered, so a buffer without CRs
/// is searched for them once and not once per line.
class TLineEndFinder {
public:
    TLineEndFinder(const char* data, std::size_t n) : data_(data), n_(n) {}

    /// The index of the first LF or CR at or after from, or n.
    std::size_t Next(std::size_t from) {
        if (!crKnown_ || cr_ < from) {
            crKnown_ = true;
            const void* p = std::memchr(data_ + from, '\r', n_ - from);
            cr_ = p ? static_cast<std::size_t>(static_cast<const char*>(p) - data_) : n_;
        }
        const void* lf = std::memchr(data_ + from, '\n', std::min(cr_, n_) - from);
        return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data_) : cr_;
    }

private:
    const char* data_;
    std::size_t n_;
    std::size_t cr_ = 0;
    bool crKnown_ = false;
};

} // namespace

TLineIndex::~TLineIndex() {
    Close();
}

bool TLineIndex::Open(const std::string& fileName, std::string& error) {
    Close();
    if (!reader_.Open(fileName, error))
        return false;
    offset_ = lineStart_ = lines_ = longest_ = 0;
    afterCr_ = false;
    pending_.clear();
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
    std::size_t i = 0;
    if (afterCr_ && n > 0) {
        // The CR that ended the last buffer; an LF right after it belongs to the same line end.
        afterCr_ = false;
        i = data[0] == '\n' ? 1 : 0;
        EndLine(base - 1, base + i);
    }
    TLineEndFinder finder(data, n);
    while (i < n) {
        const std::size_t j = finder.Next(i);
        if (j == n)
            break;
        if (data[j] == '\n') {
            EndLine(base + j, base + j + 1);
            i = j + 1;
        } else if (j + 1 == n) {
            afterCr_ = true;
            i = n;
        } else {
            i = data[j + 1] == '\n' ? j + 2 : j + 1;
            EndLine(base + j, base + i);
        }
    }
    offset_ = base + n;
}

void TLineIndex::Finish() {
    if (afterCr_)
        EndLine(offset_ - 1, offset_);
    else if (lineStart_ < offset_)
        EndLine(offset_, offset_);
    afterCr_ = false;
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
    longestLine_ = longest_;
    bytesIndexed_ = offset_;
    lineCount_ = lines_;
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
    bool lineHasBytes = false;
    bool afterCr = false;
    std::unique_ptr<char[]> buffer(new char[ReadBytes]);
    // Ends the current line; false when the walk is over.
    const auto endLine = [&]() {
        if (line >= first && !visit(line, current))
            return false;
        ++line;
        current.clear();
        lineHasBytes = false;
        return line < known;
    };
    const auto take = [&](const char* bytes, std::size_t n) {
        lineHasBytes = lineHasBytes || n > 0;
        if (line >= first && current.size() < maxLineBytes)
            current.append(bytes, std::min(n, maxLineBytes - current.size()));
    };
    for (;;) {
        const std::size_t n = reader_.ReadAt(pos, buffer.get(), ReadBytes);
        if (n == 0) {
            // The end of the file: a last line without an end, or the end of a file that shrank.
            if (lineHasBytes && line < known && line >= first)
                visit(line, current);
            return;
        }
        const char* data = buffer.get();
        std::size_t i = 0;
        if (afterCr) {
            afterCr = false;
            if (data[0] == '\n')
                i = 1;
        }
        TLineEndFinder finder(data, n);
        while (i < n) {
            const std::size_t j = finder.Next(i);
            take(data + i, j - i);
            if (j == n)
                break;
            std::size_t next = j + 1;
            if (data[j] == '\r') {
                if (j + 1 == n)
                    afterCr = true; // an LF at the start of the next buffer belongs to this line end
                else if (data[j + 1] == '\n')
                    next = j + 2;
            }
            i = next;
            if (!endLine())
                return;
        }
        pos += n;
    }
}

} // namespace bramoli
