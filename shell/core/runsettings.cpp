/*
 * Reads and writes BRAMOLI.RUN, knowing only the ParallelRuns key and carrying every other line
 * through unchanged in OtherLines. ReadRunSettings checks the file, reads it and hands the text to
 * ParseRunSettings; WriteRunSettings writes the text of FormatRunSettings, which puts ParallelRuns
 * first and the kept lines after it.
 */
#include "runsettings.h"

#include "lib1.h"
#include "textio.h"

#include <algorithm>
#include <sys/stat.h>
#include <thread>

namespace bramoli {

namespace {

constexpr const char* ParallelRunsKey = "ParallelRuns";

/// A file this small holds every setting there is; anything larger is not a settings file.
constexpr std::uint64_t MaxRunSettingsBytes = 64 * 1024;

} // namespace

int DefaultParallelRuns() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may give 0, which the clamp raises to 1, and the min keeps the cast to
    // int in range; 128 cores give 64.
    return std::clamp(static_cast<int>(std::min(cores, 1024u)), 1, MaxParallelRuns);
}

int EffectiveParallelRuns(const TRunSettings& settings) {
    return settings.ParallelRuns >= 1 ? std::min(settings.ParallelRuns, MaxParallelRuns)
                                      : DefaultParallelRuns();
}

bool ParseRunSettings(const std::string& text, TRunSettings& settings, std::string& error) {
    settings = TRunSettings{};
    int number = 0;
    bool ok = true;
    ForEachLine(text, [&](std::string_view view) {
        ++number;
        // After a bad value the remaining lines are still visited but ignored, so the first error
        // is the one reported.
        if (!ok)
            return;
        // Line ends are the file's own: stray carriage returns at a line's end go with them.
        while (!view.empty() && view.back() == '\r')
            view.remove_suffix(1);
        const std::string line(view);
        const auto eq = line.find('=');
        if (eq != std::string::npos && TrimmedBoth(line.substr(0, eq)) == ParallelRunsKey) {
            const std::optional<int> value = ParseInteger(line.substr(eq + 1));
            if (!value || *value < 1 || *value > MaxParallelRuns) {
                error = "Line " + std::to_string(number) + ": " + ParallelRunsKey +
                        " must be a whole number from 1 to " + std::to_string(MaxParallelRuns) + ", not \"" +
                        TrimmedBoth(line.substr(eq + 1)) + "\".";
                ok = false;
                return;
            }
            // A later ParallelRuns line overrides an earlier one.
            settings.ParallelRuns = *value;
            return;
        }
        settings.OtherLines.push_back(line);
    });
    return ok;
}

std::string FormatRunSettings(const TRunSettings& settings) {
    std::string text;
    if (settings.ParallelRuns >= 1)
        text += std::string(ParallelRunsKey) + "=" + std::to_string(settings.ParallelRuns) + "\n";
    for (const std::string& line : settings.OtherLines)
        text += line + "\n";
    return text;
}

bool ReadRunSettings(const std::string& fileName, TRunSettings& settings, std::string& error) {
    settings = TRunSettings{};
    struct stat st {};
    // Only a file that does not exist counts as default settings; any other lstat failure goes on
    // to CheckReadableFile, which is given the 64 KiB limit.
    if (::lstat(fileName.c_str(), &st) != 0 && errno == ENOENT)
        return true;
    std::string content;
    if (!CheckReadableFile(fileName, error, MaxRunSettingsBytes) || !ReadWholeFile(fileName, content, error))
        return false;
    std::string what;
    if (!ParseRunSettings(content, settings, what)) {
        error = fileName + ": " + what;
        return false;
    }
    return true;
}

bool WriteRunSettings(const std::string& fileName, const TRunSettings& settings, std::string& error) {
    return WriteFileAtomically(fileName, FormatRunSettings(settings), error);
}

} // namespace bramoli
