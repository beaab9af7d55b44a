/*
 * Loads, saves and updates the recent-file list, keeping it oldest first and at most
 * MaxRecentFiles long.
 */
#include "recentfiles.h"

#include "lib1.h"
#include "textio.h"

#include <algorithm>

namespace bramoli {

std::vector<std::string> LoadRecentFiles(const std::string& fileName) {
    std::string content, error;
    std::vector<std::string> files;
    if (!ReadWholeFile(fileName, content, error))
        return files;
    for (const std::string& line : SplitLines(content))
        if (!line.empty())
            files.push_back(line);
    // Drops from the front, so the newest entries at the end are the ones kept.
    if (files.size() > MaxRecentFiles)
        files.erase(files.begin(), files.end() - MaxRecentFiles);
    return files;
}

bool SaveRecentFiles(const std::string& fileName, const std::vector<std::string>& files, std::string& error) {
    return WriteFileAtomically(fileName, JoinLinesCrLf(files), error);
}

void AddRecentFile(std::vector<std::string>& files, const std::string& path) {
    const std::string key = UpperCase(path);
    files.erase(
        std::remove_if(files.begin(), files.end(), [&](const std::string& f) { return UpperCase(f) == key; }),
        files.end());
    // Every case-insensitive match was removed above, so a path this short only drops out of the
    // list.
    if (path.size() > 3) {
        files.push_back(path);
        while (files.size() > MaxRecentFiles)
            files.erase(files.begin());
    }
}

} // namespace bramoli
