// Small whole-file helpers for the plain code: reading bytes and replacing a file atomically.
#pragma once

#include <string>
#include <vector>

namespace bramoli {

/// Whether the file can be opened for reading and is a regular file (not a directory, device, pipe or
/// socket); false with a reason ("Cannot open NAME: Permission denied", "NAME is not a regular file").
/// Callers check this before they change anything on the way to opening a file.
bool CheckReadableFile(const std::string& fileName, std::string& error);

/// Reads the whole file; false (with a reason) when it cannot be read.
bool ReadWholeFile(const std::string& fileName, std::string& content, std::string& error);

/// Splits bytes into lines at LF, CR LF or a lone CR; a last line without an end counts.
std::vector<std::string> SplitLines(const std::string& content);

/// Replaces the file with content only when all of it is written: a temporary file in the same
/// directory is written, flushed and renamed over the target. On failure the old file is untouched
/// and error names the file and the reason.
bool WriteFileAtomically(const std::string& fileName, const std::string& content, std::string& error);

} // namespace bramoli
