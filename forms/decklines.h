// The line forms of decks: comments, form commands, disabled and commented-out lines, the marker
// line, block headers, statements and assignments. Plain C++.
// Every test looks at the first 255 characters of a line only; lines that are just copied keep
// their full length elsewhere.
#pragma once

#include "lib1.h"

#include <optional>
#include <string>
#include <vector>

namespace bramoli {

/// The prefix that switches a deck line or form command line off.
inline constexpr const char* DisabledPrefix = "*|#";

/// The kind of a deck line, the most specific form that applies (a disabled line is also a form
/// command line and a comment; it is reported as Disabled).
enum class DeckLineKind {
    Comment,      ///< starts with "*"
    FormCommand,  ///< starts with "*|"
    Disabled,     ///< starts with "*|#"
    CommentedOut, ///< starts with "*\"
    Marker,       ///< "*QUIVAR" (upper-cased line)
    BlockHeader,  ///< upper-cased line starts with "CONSTANTS" or "EQUATIONS"
    Assignment,   ///< upper-cased line starts with "ASSIGN"
    Statement,    ///< contains "="
    Other,        ///< anything else, the empty line included
};

/// The part of a line that takes part in recognition: its first 255 characters.
std::string RecognizedPart(const std::string& line);

DeckLineKind ClassifyDeckLine(const std::string& line);

bool IsCommentLine(const std::string& line);
/// A form command line: longer than one character and starting with "*|".
bool IsFormCommandLine(const std::string& line);
bool IsDisabledLine(const std::string& line);
bool IsCommentedOutLine(const std::string& line);
/// The strict marker test: the upper-cased line is exactly "*QUIVAR".
bool IsMarkerLine(const std::string& line);
bool IsBlockHeader(const std::string& line);
bool IsAssignmentLine(const std::string& line);
bool IsStatementLine(const std::string& line);

/// The line without a leading "*|#"; disabled tells whether it had one.
std::string StripDisabledPrefix(const std::string& line, bool* disabled = nullptr);

/// The blank-separated words of a text (tabs do not separate words).
std::vector<std::string> BlankWords(const std::string& text);

/// The statement count of a block header: its second word as an integer, 0 when missing or unreadable.
int BlockHeaderCount(const std::string& line);

/// A statement line: Name is the text before the first "=" exactly as written (blanks kept), Value the
/// text after it with leading and trailing blanks removed.
struct DeckStatement {
    std::string Name;
    std::string Value;
};
std::optional<DeckStatement> ParseStatement(const std::string& line);

/// The value text the form writer puts into a statement line: exponent notation with 13 decimals
/// ("1.2500000000000E+01"). The program's infinity, +-1e99 (and a value that reads back as it), is
/// written "1E+99" / "-1E+99": a number the engine reads, where the form shows "inf".
std::string DeckValueText(Real value);

/// An assignment line: "ASSIGN" file-name logical-unit.
struct DeckAssignment {
    std::string Keyword;  ///< the first word as written ("ASSIGN", "assign")
    std::string FileName; ///< with its double quotes when it has them
    int LogicalUnit = 0;  ///< 0 when the line has none
    bool HasLogicalUnit = false;
};
std::optional<DeckAssignment> ParseAssignment(const std::string& line);

/// The assignment line the form writer writes: keyword, one blank, file name, one blank, logical unit.
/// A name that would not read back as the same name is completed: an empty name is written as "" and
/// a name that opens a double quote without closing it gets the closing one.
std::string AssignmentLineText(const std::string& keyword, const std::string& fileName, int logicalUnit);

/// Replaces "***." in an assigned file name by the deck's path without its extension followed by ".":
/// "***.OUT" in the deck "/sim/PLANT.QVD" is "/sim/PLANT.OUT".
std::string SubstituteDeckPath(const std::string& fileName, const std::string& deckPath);

/// The assigned output file of a line: for a line whose upper-cased text starts with "ASSIGN ", its
/// file name with the "***." substitution, quotes kept, blanks trimmed; none for any other line or an
/// empty name.
std::optional<std::string> AssignedOutputFile(const std::string& line, const std::string& deckPath);

/// A PRINT line: the keyword "PRINT", the logical unit, then the names it writes. Commas and tabs count
/// as blanks and "!" starts a comment.
struct DeckPrintLine {
    int Unit = 0;
    std::vector<std::string> Names; ///< upper-cased, in line order
};
/// The PRINT line a line is; none for a comment line, another line, or a PRINT without a unit number.
std::optional<DeckPrintLine> ParsePrintLine(const std::string& line);

/// The files a deck's PRINT lines write: the assigned output file (as AssignedOutputFile gives it) of
/// each ASSIGN line whose logical unit is the first word of a PRINT line ("PRINT 6 TAMB ..."), once
/// each, in the order of the ASSIGN lines.
std::vector<std::string> PrintFilesOf(const std::vector<std::string>& lines, const std::string& deckPath);

/// The collection of a deck's assigned output files, fed line by line by whoever reads the deck (the
/// text window's deck opening and the form reader).
class TAssignedOutputFiles {
public:
    void Clear() { Files.clear(); }
    /// Adds the line's assigned output file, if it has one.
    void AddLine(const std::string& line, const std::string& deckPath);
    std::vector<std::string> Files;
};

/// The marker test of file opening and form reading: one of the first 5 lines contains "*QUIVAR"
/// (upper-cased).
bool MarkerInFirstLines(const std::vector<std::string>& lines);

/// The marker test of form editing for other extensions: a line that is exactly "*QUIVAR" upper-cased.
bool HasMarkerLine(const std::vector<std::string>& lines);

/// The message for a marked file opened with another extension than .QVD.
std::string MarkerWrongExtensionMessage(const std::string& name);

/// The information shown when a .QVD file read into a form lacks the marker.
std::string MissingMarkerMessage(const std::string& name);

} // namespace bramoli
