/*
 * Recognises and rewrites deck lines. Every test looks only at RecognizedPart of a line, and
 * ClassifyDeckLine applies the tests in a fixed priority. The parsers split statement, ASSIGN and
 * PRINT lines into their parts. PrintFilesOf combines the PRINT and ASSIGN parsers to list the
 * files a deck writes. The marker tests and the message texts serve file opening and form reading.
 */
#include "decklines.h"

#include "lib1.h"
#include "paths.h"

#include <algorithm>
#include <set>

namespace bramoli {

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

std::string RecognizedPart(const std::string& line) {
    return ShortStr(line);
}

bool IsCommentLine(const std::string& line) {
    return !line.empty() && line[0] == '*';
}

bool IsFormCommandLine(const std::string& line) {
    return line.size() > 1 && line[0] == '*' && line[1] == '|';
}

bool IsDisabledLine(const std::string& line) {
    return StartsWith(line, DisabledPrefix);
}

bool IsCommentedOutLine(const std::string& line) {
    return StartsWith(line, "*\\");
}

bool IsMarkerLine(const std::string& line) {
    return UpperCase(RecognizedPart(line)) == "*QUIVAR";
}

bool IsBlockHeader(const std::string& line) {
    const std::string u = UpperCase(RecognizedPart(line));
    return StartsWith(u, "CONSTANTS") || StartsWith(u, "EQUATIONS");
}

bool IsAssignmentLine(const std::string& line) {
    return StartsWith(UpperCase(RecognizedPart(line)), "ASSIGN");
}

bool IsStatementLine(const std::string& line) {
    return RecognizedPart(line).find('=') != std::string::npos;
}

// The order settles overlaps. "*|#" is also a form command and a comment, and the marker also
// starts with "*". Headers and ASSIGN lines come before statements, so "ASSIGN A=B" is an
// assignment.
DeckLineKind ClassifyDeckLine(const std::string& line) {
    if (IsDisabledLine(line))
        return DeckLineKind::Disabled;
    if (IsFormCommandLine(line))
        return DeckLineKind::FormCommand;
    if (IsCommentedOutLine(line))
        return DeckLineKind::CommentedOut;
    if (IsMarkerLine(line))
        return DeckLineKind::Marker;
    if (IsCommentLine(line))
        return DeckLineKind::Comment;
    if (IsBlockHeader(line))
        return DeckLineKind::BlockHeader;
    if (IsAssignmentLine(line))
        return DeckLineKind::Assignment;
    if (IsStatementLine(line))
        return DeckLineKind::Statement;
    return DeckLineKind::Other;
}

std::string StripDisabledPrefix(const std::string& line, bool* disabled) {
    const bool d = IsDisabledLine(line);
    if (disabled)
        *disabled = d;
    // substr(3) drops exactly the three characters of "*|#". It works on the full line, so long
    // lines keep their length.
    return d ? line.substr(3) : line;
}

std::string DeckValueText(Real value) {
    const std::string text = FormatReal(RealFormat{false, 13}, value);
    Real back = 0;
    // The value is infinite when its text is "inf" or "-inf", or when the text reads back as the
    // program's infinity.
    const bool infinite = text == "inf" || text == "-inf" ||
                          (TryParseReal(text, back) && (back == RealInf || back == -RealInf));
    if (!infinite)
        return text;
    // The sign is taken from the first character of the formatted text.
    return text[0] == '-' ? "-1E+99" : "1E+99";
}

// Only ' ' separates words. "A  B" gives two words, a tab stays inside a word, and an empty or
// all-blank text gives no words.
std::vector<std::string> BlankWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size())
            break;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

int BlockHeaderCount(const std::string& line) {
    const auto words = BlankWords(RecognizedPart(line));
    if (words.size() < 2)
        return 0;
    Real v = 0;
    // Fractions and values beyond ±1e9 give 0, so the cast to int cannot overflow. "CONSTANTS 12"
    // gives 12, and "CONSTANTS 2.5" gives 0.
    if (!TryParseReal(words[1], v) || v != static_cast<Real>(static_cast<long long>(v)) || v < -1e9L ||
        v > 1e9L)
        return 0;
    return static_cast<int>(v);
}

std::optional<DeckStatement> ParseStatement(const std::string& line) {
    const std::string l = RecognizedPart(line);
    const auto eq = l.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    // Name keeps its blanks: "A = 3" gives Name "A " and Value "3".
    return DeckStatement{l.substr(0, eq), TrimmedBoth(l.substr(eq + 1))};
}

std::optional<DeckAssignment> ParseAssignment(const std::string& line) {
    const std::string l = RecognizedPart(line);
    if (!IsAssignmentLine(l))
        return std::nullopt;
    DeckAssignment a;
    // The keyword runs up to the first blank, or to the end of a line that has none.
    std::size_t i = l.find(' ');
    if (i == std::string::npos)
        i = l.size();
    a.Keyword = l.substr(0, i);
    while (i < l.size() && l[i] == ' ')
        ++i;
    const std::size_t start = i;
    // A quoted name runs through its closing quote, both quotes kept. An unclosed quote takes the
    // rest of the line, and an unquoted name ends at the next blank.
    if (i < l.size() && l[i] == '"') {
        const auto close = l.find('"', i + 1);
        i = close == std::string::npos ? l.size() : close + 1;
    } else {
        while (i < l.size() && l[i] != ' ')
            ++i;
    }
    a.FileName = l.substr(start, i - start);
    while (i < l.size() && l[i] == ' ')
        ++i;
    std::size_t j = i;
    if (j < l.size() && (l[j] == '-' || l[j] == '+'))
        ++j;
    const std::size_t digits = j;
    // At most 9 digits are read, so stoi cannot overflow int. "ASSIGN F 1234567890" reads
    // 123456789, "ASSIGN F 12X" reads 12, and a lone sign gives no unit.
    while (j < l.size() && j - digits < 9 && l[j] >= '0' && l[j] <= '9')
        ++j;
    if (j > digits) {
        a.LogicalUnit = std::stoi(l.substr(i, j - i));
        a.HasLogicalUnit = true;
    }
    return a;
}

