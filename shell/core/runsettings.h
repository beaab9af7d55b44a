// Settings of table runs kept beside the defaults file, in "BRAMOLI.RUN": lines "Key=Value". The
// defaults file's fixed layout stays as it is for other installations that read it. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace bramoli {

/// The file's name beside the program.
inline constexpr const char* RunSettingsFileName = "BRAMOLI.RUN";

/// The most engines a table runs at once.
inline constexpr int MaxParallelRuns = 64;

struct TRunSettings {
    /// How many engines a table runs at once (1 .. MaxParallelRuns); 0 when the file does not say,
    /// which means DefaultParallelRuns().
    int ParallelRuns = 0;
    /// Lines this version does not know, kept as read and written back after its own.
    std::vector<std::string> OtherLines;
};

/// The processor cores there are (at least 1, at most MaxParallelRuns).
int DefaultParallelRuns();

/// The number of engines to run at once by these settings.
int EffectiveParallelRuns(const TRunSettings& settings);

/// Reads the text of the file. A "ParallelRuns" value that is not a whole number from 1 to
/// MaxParallelRuns gives false and error naming the line; settings then holds what was read before it.
bool ParseRunSettings(const std::string& text, TRunSettings& settings, std::string& error);

/// The text of the file: "ParallelRuns=N" when set, then the other lines, each ended with a line feed.
std::string FormatRunSettings(const TRunSettings& settings);

/// Reads the file; a missing file gives the default settings and true. False with error naming the file
/// and what is wrong for a file that cannot be read or has a bad value.
bool ReadRunSettings(const std::string& fileName, TRunSettings& settings, std::string& error);

/// Writes the file through the atomic writer. False with error naming the file and the reason.
bool WriteRunSettings(const std::string& fileName, const TRunSettings& settings, std::string& error);

} // namespace bramoli
