// Follows an output file that an engine is still writing: each poll reads only the bytes appended since
// the one before and adds their rows to the table. A row cut at the end of what was written stays
// pending until its line is complete. A file that was replaced, shortened or rewritten is read again from
// its start. Plain C++.
#pragma once

#include "filereader.h"
#include "outputfile.h"
#include "outputparse.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bramoli {

class TOutputFollower {
public:
    enum class TChange {
        None,      ///< nothing new (also while the file does not exist yet)
        Grew,      ///< rows (or the header) arrived
        Restarted, ///< the file was replaced or shortened: the table was read again from its start
        Failed     ///< the file holds what is not an output file; Error() says where
    };

    explicit TOutputFollower(std::string fileName, TOutputReadOptions options = {});
    // The parser writes into the table: neither is moved.
    TOutputFollower(const TOutputFollower&) = delete;
    TOutputFollower& operator=(const TOutputFollower&) = delete;

    /// Reads the bytes appended to the file since the last poll.
    TChange Poll();
    /// Takes the next bytes of the input (what Poll reads from the file). False once the input failed.
    bool Append(std::string_view bytes);
    /// Ends the input: a last line without a line end and a row it leaves incomplete are read as
    /// ReadOutputFile reads them, so the table is then the one it gives. False with Error() as it would.
    bool Finish();
    /// Forgets everything read.
    void Reset();

    /// The header and the complete rows read so far (RowCount rows in every column).
    const TColumnTable& Table() const { return table_; }
    bool HasHeader() const { return headerDone_; }
    const std::string& Error() const { return error_; }
    const std::string& FileName() const { return fileName_; }
    /// Bytes of the file taken so far.
    std::uint64_t BytesTaken() const { return offset_; }

private:
    /// Parses the whole lines waiting in pending_.
    bool ParsePending(bool atEnd);
    void Fail(std::string message);

    std::string fileName_;
    TOutputReadOptions options_;
    TFileReader reader_;
    std::string buffer_;
    std::uint64_t offset_ = 0; ///< bytes taken
    std::string tail_;         ///< the last bytes taken, to see a file rewritten in place

    bool headerDone_ = false;
    TOutputHeader header_;
    TRowParser parser_;
    std::string pending_; ///< bytes taken but not parsed: a line not yet complete
    std::uint64_t dataBytes_ = 0;
    char lastByte_ = '\n';
    bool failed_ = false;
    std::string error_;
    TColumnTable table_;
};

} // namespace bramoli
