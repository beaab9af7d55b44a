// Reading and writing table files (".TBL"), and finding the deck of a table that has moved. Plain C++.
//
// A table file is, little-endian: the deck name as a 256-byte short text; the column count (variables
// + 1) and the row count (runs + 1) as 32-bit signed integers; the window geometry as six 16-bit
// integers; one 97-byte short text per row for the run deck names; per variable its 60-byte record
// followed by row count 80-bit extended values (element 0 first); and a 16-bit 0 as the end mark.
// There is no signature and no version. Offsets within the records are listed in tablefile.cpp.
//
// Reading checks every count and text length against the file's size and fields before it allocates
// anything; a file that is damaged anywhere is refused whole and the table is left as it was.
#pragma once

#include "deckconstants.h"
#include "tablemodel.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bramoli {

inline constexpr std::size_t TableDeckNameSize = 256;
inline constexpr std::size_t TableRunDeckNameSize = 97;
/// Deck name, the two counts and the geometry.
inline constexpr std::size_t TableFileHeaderSize = TableDeckNameSize + 4 + 4 + 6 * 2;
inline constexpr std::size_t TableValueSize = 10;

enum class TableFileError {
    None,
    Unreadable,  ///< cannot be opened or read
    Damaged,     ///< empty, truncated, a count or text length that does not fit, no end mark
    Invalid,     ///< the table cannot be written as it is (a text too long for its field, bad shape)
    WriteFailed, ///< the file could not be replaced; the old file is untouched
};

/// The outcome of reading or writing; Message names the file and says what is wrong.
struct TableFileStatus {
    TableFileError Error = TableFileError::None;
    std::string Message;
    bool Ok() const { return Error == TableFileError::None; }
};

/// The bytes of the table file for table (out is empty when the table cannot be written).
TableFileStatus EncodeTableFile(const TTable& table, std::string& out);

/// Decodes the bytes of a table file into table's stored fields (table is replaced only on success;
/// its window state is left alone). fileName is used in messages.
TableFileStatus DecodeTableFile(std::string_view bytes, const std::string& fileName, TTable& table);

/// Reads the table file at path into table; on success the table's file name becomes path, it is
/// marked unchanged and the alter dialog's runs become 1 .. run count. On failure table is untouched.
TableFileStatus ReadTableFile(const std::string& path, TTable& table);

/// Writes table to path through a temporary file renamed over the target; on failure the old file is
/// untouched. The table's file name and changed mark are the caller's to update.
TableFileStatus WriteTableFile(const std::string& path, const TTable& table);

/// The name tried for a table's deck that is not where the table says: the table file's path up to
/// the first "." of its file name, followed by the deck name's extension (its last "." and at most
/// three characters after it). "/new/HOUSE.TBL" with the deck "C:\OLD\HOUSE.DCK" gives "/new/HOUSE.DCK".
std::string MovedDeckName(const std::string& tableFile, const std::string& deck);

/// "File " + deck + " which is used by this table was not found."
std::string DeckNotFoundMessage(const std::string& deck);

/// Scans a deck for its constants: none when it cannot be read or has no CONSTANTS line.
using TDeckScan = std::function<std::optional<TDeckConstantList>(const std::string& deck)>;

/// The deck a table uses, with its constants.
struct TTableDeck {
    std::string Deck;                           ///< the last name tried
    std::optional<TDeckConstantList> Constants; ///< none when neither name gave constants
    std::string Message;                        ///< DeckNotFoundMessage(Deck) when none, else empty
};

/// Scans the table's deck (a relative name taken in the table file's directory), and when that gives
/// no constants the name MovedDeckName gives.
TTableDeck FindTableDeck(const std::string& tableFile, const std::string& deck, const TDeckScan& scan);

/// The scan the program uses: the deck is looked for under its name or one differing only in letter
/// case, and scanned with the settings' unit system.
TDeckScan DeckScanFor(int unitSystem);

} // namespace bramoli
