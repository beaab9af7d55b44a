// Output files of the engine: column text with an optional names line and units line, read into a
// table of columns. Plain C++.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

/// At most this many columns are taken from a file.
inline constexpr int MaxOutputColumns = 25;
/// Column names and units are cut to this many characters.
inline constexpr std::size_t MaxColumnNameLength = 20;
/// A value token is at most this many characters; a longer run of characters is read in pieces.
inline constexpr std::size_t MaxValueTokenLength = 64;

/// An output file as read: names, units and the values of every column.
struct TColumnTable {
    bool HasNames = false;
    bool HasUnits = false;
    std::int32_t RowCount = 0;
    std::int32_t ColumnCount = 0;
    std::vector<std::string> Names;          ///< ColumnCount entries
    std::vector<std::string> Units;          ///< ColumnCount entries, empty when the file has none
    std::vector<double> Minimum;             ///< per column; 9e30 when nothing is smaller
    std::vector<double> Maximum;             ///< per column; -9e30 when nothing is larger
    std::vector<std::vector<double>> Values; ///< ColumnCount columns of RowCount values each

    /// Releases everything.
    void Clear();
};

/// Told how many of the file's bytes have been read; returns false to stop reading.
using ReadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct TOutputReadOptions {
    /// Called every ProgressStepBytes once a read has taken ProgressDelaySeconds.
    ReadProgress Progress;
    double ProgressDelaySeconds = 0.5;
    std::uint64_t ProgressStepBytes = std::uint64_t{4} << 20;
    /// A file whose columns would need more memory than this is refused before anything is allocated.
    std::uint64_t MaxTableBytes = std::uint64_t{8} << 30;
    /// A file is read this many bytes at a time through one reused buffer (at least 1).
    std::size_t ReadChunkBytes = std::size_t{4} << 20;
    /// Threads that parse a chunk side by side; 0: one for every core.
    unsigned Threads = 0;
    /// A chunk is shared among threads only where each gets at least this many bytes.
    std::size_t MinBytesPerThread = std::size_t{256} << 10;
};

/// Splits a header line at blanks, commas and tabs: the line is cut to 255 characters, empty tokens
/// are skipped, at most 25 tokens are taken and each is cut to 20 characters.
std::vector<std::string> SplitHeaderTokens(std::string_view line);

/// Whether a (header) line names columns: its first or second character after trimming is a letter.
bool IsNamesLine(std::string_view line);

/// Reads an output file held in memory. fileName names it in messages. The memory of the table's
/// columns is reused for the new ones where it fits. False with a message (the table
/// is then empty) for an empty file, a first line with no column, a value that is not a number or is
/// beyond the range of a double (the message names its line and row), a table
/// too large for MaxTableBytes, or a stop asked by the progress callback.
bool ParseOutputFile(std::string_view bytes, const std::string& fileName, TColumnTable& table,
                     std::string& error, const TOutputReadOptions& options = {});

/// Reads an output file from disk, a chunk at a time; false with a message naming the file. A file that
/// shrinks during the read ends where it ends.
bool ReadOutputFile(const std::string& fileName, TColumnTable& table, std::string& error,
                    const TOutputReadOptions& options = {});

/// Whether a token is written as a number but lies beyond the range of a double ("1e400", "-1e5000"):
/// such a value cannot be plotted and is reported rather than read as infinite.
bool IsNumberBeyondDouble(std::string_view token);

/// Reads one value token as the program reads a real (see ConvertReal in lib1.h), into a double.
/// False when the token is not a number.
bool ParseValueToken(std::string_view token, double& value);

} // namespace bramoli
