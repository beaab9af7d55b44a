// The line files of form documents (documents, lookup files, image maps) as byte strings: reading
// lines (LF, CR LF, a last line without an end; a lone CR stays inside its line, so every line the
// writer copies comes back byte for byte), writing lines with CR LF, and replacing a file only when its
// new content is complete. Failures carry the error number the form messages show ("Error #2").
// Plain C++.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

/// The number shown in "Error ..." messages for an errno value: 2 for a missing file, 3 for a missing
/// directory, 5 for a refused access, otherwise the errno value itself.
int FileErrorNumber(int err);

/// Splits file content into lines: a line ends at LF, one CR before the LF is dropped, and a last line
/// without an end counts (a CR at its end is dropped too).
std::vector<std::string> SplitFileLines(std::string_view content);

/// The lines joined, each followed by CR LF.
std::string JoinFileLines(const std::vector<std::string>& lines);

/// Text files larger than this are refused (EFBIG): no deck, lookup or map file comes near it.
inline constexpr std::size_t LineFileMax = 256u << 20;

/// Reads a whole regular file. False with an FileErrorNumber when it cannot be read (devices, pipes,
/// directories and files beyond LineFileMax are refused, so a name can never make the reader block
/// or read without end).
bool ReadFileBytes(const std::string& path, std::string& content, int& error);

/// Reads the lines of a regular file (see SplitFileLines).
bool ReadFileLines(const std::string& path, std::vector<std::string>& lines, int& error);

/// Writes content to a temporary file "name.tmp-XXXXXX" beside path and renames it over path, so path
/// either keeps its old content or gets the whole new one. An existing file keeps its permissions.
bool ReplaceFileAtomic(const std::string& path, const std::string& content, int& error);

/// Copies the file from over the file to (replacing it atomically).
bool CopyFileAtomic(const std::string& from, const std::string& to, int& error);

/// Deletes a file; false with an FileErrorNumber when that fails.
bool DeleteFileNumbered(const std::string& path, int& error);

} // namespace bramoli
