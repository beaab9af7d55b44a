// The help file of a form document: one text file of numbered topics, shown for a field's help number.
// Plain C++.
//
// A topic starts at a line ".TOPIC=n" and runs to the next ".TOPIC" or the end of the file. Lines of a
// topic flow together into one paragraph; a line that begins with a blank, or an empty line, keeps its
// line break. Files written here end lines with CR LF; a file that ends its lines with LF alone reads the
// same.
#pragma once

#include <string>
#include <string_view>

namespace bramoli {

/// The text shown when the help file holds no topic for the number.
inline constexpr const char* NoHelpTopicText = "Help is not available for this topic";

/// The text of topic n: the lines after the first line that is exactly ".TOPIC=n" (any case, blanks
/// after the number allowed), up to the next line that begins with ".TOPIC" or the end of the text. Kept
/// line breaks are CR LF; a line break that flows becomes one blank. NoHelpTopicText when no line is
/// the topic's.
std::string GetHelpText(std::string_view text, int n);

/// The help file of a form document: the path up to the first "." of its file-name part, then ".HLP",
/// found under a name differing only in letter case when that one does not exist.
std::string HelpFileName(const std::string& documentPath);

/// Reads a help file whole. On a read failure text becomes "IO error" (or "Insufficient memory to load
/// help file." for a file too large to hold) and helpNumber becomes -1, so no topic is found in it.
void ReadHelpFile(const std::string& helpFile, std::string& text, int& helpNumber);

} // namespace bramoli
