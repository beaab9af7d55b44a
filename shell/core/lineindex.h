// The lines of a text file of any size, without reading it into memory. Opening indexes the first part
// of the file at once and the rest in a background thread; the lines known so far can be read while
// the index grows. Lines are those of SplitLines: a line ends at LF, a CR right before the LF belongs
// to the line end, any other CR is a byte of its line, and a last line without an end counts.
//
// The index follows a file that grows: Grow indexes what was appended, and tells when the file was
// replaced or shortened instead. A last line without an end counts as a line; it gets longer as the
// file grows.
//
// Memory stays small: the index keeps the start of every Stride-th line only, and a line is found by
// reading forward from the nearest kept start. Reads go through TFileReader, so a file that shrinks
// while it is indexed or shown yields fewer or shorter lines instead of a crash.
#pragma once

#include "filereader.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bramoli {

/// Called for each line with its number (from 0) and its bytes without the line end; returns false to stop.
using LineVisitor = std::function<bool(std::uint64_t line, std::string_view bytes)>;

/// What a search needs in a line's raw bytes for the line to be worth decoding and checking.
struct TLineFilter {
    /// Bytes the line holds (empty: no line qualifies by them).
    std::string Needle;
    /// The needle compared without regard to the letter case of ASCII letters.
    bool IgnoreAsciiCase = false;
    /// A line with a byte of 0x80 or above qualifies too.
    bool NonAsciiLines = false;
};

class TLineIndex {
public:
    /// Every Stride-th line start is kept.
    static constexpr std::uint64_t Stride = 64;
    /// How much of the file Open indexes before it returns: enough for the first screens.
    static constexpr std::size_t FirstPartBytes = 256 * 1024;

    TLineIndex() = default;
    ~TLineIndex();
    TLineIndex(const TLineIndex&) = delete;
    TLineIndex& operator=(const TLineIndex&) = delete;

    /// Opens a regular file, indexes its first part and starts indexing the rest in the background.
    /// False with a reason (see TFileReader::Open) when the file cannot be opened.
    bool Open(const std::string& fileName, std::string& error);
    /// Stops the indexing and closes the file.
    void Close();

    enum class TGrowth {
        Same,   ///< nothing new, or the index is still busy with what came before
        Grew,   ///< bytes were appended: they are being indexed
        Changed ///< the file was replaced, shortened or rewritten: open it again to see it
    };
    /// Looks whether the file grew since it was indexed, and indexes what was appended in the background.
    TGrowth Grow();

    /// Whether the whole file has been indexed.
    bool Finished() const { return finished_.load(); }
    /// Blocks until the whole file has been indexed.
    void WaitUntilFinished() const;

    /// The number of lines known so far; all lines of the file once Finished.
    std::uint64_t LineCount() const { return lineCount_.load(); }
    /// The bytes indexed so far, against FileSize for progress.
    std::uint64_t BytesIndexed() const { return bytesIndexed_.load(); }
    /// The size of the file when it was opened.
    std::uint64_t FileSize() const { return reader_.SizeAtOpen(); }
    /// The length in bytes of the longest line known so far.
    std::uint64_t LongestLine() const { return longestLine_.load(); }

    /// Calls visit for the known lines from first on, in order, until it returns false. A line's bytes
    /// are cut after maxLineBytes. Stops early, without an error, where the file has become shorter.
    void ForEachLine(std::uint64_t first, const LineVisitor& visit, std::size_t maxLineBytes) const;
    /// As ForEachLine, but visits only the lines whose whole raw bytes qualify by the filter: the file is
    /// scanned in large blocks for the needle (and for non-ASCII bytes), and only the lines found are
    /// cut out. Every line whose visited bytes hold the needle is visited; a few more may be.
    void ForEachCandidateLine(std::uint64_t first, const TLineFilter& filter, const LineVisitor& visit,
                              std::size_t maxLineBytes) const;

private:
    /// Indexes bytes that start at offset_ (the bytes following those indexed before).
    void IndexBytes(const char* data, std::size_t n);
    /// Counts the line that ends at end; the next line starts at next.
    void EndLine(std::uint64_t end, std::uint64_t next);
    /// Publishes the counts and marks the index finished.
    void Finish();
    /// Makes the lines counted so far visible to readers, with a last line that has no end yet.
    void Publish();
    void Run();

    TFileReader reader_;
    std::string fileName_;
    std::thread worker_;
    std::atomic<bool> stop_{false};

    // Indexing state, owned by whoever indexes (Open, then the worker).
    std::uint64_t offset_ = 0;    ///< the next byte to index
    std::uint64_t lineStart_ = 0; ///< start of the line being indexed
    std::uint64_t lines_ = 0;     ///< lines ended so far
    std::uint64_t longest_ = 0;
    bool lastWasCr_ = false;             ///< the last byte indexed was a CR (an LF next ends its line)
    std::vector<std::uint64_t> pending_; ///< kept line starts not yet published
    std::string tail_;                   ///< the last bytes indexed, to see a file rewritten in place

    // Published state.
    mutable std::mutex mutex_;
    mutable std::condition_variable finishedChanged_;
    std::vector<std::uint64_t> starts_; ///< starts_[k] is where line k * Stride begins
    std::atomic<std::uint64_t> lineCount_{0};
    std::atomic<std::uint64_t> bytesIndexed_{0};
    std::atomic<std::uint64_t> longestLine_{0};
    std::atomic<bool> finished_{false};
};

} // namespace bramoli
