/*
 * Parses the element commands of the form language into plain records that the reader stores, each
 * parser working on the command text past its prefix. SplitFields cuts texts at "|". ReadNumber
 * and ReadInteger read numbers and accept only finite values. Help numbers and APPLINK buttons go
 * through shared helpers. The value input, dropdown and file input parsers first build the error
 * message for the deck line and reset their output, then return that message at the first field
 * that fails, which leaves the output partly filled. The group, block item and tab window parsers
 * return messages for their own syntax errors, while text lines and block headers never fail.
 */
#include "elementcommands.h"

#include "decklines.h"

#include <climits>
#include <cmath>

namespace bramoli {

namespace {

// The text from position n on. When n lies at or past the end it gives an empty string instead of
// letting substr throw, so short lines yield empty fields.
std::string After(const std::string& s, std::size_t n) {
    return s.size() > n ? s.substr(n) : std::string();
}

// Succeeds only when ValRealText reports 0 and the value is finite, so infinities and NaN count as
// unreadable.
bool ReadNumber(const std::string& text, Real& v) {
    return ValRealText(text, v) == 0 && std::isfinite(v);
}

// Reads a number and truncates it toward zero, so "3.7" gives 3 and "-2.9" gives -2. Values
// outside int's range fail rather than overflow the cast.
bool ReadInteger(const std::string& text, int& v) {
    Real r = 0;
    if (!ReadNumber(text, r))
        return false;
    r = std::trunc(r);
    if (r < INT_MIN || r > INT_MAX)
        return false;
    v = static_cast<int>(r);
    return true;
}

} // namespace

// Cuts at each "|" until it is one field short of maxFields, then puts the whole rest in the last
// field: "a|b|c|d" with maxFields 3 gives "a", "b", "c|d". At least one field always comes back,
// and an empty text gives one empty field. A maxFields of 0 or 1 leaves the text unsplit, and
// std::string::npos sets no limit.
std::vector<std::string> SplitFields(const std::string& text, std::size_t maxFields) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() + 1 < maxFields) {
        const auto bar = text.find('|', start);
        if (bar == std::string::npos)
            break;
        fields.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

bool ParseHelpNumber(const std::string& text, int& help) {
    // help is zeroed first, so a blank text succeeds with 0. A failed read also leaves 0, because
    // ReadInteger writes only on success.
    help = 0;
    if (TrimmedBoth(text).empty())
        return true;
    return ReadInteger(text, help);
}

std::optional<ButtonSpec> ParseButtonSpec(const std::string& text) {
    const std::string s = TrimmedBoth(text);
    const std::string u = UpperCase(s);
    // The search runs on an upper-cased copy so that any case matches, and the position found is
    // then used to index s.
    const auto p = u.find("APPLINK");
    if (p == std::string::npos)
        return std::nullopt;
    ButtonSpec b;
    // Hint and Command both take everything after the first "|" of the trimmed text, or an empty
    // string when there is none.
    const auto bar = s.find('|');
    const std::string afterBar = bar == std::string::npos ? std::string() : s.substr(bar + 1);
    b.Hint = afterBar;
    b.Command = afterBar;
    // p + 7 is the character right after "APPLINK". A digit from 1 to 4 selects that link. A
    // backslash starts an icon file that runs up to the first "|" or the end, so
    // "APPLINK\pic.bmp|go" gives IconFile "pic.bmp" and Command "go". Anything else leaves Link at
    // 0.
    const char c = p + 7 < s.size() ? s[p + 7] : '\0';
    if (c >= '1' && c <= '4') {
        b.Link = c - '0';
    } else if (c == '\\') {
        const std::size_t end = bar == std::string::npos ? s.size() : bar;
        b.IconFile = end > p + 8 ? s.substr(p + 8, end - p - 8) : std::string();
    }
    return b;
}

TextLineCommand ParseTextLine(const std::string& line) {
    TextLineCommand t;
    // Skips the three-character "*|*" prefix.
    const std::string text = After(line, 3);
    // At most three fields are split, so a "|" inside the help text stays in HelpText.
    const auto fields = SplitFields(text, 3);
    t.Label = fields[0];
    if (fields.size() >= 2) {
        t.HasField = true;
        t.InitialText = fields[1];
        // An empty initial text gives 0, which means no limit; "abc" gives 6.
        t.MaxLength = static_cast<int>(2 * t.InitialText.size());
    }
    if (fields.size() >= 3) {
        t.HasHelp = true;
        t.HelpText = fields[2];
        const std::string h = TrimmedBoth(fields[2]);
        long long v = 0;
        // Only the leading decimal digits count, so "12a" gives 12 and "x" gives 0. The loop stops
        // once v reaches INT_MAX / 10, so the next v * 10 + digit never passes INT_MAX.
        for (std::size_t i = 0; i < h.size() && h[i] >= '0' && h[i] <= '9' && v < INT_MAX / 10; ++i)
            v = v * 10 + (h[i] - '0');
        t.HelpNumber = static_cast<int>(v);
    }
    return t;
}

RealFormat DisplayFormatOfMaximum(const std::string& maximumText) {
    const std::string m = TrimmedBoth(maximumText);
    // Any "e" or "E" selects exponent notation, so the digits after "." are not counted.
    if (m.find_first_of("eE") != std::string::npos)
        return {false, 4};
    const auto dot = m.find('.');
    if (dot == std::string::npos)
        return {true, 0};
    // The decimals are the characters after the dot: "100.25" gives 2 and "5." gives 0.
    return {true, static_cast<int16_t>(m.size() - dot - 1)};
}

std::optional<FormMessage> ParseValueInput(const std::string& line, const std::string& deckLine,
                                           ValueInputCommand& out) {
    out = ValueInputCommand{};
    // The message is built once, before any check, and returned for every failure below.
    const auto error = DescribingErrorMessage(deckLine, line);
    // The written-back statement replaces the deck line, so it must be one.
    if (IsFormCommandLine(deckLine) || deckLine.find('=') == std::string::npos)
        return error;
    // Skips the two-character "*|" prefix. Nine is the limit, so a ninth field exists only when a
    // button text follows, and it keeps any further "|".
    auto f = SplitFields(After(line, 2), 9);
    const bool hasButton = f.size() == 9;
    // Padding with empty strings keeps the indexing below in range when fields are missing; an
    // empty help field then reads as 0.
    f.resize(9);
    out.Label = f[0];
    // Units are cut to UnitTextMax (25) characters.
    out.PrimaryUnit = f[1].substr(0, UnitTextMax);
    out.SecondaryUnit = f[2].substr(0, UnitTextMax);
    // The first field that does not read stops the parse, and out keeps what was set up to that
    // point.
    if (!ReadNumber(f[3], out.Offset) || !ReadNumber(f[4], out.Factor) || !ReadNumber(f[5], out.Minimum) ||
        !ReadNumber(f[6], out.Maximum) || !ParseHelpNumber(f[7], out.HelpNumber))
        return error;
    // The format comes from the maximum's text as written, not from its value.
    out.Format = DisplayFormatOfMaximum(f[6]);
    if (hasButton)
        out.Button = ParseButtonSpec(f[8]);
    return std::nullopt;
}

std::optional<FormMessage> ParseDropdown(const std::string& line, const std::string& deckLine,
                                         DropdownCommand& out) {
    out = DropdownCommand{};
    const auto error = DescribingErrorMessage(deckLine, line);
    if (IsFormCommandLine(deckLine))
        return error;
    // An assignment line is accepted without "=", while any other deck line needs one.
    out.AssignMode = IsAssignmentLine(deckLine);
    if (!out.AssignMode && deckLine.find('=') == std::string::npos)
        return error;
    // Skips "*|<"; the sixth field exists only when a button text follows.
    auto f = SplitFields(After(line, 3), 6);
    const bool hasButton = f.size() == 6;
    f.resize(6);
    out.Label = f[0];
    out.LookupFile = TrimmedBoth(f[1]);
    // Columns are truncated to integers, so "2.5" gives 2; unreadable or out-of-range columns
    // fail.
    if (!ReadInteger(f[2], out.DisplayColumn) || !ReadInteger(f[3], out.ValueColumn) ||
        !ParseHelpNumber(f[4], out.HelpNumber))
        return error;
    if (hasButton)
        out.Button = ParseButtonSpec(f[5]);
    return std::nullopt;
}

std::optional<FormMessage> ParseFileInput(const std::string& line, const std::string& deckLine,
                                          FileInputCommand& out) {
    out = FileInputCommand{};
    const auto error = DescribingErrorMessage(deckLine, line);
    // The written-back assignment replaces the deck line, so it must be one.
    if (!IsAssignmentLine(deckLine))
        return error;
    const std::string text = After(line, 3);
    const auto bar = text.find('|');
    // Without a "|" the command has neither label nor help, so nothing is set and no error is
    // raised.
    if (bar == std::string::npos)
        return std::nullopt;
    out.Label = text.substr(0, bar);
    // Everything after the first "|" is taken as the help field.
    if (!ParseHelpNumber(text.substr(bar + 1), out.HelpNumber))
        return error;
    return std::nullopt;
}

std::optional<FormMessage> ParseGroup(const std::string& line, int lineNumber, GroupCommand& out) {
    out = GroupCommand{};
    // The text starts after "*|[", wherever that stands in the line.
    std::string text = After(line, line.find("*|[") + 3);
    // A trailing "|" is dropped, so "*|[g|Caption|" gives the caption "Caption" rather than an
    // extra empty colour field.
    if (!text.empty() && text.back() == '|')
        text.pop_back();
    // A fourth field takes any rest and is not used.
    const auto f = SplitFields(text, 4);
    out.Name = TrimmedBoth(f[0]);
    if (f.size() >= 2)
        out.Caption = f[1];
    if (f.size() >= 3) {
        std::string colour = TrimmedBoth(f[2]);
        // An optional "BACKGROUND=" prefix, in any case and 11 characters long, is cut off before
        // the colour is parsed.
        if (UpperCase(colour).rfind("BACKGROUND=", 0) == 0)
            colour = TrimmedBoth(colour.substr(11));
        const ColorParseResult c = ParseColor(colour);
        // Only a syntax error is reported. Any other status that is not Ok leaves Color unset, so
        // the form's colour is used.
        if (c.Status == ColorStatus::SyntaxError)
            return ColorSyntaxMessage(lineNumber, colour);
        if (c.Status == ColorStatus::Ok)
            out.Color = c.Color;
    }
    return std::nullopt;
}

BlockCommand ParseBlockHeader(const std::string& line, bool radio) {
    BlockCommand b;
    // The text after the block's opening mark, which is "*|(" for radio blocks and "*|{" for
    // check-box blocks.
    const std::string text = After(line, line.find(radio ? "*|(" : "*|{") + 3);
    const auto bar = text.find('|');
    // With no "|", substr takes the whole rest as the name and the caption stays empty.
    b.Name = TrimmedBoth(text.substr(0, bar));
    if (bar != std::string::npos)
        b.Caption = text.substr(bar + 1);
    return b;
}

std::optional<FormMessage> ParseBlockItem(const std::string& line, bool radio, int lineNumber,
                                          BlockItemLine& out) {
    out = BlockItemLine{};
    // An empty line is handled as "*".
    const std::string l = line.empty() ? std::string("*") : line;
    // A line starting "**" is skipped before the form-command check, so such lines may stand
    // inside a block.
    if (l.rfind("**", 0) == 0) {
        out.What = BlockItemLine::Kind::Skipped;
        return std::nullopt;
    }
    if (!IsFormCommandLine(l))
        return CheckboxExpectedMessage(lineNumber);
    // Drops the two-character "*|" prefix.
    std::string text = l.substr(2);
    const char first = text.empty() ? '\0' : text[0];
    // The closing mark must match the block's kind: ")" ends a radio block and "}" ends a
    // check-box block. The other mark falls through and is read as an item line.
    if (first == (radio ? ')' : '}')) {
        out.What = BlockItemLine::Kind::End;
        return std::nullopt;
    }
    if (first == '[' || first == '{' || first == '(')
        return StoppingError("Error in line " + std::to_string(lineNumber) + ".  Groups cannot be nested.");
    if (radio) {
        // In radio blocks "//checked" marks the item and is cut off together with everything after
        // it, before the caption and names are split.
        const auto mark = text.find("//checked");
        if (mark != std::string::npos) {
            out.Marked = true;
            text.resize(mark);
        }
    }
    const auto bar = text.find('|');
    // A line with no "|" is not an item, and Marked is reset so that a "//checked" on it has no
    // effect.
    if (bar == std::string::npos) {
        out.What = BlockItemLine::Kind::Ignored;
        out.Marked = false;
        return std::nullopt;
    }
    out.What = BlockItemLine::Kind::Item;
    out.Caption = text.substr(0, bar);
    // The names after the caption's "|" are split without limit, and more than ItemNamesMax (20)
    // fails the whole line.
    const auto names = SplitFields(text.substr(bar + 1), std::string::npos);
    if (names.size() > ItemNamesMax)
        return InputErrorMessage(line);
    for (const auto& raw : names) {
        // Each name is trimmed and cut to GroupNameMax (60) before a leading "_" is removed, so
        // "_" names keep at most 59 characters. An empty name counts as plain.
        std::string n = TrimmedBoth(raw).substr(0, GroupNameMax);
        const bool plain = n.empty() || n[0] != '_';
        if (!plain)
            n.erase(0, 1);
        out.Names.push_back(n);
        out.Plain.push_back(plain);
    }
    return std::nullopt;
}

std::optional<FormMessage> ParseTabWindowName(const std::string& line, std::string& name) {
    name.clear();
    // NAME= is found in any case, and its position indexes the original line.
    const auto key = UpperCase(line).find("NAME=");
    if (key == std::string::npos)
        return InputErrorMessage(line);
    std::size_t i = key + 5;
    // Spaces before the opening quote are skipped; any other character there is an input error.
    while (i < line.size() && line[i] == ' ')
        ++i;
    if (i >= line.size() || line[i] != '"')
        return InputErrorMessage(line);
    const auto close = line.find('"', i + 1);
    // An unclosed quote takes the rest of the line, so NAME= "Setup" and NAME="Setup both give
    // Setup.
    name = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    return std::nullopt;
}

} // namespace bramoli
