/*
 * Reads a deck line by line into a DeckModel, reporting each problem with its line number. Read
 * feeds every line to ReadLine, which sorts it into a statement, a keyword line or a foreign line.
 * The block_ state opened by a CONSTANTS or EQUATIONS header decides which statements belong to
 * that block; it closes when its declared count is reached or at the next keyword or non-statement
 * line. Keyword lines go to per-keyword readers that parse their rest and append to the model, and
 * after END every further line is skipped.
 */
#include "deckreader.h"

#include "expressionparser.h"
#include "textutil.h"

#include <algorithm>

namespace zephor {

namespace {

// Upper bound for ASSIGN units; units below 1 are refused as well.
constexpr long long kMaxUnit = 999999;
// Caps the distinct unknown first words that get a warning, so a deck full of foreign lines gives
// at most 50 such warnings.
constexpr std::size_t kMaxWarnedWords = 50;

std::string BlockName(bool constants) {
    return constants ? "CONSTANTS" : "EQUATIONS";
}

// The first word of a line, ended by a blank or "=".
std::string_view FirstWord(std::string_view trimmed) {
    // "X=1" yields "X" and "PRINT 1 A" yields "PRINT"; the word keeps its case here.
    std::size_t i = 0;
    while (i < trimmed.size() && !IsBlank(trimmed[i]) && trimmed[i] != '=')
        ++i;
    return trimmed.substr(0, i);
}

// A statement line has a single word before its first "=".
bool IsStatementLine(std::string_view trimmed) {
    // "SIMULATION 0 10 0.1" has no "=" and "PRINT 1 A = B" has several words before it, so neither
    // is a statement; " A  = 1" is one.
    const auto eq = trimmed.find('=');
    if (eq == std::string_view::npos)
        return false;
    const std::string_view name = TrimBlanks(trimmed.substr(0, eq));
    if (name.empty())
        return false;
    return std::none_of(name.begin(), name.end(), IsBlank);
}

} // namespace

// The comparison is case-sensitive, so callers pass upper-cased words.
bool DeckReader::IsKeyword(const std::string& word) {
    return word == "CONSTANTS" || word == "EQUATIONS" || word == "SIMULATION" || word == "ASSIGN" ||
           word == "PRINT" || word == "END";
}

// Line numbers passed on are 1-based; a block still open at the end is closed with number 0, so
// its count error names no closing line.
DeckModel DeckReader::Read() {
    for (std::size_t i = 0; i < text_.LineCount(); ++i) {
        std::string_view line = text_.Line(i);
        // Editors on Windows may put a UTF-8 byte order mark in front of the first line.
        if (i == 0 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        ReadLine(static_cast<int>(i + 1), line);
    }
    if (block_.open)
        CloseBlock(0);
    if (model_.endLine == 0)
        diag_.Warning(0, "the deck has no END line; it was read to its last line");
    if (!model_.simulation)
        diag_.Warning(0, "the deck has no SIMULATION line; one step at TIME = 0 was computed");
    return std::move(model_);
}

void DeckReader::ReadLine(int number, std::string_view line) {
    // Blank lines and "*" remarks are skipped everywhere, even inside a block, and never count as
    // its statements.
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == '*')
        return;
    // Only the first line after END is warned about; later ones are skipped silently.
    if (ended_) {
        if (!warnedAfterEnd_)
            diag_.Warning(number, "lines after END are not read");
        warnedAfterEnd_ = true;
        return;
    }
    // A line with one word before "=" is a statement even when that word is a keyword, so "END =
    // 3" is read as a statement and does not end the deck.
    const bool statement = IsStatementLine(trimmed);
    const std::string first = UpperAscii(FirstWord(trimmed));
    const bool keyword = !statement && IsKeyword(first);

    // Within an open block every statement counts toward the declared number and the block closes
    // as soon as that number is reached; without a valid count it stays open until a non-statement
    // line.
    if (block_.open) {
        if (statement) {
            ReadStatement(number, trimmed);
            ++block_.found;
            if (block_.declared >= 0 && block_.found >= block_.declared)
                block_.open = false;
            return;
        }
        // Without a valid count, or at a keyword, the line closes the block and is read normally
        // below. Otherwise it is reported and still counted, so a block of 3 holding one bad line
        // closes after its third line.
        if (block_.declared < 0 || keyword) {
            CloseBlock(number);
        } else {
            diag_.Error(number, "statement NAME = expression expected: the " + BlockName(block_.constants) +
                                    " block of line " + std::to_string(block_.line) + " declares " +
                                    std::to_string(block_.declared) + " statements");
            ++block_.found;
            if (block_.found >= block_.declared)
                block_.open = false;
            return;
        }
    }

    // Here the block above is closed, typically because its count was reached. The statement takes
    // the kind of the last statement read, constant or equation; only block_.constants changes,
    // the block stays closed.
    if (statement) {
        diag_.Error(number, "statement outside a CONSTANTS or EQUATIONS block (is the number of "
                            "statements of the block above too small?)");
        // Keep the name defined so that its uses do not give further errors.
        const bool constants = !model_.statements.empty() && model_.statements.back().constant;
        block_.constants = constants;
        ReadStatement(number, trimmed);
        return;
    }
    if (keyword) {
        // rest keeps its case and starts right after the keyword, e.g. " data.txt 7" for "ASSIGN
        // data.txt 7".
        const std::string_view rest = trimmed.substr(FirstWord(trimmed).size());
        ReadKeywordLine(number, first, rest);
        return;
    }
    // Every other line is counted as ignored; a warning is given once per distinct valid first
    // word.
    ++model_.ignoredLines;
    if (IsValidName(first) && unknownWordsWarned_.size() < kMaxWarnedWords &&
        std::find(unknownWordsWarned_.begin(), unknownWordsWarned_.end(), first) ==
            unknownWordsWarned_.end()) {
        unknownWordsWarned_.push_back(first);
        diag_.Warning(number, "'" + Excerpt(first, 20) +
                                  "' lines are not read by this engine and are ignored (listed only)");
    }
}

// The error is reported at the header line; number only names the line that closed the block. A
// block without a valid count never gets this error.
void DeckReader::CloseBlock(int number) {
    if (block_.declared >= 0 && block_.found < block_.declared)
        diag_.Error(block_.line, "the " + BlockName(block_.constants) + " block declares " +
                                     std::to_string(block_.declared) + " statements but has " +
                                     std::to_string(block_.found) +
                                     (number > 0 ? " before line " + std::to_string(number) : std::string()));
    block_.open = false;
}

void DeckReader::ReadKeywordLine(int number, const std::string& keyword, std::string_view rest) {
    if (keyword == "CONSTANTS" || keyword == "EQUATIONS") {
        ReadBlockHeader(number, keyword == "CONSTANTS", rest);
    } else if (keyword == "SIMULATION") {
        // Only the first SIMULATION line is read; a second is reported and dropped.
        if (model_.simulation)
            diag_.Error(number, "second SIMULATION line (the first is line " +
                                    std::to_string(model_.simulation->line) + ")");
        else
            ReadSimulation(number, rest);
    } else if (keyword == "ASSIGN") {
        ReadAssign(number, rest);
    } else if (keyword == "PRINT") {
        ReadPrint(number, rest);
    } else if (keyword == "END") {
        // ended_ makes ReadLine skip every later line.
        model_.endLine = number;
        ended_ = true;
    }
}

void DeckReader::ReadBlockHeader(int number, bool constants, std::string_view rest) {
    // A fresh Block drops the earlier block's state; ReadLine has already closed that block before
    // a keyword line reaches here.
    block_ = Block{};
    block_.constants = constants;
    block_.line = number;
    const auto words = SplitWords(rest);
    if (words.empty()) {
        diag_.Error(number, BlockName(constants) + " needs the number of statements that follow");
    } else if (const auto n = ParseInteger(words[0]); !n) {
        diag_.Error(number, "bad number '" + Excerpt(words[0]) + "' for the number of statements");
    } else if (*n < 0) {
        diag_.Error(number, "the number of statements must not be negative");
    } else {
        block_.declared = *n;
    }
    // With a missing or bad count the block still takes the statement lines that follow, so their
    // names stay defined and give no further errors.
    block_.open = block_.declared != 0;
}

// Callers pass only lines that IsStatementLine accepted, so eq is never npos here.
void DeckReader::ReadStatement(int number, std::string_view line) {
    const auto eq = line.find('=');
    const std::string_view rawName = TrimBlanks(line.substr(0, eq));
    // Everything after the first "=" is the value, so "A = B = C" gives "B = C", which the
    // expression parser then judges.
    std::string_view value = line.substr(eq + 1);
    // "!" starts a remark at the end of a statement line.
    if (const auto bang = value.find('!'); bang != std::string_view::npos)
        value = value.substr(0, bang);
    // A bad name adds no statement, so that name stays undefined; the caller has already counted
    // the line for the block.
    if (!IsValidName(rawName)) {
        diag_.Error(number, "bad name '" + Excerpt(rawName) +
                                "': a name begins with a letter and has letters, digits and '_'");
        return;
    }
    Statement s;
    s.line = number;
    s.constant = block_.constants;
    s.name = UpperAscii(rawName);
    // With an empty value, or when the parser fails, the statement is still added with a null
    // expr, so its name stays defined.
    if (TrimBlanks(value).empty())
        diag_.Error(number, "value missing after '=' in the statement of " + s.name);
    else
        s.expr = ParseExpression(number, value, "");
    model_.statements.push_back(std::move(s));
}

// what prefixes the parser's message, which stands alone when what is empty; the result is null on
// failure.
std::unique_ptr<ExprNode> DeckReader::ParseExpression(int number, std::string_view text,
                                                      const std::string& what) {
    auto result = ExpressionParser::Parse(text);
    if (!result.root)
        diag_.Error(number, what.empty() ? result.error : what + ": " + result.error);
    return std::move(result.root);
}

void DeckReader::ReadSimulation(int number, std::string_view rest) {
    const auto words = SplitWords(rest);
    auto sim = std::make_unique<SimulationLine>();
    sim->line = number;
    // Even with too few values a SimulationLine is stored with null expressions, so a later
    // SIMULATION line is reported as a second one and the missing-line warning is not given.
    if (words.size() < 3) {
        diag_.Error(number, "SIMULATION needs three values: start, stop and step of TIME");
        model_.simulation = std::move(sim);
        return;
    }
    // A fourth word starting with "!" is a remark and draws no warning.
    if (words.size() > 3 && words[3].front() != '!')
        diag_.Warning(number, "text after the step of SIMULATION is ignored");
    sim->start = ParseExpression(number, words[0], "SIMULATION start");
    sim->stop = ParseExpression(number, words[1], "SIMULATION stop");
    sim->step = ParseExpression(number, words[2], "SIMULATION step");
    model_.simulation = std::move(sim);
}

void DeckReader::ReadAssign(int number, std::string_view rest) {
    rest = TrimBlanks(rest);
    if (rest.empty()) {
        diag_.Error(number, "ASSIGN needs a file name and a unit number");
        return;
    }
    std::string_view name;
    std::string_view after;
    // A quoted name may contain blanks and loses its quotes; an unquoted one ends at the first
    // blank.
    if (rest.front() == '"') {
        const auto close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            diag_.Error(number, "the closing '\"' of the file name is missing");
            return;
        }
        name = rest.substr(1, close - 1);
        after = rest.substr(close + 1);
    } else {
        std::size_t i = 0;
        while (i < rest.size() && !IsBlank(rest[i]))
            ++i;
        name = rest.substr(0, i);
        after = rest.substr(i);
    }
    // A name of blanks only is refused, while inner blanks of a quoted name are kept as written.
    if (TrimBlanks(name).empty()) {
        diag_.Error(number, "the file name of ASSIGN is empty");
        return;
    }
    const auto words = SplitWords(after);
    if (words.empty()) {
        diag_.Error(number, "unit number missing after the file name of ASSIGN");
        return;
    }
    const auto unit = ParseInteger(words[0]);
    if (!unit) {
        diag_.Error(number, "bad number '" + Excerpt(words[0]) + "' for the unit of ASSIGN");
        return;
    }
    // For example 0 and 1000000 are refused; the message repeats the unit as written.
    if (*unit < 1 || *unit > kMaxUnit) {
        diag_.Error(number, "unit " + std::string(words[0]) + " out of range: units are 1 to " +
                                std::to_string(kMaxUnit));
        return;
    }
    if (words.size() > 1 && words[1].front() != '!')
        diag_.Warning(number, "text after the unit of ASSIGN is ignored");
    // emplace keeps the first entry, so the error names the line of the first ASSIGN of that unit,
    // and the duplicate is not added to the model.
    if (const auto [it, added] = assignedUnits_.emplace(*unit, number); !added) {
        diag_.Error(number, "unit " + std::to_string(*unit) + " is already assigned in line " +
                                std::to_string(it->second));
        return;
    }
    model_.assignments.push_back({number, std::string(name), *unit});
}

