// The help text of a project index entry: a plain text file shown as flowing paragraphs in the help
// text dialog. Plain C++.
//
// Lines flow together: each line gets a blank after it (two after a full stop, none after a line that
// already ends with a blank). An empty line ends a paragraph with an empty line, and a line that begins
// with a blank starts on a line of its own. Characters are those of the file's encoding (UTF-8 when
// the file is valid UTF-8, else Windows-1252, one character a byte).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bramoli {

/// The most characters the help text dialog shows, and the largest help file (in bytes) it takes.
inline constexpr std::size_t IndexHelpMax = 60000;

/// Of a line of a help file, at most this many characters are read; the rest is skipped.
inline constexpr std::size_t IndexHelpLineMax = 255;

/// Whether the first bytes of a file are the signature of a file for the Windows help viewer ("?_").
bool HasHelpViewerSignature(std::string_view firstBytes);

/// Appends the help text of the file content to text, as UTF-8 with CR LF line breaks, until text
/// holds IndexHelpMax characters; what would go beyond is dropped.
void AppendIndexHelpText(std::string_view content, std::string& text);

} // namespace bramoli
