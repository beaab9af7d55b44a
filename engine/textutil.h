// Small text helpers of the engine: letter case, blanks, words, names and locale-independent numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephor {

/// Upper-cases the letters a to z only; every other byte is kept.
std::string UpperAscii(std::string_view text);

/// Whether the byte separates words: blank, tab, carriage return, form feed or vertical tab.
bool IsBlank(char c);

/// The text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);

/// The blank-separated words of a text.
std::vector<std::string_view> SplitWords(std::string_view text);

/// Whether the byte may start a name (a letter) or continue it (letter, digit, underscore).
bool IsNameStart(char c);
bool IsNameChar(char c);

/// Whether the whole text is a name: a letter followed by letters, digits and underscores.
bool IsValidName(std::string_view text);

/// Reads a whole token as a finite real number ("1.25E+01", "-3", "+.5"); nothing on any other text.
std::optional<double> ParseReal(std::string_view token);

/// Reads a whole token as an integer ("12", "-4", "+7"); nothing on any other text or on overflow.
std::optional<long long> ParseInteger(std::string_view token);

/// Writes a value in the column files' format into buffer (at least 32 bytes) and returns its length:
/// scientific, 8 significant digits, capital E ("1.2500000E+01", "-3.0000000E-02").
std::size_t FormatColumnReal(double value, char* buffer);

/// The shortest text that reads back as the same value ("12.5", "1E-05"; a negative zero is "0"), for
/// listings and messages.
std::string ShortReal(double value);

/// The text cut to at most max bytes, with "..." marking a cut, for quoting deck text in messages.
std::string Excerpt(std::string_view text, std::size_t max = 40);

} // namespace zephor
