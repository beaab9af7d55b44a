// Splitting a command line into a program and its arguments, the way a shell splits words: blanks and
// tabs separate words, double quotes group (the quotes themselves are dropped). Nothing else is special,
// so Windows paths with backslashes pass unchanged. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace bramoli {

/// The words of a command line. A quoted group may sit inside a word ("a"b gives ab) and may be empty
/// ("" gives an empty word). Inside a group a doubled quote stands for one literal quote, so that any
/// path can be passed as one word (see QuoteArgument). An unclosed group runs to the end.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

/// The text in double quotes, every quote inside doubled: SplitCommandLine gives it back as one word.
std::string QuoteArgument(const std::string& text);

/// The text itself when SplitCommandLine keeps it one word unchanged (no blank, tab or quote, not
/// empty), else QuoteArgument(text).
std::string QuoteIfNeeded(const std::string& text);

} // namespace bramoli
