// The recent-file list "BRAMOLI.FNL": plain text, one path a line, oldest first. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace bramoli {

inline constexpr std::size_t MaxRecentFiles = 8;

/// The list's file name in ProgramDir.
inline constexpr const char* RecentListFileName = "BRAMOLI.FNL";

/// The paths of the list file, oldest first; empty lines are skipped and only the newest 8 kept.
/// A missing or unreadable file gives an empty list.
std::vector<std::string> LoadRecentFiles(const std::string& fileName);

/// Writes the list (CR LF lines) through a temporary file; false with a reason on failure.
bool SaveRecentFiles(const std::string& fileName, const std::vector<std::string>& files, std::string& error);

/// Puts path at the newest end: an entry equal to it ignoring letter case goes first; a path of 3
/// characters or fewer is not listed; the oldest entries go while more than 8 remain.
void AddRecentFile(std::vector<std::string>& files, const std::string& path);

} // namespace bramoli
