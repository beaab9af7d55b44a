/*
 * Applies the form's setting command lines to a TFormState: font slots, alignments, tab stops, the
 * background, and the before and after commands. ApplySettingCommand switches on the command
 * already recognised and reads the slot digit and the arguments at fixed 1-based positions of the
 * line through CharAt and From. Each command changes only its own part of the state. A message is
 * returned when the line is wrong; nothing is returned when it was applied or when the command is
 * not a setting one.
 */
#include "settingcommands.h"

#include "lib1.h"

#include <cmath>

namespace bramoli {

namespace {

// The character at 1-based position pos, or 0 beyond the end.
char CharAt(const std::string& s, std::size_t pos) {
    return pos >= 1 && pos <= s.size() ? s[pos - 1] : '\0';
}

// The text from 1-based position pos on.
std::string From(const std::string& s, std::size_t pos) {
    return pos >= 1 && pos <= s.size() ? s.substr(pos - 1) : "";
}

// Slot "1" to "3" as index 0 to 2.
std::optional<int> Slot(char c) {
    if (c >= '1' && c <= '3')
        return c - '1';
    return std::nullopt;
}

bool Contains(const std::string& s, const char* what) {
    return s.find(what) != std::string::npos;
}

// A colour syntax error names the line number and the argument; a word that is no colour gets a
// message shaped by stopsWhenUnknown (COLOR passes true, BACKGROUND false). The target changes
// only on success.
std::optional<FormMessage> ApplyColorArgument(const std::string& arg, const std::string& line, int lineNumber,
                                              bool stopsWhenUnknown, TColor& target) {
    const ColorParseResult c = ParseColor(arg);
    if (c.Status == ColorStatus::SyntaxError)
        return ColorSyntaxMessage(lineNumber, arg);
    if (c.Status == ColorStatus::NotAColor)
        return UnrecognizedColorMessage(line, stopsWhenUnknown);
    target = c.Color;
    return std::nullopt;
}

std::optional<FormMessage> ApplyFont(const std::string& line, int lineNumber, TFormState& state) {
    // In a line written *|<FONT2> ARIAL 12, position 8 holds the slot digit 2 and the arguments
    // start at position 10.
    const auto slot = Slot(CharAt(line, 8));
    if (!slot)
        return InputErrorMessage(line);
    TFontSlot& font = state.Fonts[static_cast<std::size_t>(*slot)];
    // Tokens are upper-cased, so font names are stored in upper case; each token takes effect as
    // it is read, so an error leaves the earlier tokens applied.
    for (const std::string& token : FontTokens(UpperCase(From(line, 10)))) {
        if (token.empty())
            continue;
        // A token that begins with a digit must read as an integer through ParseInteger, else the
        // whole line is an input error.
        if (token[0] >= '0' && token[0] <= '9') {
            const auto size = ParseInteger(token);
            if (!size)
                return InputErrorMessage(line);
            font.Size = *size;
            continue;
        }
        const ColorParseResult c = ParseColor(token);
        if (c.Status == ColorStatus::SyntaxError)
            return ColorSyntaxMessage(lineNumber, token);
        if (c.Status == ColorStatus::Ok) {
            font.Color = c.Color;
            continue;
        }
        // A token containing a style word is skipped here and is never taken as a font name.
        if (Contains(token, "BOLD") || Contains(token, "ITALIC") || Contains(token, "UNDERLINE") ||
            Contains(token, "NONE"))
            continue;
        // Any other token is the font name, cut to FontNameMax characters; the last such token
        // wins.
        font.Name = token.substr(0, FontNameMax);
    }
    return std::nullopt;
}

std::optional<FormMessage> ApplyTab(const std::string& line, TFormState& state) {
    // The tab index 0 to 3 is at position 7, and the argument starts at position 9.
    const char c = CharAt(line, 7);
    if (c < '0' || c > '3')
        return InputErrorMessage(line);
    const auto px = TabStopPixels(UpperCase(From(line, 9)));
    if (!px)
        return InputErrorMessage(line);
    const auto index = static_cast<std::size_t>(c - '0');
    // Tab 0 is never negative: DEF (-1) becomes 0 there, while tabs 1 to 3 keep -1.
    state.Tabs[index] = index == 0 && *px < 0 ? 0 : *px;
    return std::nullopt;
}

} // namespace

std::vector<std::string> FontTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size())
            break;
        // Quotes are dropped and a quote never closed runs to the end: "TIMES NEW" 12 gives TIMES
        // NEW and 12, and "" gives an empty token.
        if (text[i] == '"') {
            const auto close = text.find('"', i + 1);
            const std::size_t end = close == std::string::npos ? text.size() : close;
            tokens.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && text[i] != ' ')
                ++i;
            tokens.push_back(text.substr(start, i - start));
        }
    }
    return tokens;
}

