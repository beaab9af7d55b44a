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
