/*
 * Follows an output file the engine is still writing: each Poll reads the bytes added since the
 * last one and parses them into the table. Bytes pass from Poll through Append into pending_,
 * where ParsePending first waits for a complete header and then parses whole lines only. offset_
 * and tail_ record what was taken, so a file that was replaced, shrank or changed before offset_
 * is read again from the start. Finish parses what is left as the end of the input and sets the
 * final row count.
 */
#include "outputfollower.h"

#include <algorithm>
#include <cstring>

namespace bramoli {

namespace {

/// Bytes kept from before the end of what was taken, compared at every poll.
constexpr std::size_t TailBytes = 64;

} // namespace

TOutputFollower::TOutputFollower(std::string fileName, TOutputReadOptions options)
    : fileName_(std::move(fileName)), options_(std::move(options)) {}

// Returns every field to its state before the first poll, so the next Poll opens the file anew and
// parses it from byte 0.
void TOutputFollower::Reset() {
    reader_.Close();
    offset_ = 0;
    tail_.clear();
    headerDone_ = false;
    header_ = TOutputHeader{};
    pending_.clear();
    dataBytes_ = 0;
    lastByte_ = '\n';
    failed_ = false;
    error_.clear();
    table_.Clear();
}

void TOutputFollower::Fail(std::string message) {
    failed_ = true;
    error_ = std::move(message);
}

TOutputFollower::TChange TOutputFollower::Poll() {
    bool restarted = false;
    // The file counts as rewritten when the path names another file, when it is shorter than what
    // was taken, or when the bytes before offset_ differ from tail_; bytes that were only appended
    // pass all three checks.
    if (reader_.IsOpen() && (!reader_.IsStillAt(fileName_) || reader_.CurrentSize() < offset_ ||
                             !reader_.StillHolds(offset_, tail_))) {
        Reset();
        restarted = true;
    }
    if (!reader_.IsOpen()) {
        std::string why;
        // A file that cannot be opened yet is tried again on the next poll.
        if (!reader_.Open(fileName_, why))
            return restarted ? TChange::Restarted : TChange::None;
    }
    if (failed_)
        return restarted ? TChange::Restarted : TChange::None;
    const std::uint64_t size = reader_.CurrentSize();
    const std::int32_t rowsBefore = table_.RowCount;
    const bool headerBefore = headerDone_;
    const std::size_t chunk = std::max<std::size_t>(1, options_.ReadChunkBytes);
    while (offset_ < size && !failed_) {
        buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - offset_)));
        const std::size_t got = reader_.ReadAt(offset_, buffer_.data(), buffer_.size());
        // Zero bytes means the file ended before the size seen; the rest waits for a later poll.
        if (got == 0)
            break;
        Append(std::string_view(buffer_.data(), got));
    }
    if (failed_)
        return TChange::Failed;
    if (restarted)
        return TChange::Restarted;
    return table_.RowCount != rowsBefore || headerDone_ != headerBefore ? TChange::Grew : TChange::None;
}

bool TOutputFollower::Append(std::string_view bytes) {
    if (failed_)
        return false;
    offset_ += bytes.size();
    // Only the last 64 bytes taken are kept: after chunks of 40 and 40 bytes, tail_ holds 80 bytes
    // and is cut to its last 64.
    tail_.append(bytes.substr(bytes.size() - std::min(bytes.size(), TailBytes)));
    if (tail_.size() > TailBytes)
        tail_.erase(0, tail_.size() - TailBytes);
    pending_.append(bytes);
    return ParsePending(false);
}

bool TOutputFollower::Finish() {
    if (failed_)
        return false;
    return ParsePending(true);
}

bool TOutputFollower::ParsePending(bool atEnd) {
    if (!headerDone_) {
        const THeaderResult r = ParseOutputHeader(pending_, atEnd, fileName_, header_, error_);
        if (r == THeaderResult::NeedMore)
            return true;
        if (r == THeaderResult::Failed) {
            Fail(error_);
            return false;
        }
        headerDone_ = true;
        table_.HasNames = header_.HasNames;
        table_.HasUnits = header_.HasUnits;
        table_.Names = header_.Names;
        table_.Units = header_.Units;
        table_.ColumnCount = static_cast<std::int32_t>(header_.Names.size());
        table_.Values.assign(header_.Names.size(), {});
        table_.Minimum.assign(header_.Names.size(), 9e30);
        table_.Maximum.assign(header_.Names.size(), -9e30);
        parser_.Start(header_.Names.size(), &table_.Values);
        // Drops the header's bytes, so pending_ starts at the first data byte.
        pending_.erase(0, header_.DataStart);
    }
    // Whole lines only, unless nothing more follows.
    std::size_t take = pending_.size();
    if (!atEnd) {
        const std::size_t lf = pending_.rfind('\n');
        // A line cut at the end of the bytes read waits in pending_ for its line end; with no line
        // end at all, nothing is parsed.
        take = lf == std::string::npos ? 0 : lf + 1;
    }
    const auto before = static_cast<std::size_t>(table_.RowCount);
    if (take > 0 || atEnd) {
        dataBytes_ += take;
        if (take > 0)
            lastByte_ = pending_[take - 1];
        if (!parser_.Parse(pending_.data(), pending_.data() + take, atEnd)) {
            Fail(parser_.BadTokenMessage(fileName_, 1 + header_.LineEnds, 0));
            table_.Clear();
            return false;
        }
        pending_.erase(0, take);
    }
    const std::size_t columns = header_.Names.size();
    if (atEnd) {
        // A last line without a line end counts as a row, and the table always has at least one
        // row.
        const std::uint64_t lines = parser_.LineEnds() + (dataBytes_ > 0 && lastByte_ != '\n' ? 1 : 0);
        const auto rows = static_cast<std::size_t>(std::max<std::uint64_t>(1, lines));
        if (rows * columns * sizeof(double) > options_.MaxTableBytes) {
            Fail(fileName_ + ": too many rows for a plot");
            table_.Clear();
            return false;
        }
        std::vector<std::vector<double>> values = std::move(table_.Values);
        FinishColumnTable(TOutputHeader(header_), std::move(values), rows, table_);
        return true;
    }
    // While reading goes on, the row count is the length of the first column, which holds the rows
    // the parser has completed.
    table_.RowCount = table_.Values.empty() ? 0 : static_cast<std::int32_t>(table_.Values[0].size());
    if (static_cast<std::uint64_t>(table_.RowCount) * columns * sizeof(double) > options_.MaxTableBytes) {
        Fail(fileName_ + ": " + std::to_string(table_.RowCount) + " rows of " + std::to_string(columns) +
             " columns, more than a plot may hold");
        table_.Clear();
        return false;
    }
    // Only the rows added in this call are scanned to widen the column limits.
    WidenLimits(table_.Values, before, table_.Minimum, table_.Maximum);
    return true;
}

} // namespace bramoli
