// The one file layer for BRAMOLI's documents, settings, lists and backups: reading a whole regular file
// (bounded), splitting it into lines, joining lines with CR LF, and replacing a file atomically. Plain C++.
//
// Line rule: a line ends at LF; a CR directly before that LF belongs to the line end. A CR anywhere else
// (a lone CR, or a CR at the very end of the file) is a byte of its line. So every line that is not
// changed is written back byte for byte, and writing and reading again gives the same lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

/// The number shown in "Error #n" messages for an errno value: 2 for a missing file, 3 for a missing
/// directory, 5 for a refused access, otherwise the errno value itself.
int FileErrorNumber(int err);

/// Whether the file can be opened for reading and is a regular file (not a directory, device, pipe or
/// socket) of at most maxBytes; false with a reason ("Cannot open NAME: Permission denied", "NAME is not
/// a regular file", "NAME is too large (N bytes; at most M)"). Callers check this before they change
/// anything on the way to opening a file.
bool CheckReadableFile(const std::string& fileName, std::string& error, std::uint64_t maxBytes = UINT64_MAX);

/// Why the file cannot be read as a regular file of at most maxBytes, in words that follow its name:
/// "does not exist", "is a directory", "is not a regular file (a FIFO)", "is too large (N bytes; at most
/// M)", "cannot be opened: Too many levels of symbolic links"; empty when it can be read. Never blocks.
std::string UnreadableFileReason(const std::string& fileName, std::uint64_t maxBytes = UINT64_MAX);

/// Opens a regular file for reading without blocking (not even on a FIFO): the descriptor, which the
/// caller closes, and the file's size; -1 with the message CheckReadableFile gives.
int OpenRegularFileForReading(const std::string& fileName, std::uint64_t& size, std::string& error);

/// Text files larger than this are refused: no deck, list, lookup or settings file comes near it.
inline constexpr std::size_t MaxTextFileSize = std::size_t{256} << 20;

/// Reads a whole regular file of at most MaxTextFileSize bytes. Directories, devices, pipes and sockets
/// are refused without blocking. False with a message naming the file and the reason; *errorNumber (when
/// given) receives the errno value (EFBIG for a file too large, EACCES for a directory, EINVAL for another
/// special file).
bool ReadWholeFile(const std::string& fileName, std::string& content, std::string& error,
                   int* errorNumber = nullptr);

/// Calls fn(std::string_view line) for each line of the content by the line rule above, in order; a last
/// line without an end counts. The views point into content.
template <class Fn> void ForEachLine(std::string_view content, Fn&& fn) {
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            fn(content.substr(start));
            return;
        }
        std::size_t end = lf;
        if (end > start && content[end - 1] == '\r')
            --end;
        fn(content.substr(start, end - start));
        start = lf + 1;
    }
}

/// The lines of the content by the line rule above; a last line without an end counts.
std::vector<std::string> SplitLines(std::string_view content);

/// Whether the content's last line has a line end (true for empty content, which has no lines).
bool EndsWithLineEnd(std::string_view content);

/// Every line followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

/// Reads the lines of a regular file (ReadWholeFile, then SplitLines). False with the FileErrorNumber of
/// the failure, for the form messages that show "Error #n".
bool ReadFileLines(const std::string& fileName, std::vector<std::string>& lines, int& error);

/// Replaces the file with content only when all of it is on disk: a temporary file in the same directory
/// is written (every write checked), synced, given the old file's mode (a new file gets the usual mode for
/// the umask) and renamed over the target; then the directory is synced. A symbolic link is followed, so
/// the file it names is replaced. An existing target that is not a regular file, or that its mode bits
/// make read-only, is refused. On failure the old file is untouched, no temporary file is left, error
/// names the file and the reason ("Cannot write NAME: No space left on device") and *errorNumber (when
/// given) receives the errno value. The temporary file is NAME.tmp-XXXXXX, locked while it is written;
/// after a save, such files of NAME that killed saves left (unchanged for ten minutes and unlocked) are
/// removed.
bool WriteFileAtomically(const std::string& fileName, const std::string& content, std::string& error,
                         int* errorNumber = nullptr);

/// Copies the regular file source to target as WriteFileAtomically writes: streamed into a temporary file
/// beside the target, synced and renamed over it, so a failed copy leaves the old target (or none). The
/// copy takes the source's permission bits (a program copy stays runnable). A source that cannot be read
/// gives "Cannot open SOURCE: reason" or "Cannot read SOURCE: reason"; a failed write names the target.
bool CopyFileAtomically(const std::string& source, const std::string& target, std::string& error,
                        int* errorNumber = nullptr);

/// WriteFileAtomically for scratch files that are deleted after use (the run decks of a table): the same
/// temporary file, checked writes and close, and rename, but neither the file nor the directory is synced;
/// after a crash such a file is not wanted, and syncing thousands of them costs far more than writing them.
bool WriteScratchFileAtomically(const std::string& fileName, const std::string& content, std::string& error,
                                int* errorNumber = nullptr);

} // namespace bramoli