void DeckReader::ReadPrint(int number, std::string_view rest) {
    // Commas become blanks so "PRINT 1, A, B" reads like "PRINT 1 A B"; the remark after "!" is
    // cut before splitting.
    std::string text(rest);
    std::replace(text.begin(), text.end(), ',', ' ');
    if (const auto bang = text.find('!'); bang != std::string::npos)
        text.erase(bang);
    const auto words = SplitWords(text);
    if (words.empty()) {
        diag_.Error(number, "PRINT needs a unit number and the names to print");
        return;
    }
    // The unit is neither range-checked nor matched against an ASSIGN here.
    const auto unit = ParseInteger(words[0]);
    if (!unit) {
        diag_.Error(number, "bad number '" + Excerpt(words[0]) + "' for the unit of PRINT");
        return;
    }
    PrintRequest p;
    p.line = number;
    p.unit = *unit;
    bool bad = false;
    // Each bad name is reported and skipped, while the valid ones are kept in order.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!IsValidName(words[i])) {
            diag_.Error(number, "bad name '" + Excerpt(words[i]) + "' in PRINT");
            bad = true;
            continue;
        }
        p.names.push_back(UpperAscii(words[i]));
    }
    // A PRINT whose names were all bad is still stored with no names and draws no second error;
    // only one with no names written is refused.
    if (p.names.empty() && !bad) {
        diag_.Error(number, "PRINT needs the names to print after the unit number");
        return;
    }
    model_.prints.push_back(std::move(p));
}

} // namespace zephor