std::optional<int> TabStopPixels(const std::string& argument) {
    std::string arg = UpperCase(argument);
    const auto first = arg.find_first_not_of(' ');
    arg = first == std::string::npos ? std::string() : arg.substr(first);
    // The number is the leading run of digits, minus signs and dots, and everything after it is
    // the unit.
    const auto numEnd = arg.find_first_not_of("-0123456789.");
    std::string number = arg.substr(0, numEnd);
    const std::string unit = numEnd == std::string::npos ? std::string() : arg.substr(numEnd);
    // A unit beginning with DEF replaces the number with -1, so "DEF" alone gives -1.
    if (unit.rfind("DEF", 0) == 0)
        number = "-1";
    Real v = 0;
    if (!TryParseReal(number, v))
        return std::nullopt;
    // At 96 pixels to the inch, "1IN" gives 96 and "2.54CM" gives 96; no unit means pixels. CM is
    // tested before IN.
    if (Contains(unit, "CM"))
        v = v * 96 / 2.54L;
    else if (Contains(unit, "IN"))
        v = v * 96;
    v = std::round(v);
    // Beyond the pixel range of a window the number is no tab stop.
    if (!(v >= -1e6L && v <= 1e6L))
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<FormMessage> ApplySettingCommand(FormCommand cmd, const std::string& line, int lineNumber,
                                               TFormState& state) {
    switch (cmd) {
    case FormCommand::Font:
        return ApplyFont(line, lineNumber, state);
    case FormCommand::Size: {
        const auto slot = Slot(CharAt(line, 8));
        const auto size = ParseInteger(From(line, 10));
        // Both the slot and the size must read, else nothing changes.
        if (!slot || !size)
            return InputErrorMessage(line);
        state.Fonts[static_cast<std::size_t>(*slot)].Size = *size;
        return std::nullopt;
    }
    case FormCommand::Style: {
        const auto slot = Slot(CharAt(line, 9));
        if (!slot)
            return InputErrorMessage(line);
        const std::string words = UpperCase(TrimmedBoth(From(line, 11)));
        TFontStyle style;
        style.Bold = Contains(words, "BOLD");
        style.Italic = Contains(words, "ITALIC");
        style.Underline = Contains(words, "UNDERLINE");
        // NONE clears every style even when other words are present; words match as substrings, so
        // BOLDITALIC sets both bold and italic.
        if (Contains(words, "NONE"))
            style = TFontStyle{};
        // The style is replaced, not merged with the slot's earlier one.
        state.Fonts[static_cast<std::size_t>(*slot)].Style = style;
        return std::nullopt;
    }
    case FormCommand::Color: {
        const auto slot = Slot(CharAt(line, 9));
        if (!slot)
            return InputErrorMessage(line);
        return ApplyColorArgument(UpperCase(TrimmedBoth(From(line, 11))), line, lineNumber, true,
                                  state.Fonts[static_cast<std::size_t>(*slot)].Color);
    }
    case FormCommand::Align: {
        const auto slot = Slot(CharAt(line, 9));
        if (!slot)
            return InputErrorMessage(line);
        const std::string word = UpperCase(TrimmedBoth(From(line, 11)));
        TAlignment& a = state.Align[static_cast<std::size_t>(*slot)];
        // Checked in the order LEFT, RIGHT, CENTER, the last one found wins, so "LEFT CENTER"
        // centres; a text with none of them leaves the alignment as it was.
        if (Contains(word, "LEFT"))
            a = TAlignment::Left;
        if (Contains(word, "RIGHT"))
            a = TAlignment::Right;
        if (Contains(word, "CENTER"))
            a = TAlignment::Center;
        return std::nullopt;
    }
    case FormCommand::Tab:
        return ApplyTab(line, state);
    case FormCommand::Background: {
        TColor c = 0;
        // The colour goes into a local first, so a bad argument leaves the background unchanged;
        // the argument starts at position 15.
        auto msg = ApplyColorArgument(UpperCase(TrimmedBoth(From(line, 15))), line, lineNumber, false, c);
        if (!msg)
            state.Background = c;
        return msg;
    }
    case FormCommand::Before:
    case FormCommand::After: {
        // The command is the trimmed text after the first '>', or empty when the line has none.
        const auto gt = line.find('>');
        // Kept as written: the command names programs and files, and file names here are case-sensitive.
        const std::string command =
            gt == std::string::npos ? std::string() : TrimmedBoth(line.substr(gt + 1));
        (cmd == FormCommand::Before ? state.BeforeCommand : state.AfterCommand) = command;
        return std::nullopt;
    }
    // Other commands are not setting commands and change nothing here.
    default:
        return std::nullopt;
    }
}

} // namespace bramoli
