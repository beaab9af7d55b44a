// The parts of the output-file reader that the whole-file read and the following of a growing file
// share: the header rules and a row parser that takes the data a run of whole lines at a time and keeps
// a row that is not complete at the end of a run for the next one. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

/// The header of an output file and where its data begins.
struct TOutputHeader {
    bool HasNames = false;
    bool HasUnits = false;
    std::vector<std::string> Names;
    std::vector<std::string> Units; ///< as many as Names; empty strings when the file has none
    std::uint64_t LineEnds = 0;     ///< line ends within the header
    std::size_t DataStart = 0;      ///< the first byte of the data
};

enum class THeaderResult { Done, NeedMore, Failed };

/// Reads the header from the first bytes of a file. NeedMore when the lines it depends on are not
/// complete yet and more may follow (atEnd false); Failed with a message for an empty file or a first
/// line with no column.
THeaderResult ParseOutputHeader(std::string_view bytes, bool atEnd, const std::string& fileName,
                                TOutputHeader& header, std::string& error);

/// Parses rows into columns. A row takes the next value of every column, across line ends where a line
/// holds too few; the rest of its last line is skipped. Input is given as runs of whole lines (a run ends
/// right after a line end, or at the end of the input), so a value never spans two runs, while a row may.
class TRowParser {
public:
    static constexpr std::size_t BlockRows = 256;

    /// Rows go to out (one vector per column); grow is asked for the capacity a column needs when it is
    /// full (return 0 to refuse: the parse then stops as too large).
    using GrowFn = std::size_t (*)(void* context, std::size_t need);
    void Start(std::size_t columns, std::vector<std::vector<double>>* out, GrowFn grow = nullptr,
               void* growContext = nullptr);

    /// Parses [p, end). atEnd: nothing follows, so a row left incomplete is completed with zeros.
    /// False on a value that is not a number (Failed()) or a refused growth (TooLarge()).
    bool Parse(const char* p, const char* end, bool atEnd);

    /// Whether a row has begun and is not complete (its values are kept for the next run).
    bool InRow() const { return inRow_; }
    /// Takes over the end state of a parser that went on from where this one stopped: its pending row.
    void AdoptPending(const TRowParser& next);

    std::uint64_t LineEnds() const { return lineEnds_; }
    std::uint64_t Rows() const { return rows_; }
    void AddCounts(std::uint64_t lineEnds, std::uint64_t rows) {
        lineEnds_ += lineEnds;
        rows_ += rows;
    }

    /// Asks for large pages under a column's reserved storage, supplied at once.
    static void PrepareColumn(std::vector<double>& column);

    bool Failed() const { return failed_; }
    bool TooLarge() const { return tooLarge_; }
    /// The token that is not a number, the line ends before it and its row (from 1), counted from Start.
    const std::string& BadToken() const { return badToken_; }
    std::uint64_t BadLineEnds() const { return badLineEnds_; }
    std::uint64_t BadRow() const { return badRow_; }
    /// The message for the bad token, with the line and row counted on from those given.
    std::string BadTokenMessage(const std::string& fileName, std::uint64_t linesBefore,
                                std::uint64_t rowsBefore) const;

private:
    bool Flush();

    std::size_t columns_ = 0;
    std::vector<std::vector<double>>* out_ = nullptr;
    GrowFn grow_ = nullptr;
    void* growContext_ = nullptr;
    std::vector<double> block_; ///< BlockRows values per column, column after column
    std::size_t filled_ = 0;    ///< complete rows in the block
    std::size_t column_ = 0;    ///< values of the pending row
    bool inRow_ = false;
    std::uint64_t lineEnds_ = 0;
    std::uint64_t rows_ = 0;
    bool failed_ = false;
    bool tooLarge_ = false;
    std::string badToken_;
    std::uint64_t badLineEnds_ = 0;
    std::uint64_t badRow_ = 0;
};

/// Completes a table from parsed columns: rows := the data's lines (at least 1; values past the parsed
/// rows read 0), capacity within 1.05 x the values, minimum and maximum of every column.
void FinishColumnTable(TOutputHeader&& header, std::vector<std::vector<double>>&& values, std::size_t rows,
                       struct TColumnTable& table);

/// Widens the per-column minimum and maximum by the values from row first on.
void WidenLimits(const std::vector<std::vector<double>>& values, std::size_t first, std::vector<double>& lo,
                 std::vector<double>& hi);

} // namespace bramoli