std::string AssignmentLineText(const std::string& keyword, const std::string& fileName, int logicalUnit) {
    std::string name = fileName;
    if (name.empty())
        name = "\"\"";
    else if (name[0] == '"' && name.find('"', 1) == std::string::npos)
        name += '"';
    return keyword + " " + name + " " + std::to_string(logicalUnit);
}

std::string SubstituteDeckPath(const std::string& fileName, const std::string& deckPath) {
    const auto pos = fileName.find("***.");
    if (pos == std::string::npos)
        return fileName;
    // pos + 3 keeps the "." after "***". Only the first "***." is replaced.
    return fileName.substr(0, pos) + UpToLastDot(Unquote(deckPath)) + fileName.substr(pos + 3);
}

std::optional<std::string> AssignedOutputFile(const std::string& line, const std::string& deckPath) {
    // This test needs a blank after ASSIGN, so "ASSIGNX ..." gives no file even though
    // IsAssignmentLine accepts it.
    if (!StartsWith(UpperCase(RecognizedPart(line)), "ASSIGN "))
        return std::nullopt;
    const auto a = ParseAssignment(line);
    if (!a)
        return std::nullopt;
    std::string name = TrimmedBoth(SubstituteDeckPath(a->FileName, deckPath));
    if (name.empty())
        return std::nullopt;
    return name;
}

std::optional<DeckPrintLine> ParsePrintLine(const std::string& line) {
    if (IsCommentLine(line))
        return std::nullopt;
    const std::string upper = UpperCase(TrimmedBoth(RecognizedPart(line)));
    // PRINT must be followed by the end of the text, a blank or a tab, so "PRINTER" is not a PRINT
    // line. A bare "PRINT" has no words and so no unit.
    if (upper.compare(0, 5, "PRINT") != 0 || (upper.size() > 5 && upper[5] != ' ' && upper[5] != '\t'))
        return std::nullopt;
    std::string text = upper.substr(5);
    // The "!" comment is cut off before commas and tabs become blanks. "PRINT 6, TAMB, TOUT ! x"
    // gives unit 6 with TAMB and TOUT.
    if (const auto bang = text.find('!'); bang != std::string::npos)
        text.erase(bang);
    std::replace(text.begin(), text.end(), ',', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    const std::vector<std::string> words = BlankWords(text);
    const auto unit = words.empty() ? std::nullopt : ParseInteger(words[0]);
    if (!unit)
        return std::nullopt;
    return DeckPrintLine{*unit, std::vector<std::string>(words.begin() + 1, words.end())};
}

std::vector<std::string> PrintFilesOf(const std::vector<std::string>& lines, const std::string& deckPath) {
    // The units are collected in a first pass, so an ASSIGN counts even when its PRINT line comes
    // later in the deck.
    std::set<int> printUnits;
    for (const std::string& line : lines)
        if (const auto print = ParsePrintLine(line))
            printUnits.insert(print->Unit);
    std::vector<std::string> files;
    for (const std::string& line : lines) {
        const auto a = ParseAssignment(line);
        if (!a || !a->HasLogicalUnit || !printUnits.count(a->LogicalUnit))
            continue;
        // Duplicates are found by exact text, so the same file written with different case or
        // quotes is listed twice.
        if (auto f = AssignedOutputFile(line, deckPath);
            f && std::find(files.begin(), files.end(), *f) == files.end())
            files.push_back(std::move(*f));
    }
    return files;
}

void TAssignedOutputFiles::AddLine(const std::string& line, const std::string& deckPath) {
    // One entry per line, with no duplicate check.
    if (auto f = AssignedOutputFile(line, deckPath))
        Files.push_back(std::move(*f));
}

bool MarkerInFirstLines(const std::vector<std::string>& lines) {
    // Here the marker may be anywhere inside any of the first five lines. HasMarkerLine instead
    // needs a whole line equal to it, on any line.
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
        if (UpperCase(RecognizedPart(lines[i])).find("*QUIVAR") != std::string::npos)
            return true;
    return false;
}

bool HasMarkerLine(const std::vector<std::string>& lines) {
    for (const auto& l : lines)
        if (IsMarkerLine(l))
            return true;
    return false;
}

std::string MarkerWrongExtensionMessage(const std::string& name) {
    return "File " + name + " contains a *QUIVAR comment line indicating that it is a QUIVAR file. " +
           "Please change the filename extension to .QVD.";
}

std::string MissingMarkerMessage(const std::string& name) {
    return "File " + name +
           " is missing the *QUIVAR comment line which should be within the first 5 lines of the file.  "
           "Please add this line " +
           "or change the filename extension to .DCK if this is not intended to be a BRAMOLI file.";
}

} // namespace bramoli
