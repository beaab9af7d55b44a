/*
 * Parses index-file content into a TIndexFile. ParseIndexFile splits the content with ForEachLine,
 * takes three heading lines, then reads pairs of a name line and a file line. SplitIndexFileLine
 * breaks each file line into document, picture and help file. CompleteIndexPath resolves a written
 * path against the index file's directory.
 */
#include "indexfile.h"

#include "lib1.h"
#include "paths.h"
#include "textfile.h"
#include "textio.h"

#include <algorithm>

namespace bramoli {

namespace {

// Drops leading blanks only; an empty or all-blank view yields an empty view.
std::string_view SkipBlanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

/// Splits at the first blank: the word before it and the rest after it (the blank itself dropped).
std::pair<std::string_view, std::string_view> SplitAtBlank(std::string_view s) {
    const std::size_t blank = s.find(' ');
    if (blank == std::string_view::npos)
        return {s, {}};
    return {s.substr(0, blank), s.substr(blank + 1)};
}

} // namespace

myObject SplitIndexFileLine(std::string_view line) {
    std::string text(line);
    // Commas become blanks, so "A.QVX,B.PIC,C.HLP" splits into document "A.QVX", then picture
    // "B.PIC", then help "C.HLP".
    std::replace(text.begin(), text.end(), ',', ' ');
    const auto [document, rest] = SplitAtBlank(SkipBlanks(text));
    const auto [picture, help] = SplitAtBlank(SkipBlanks(rest));
    std::string helpFile(help);
    // Only blanks are trimmed here: a control character may belong to a file name on this system.
    const std::size_t first = helpFile.find_first_not_of(' ');
    const std::size_t last = helpFile.find_last_not_of(' ');
    helpFile = first == std::string::npos ? std::string() : helpFile.substr(first, last - first + 1);
    return {std::string(document), std::string(picture), helpFile};
}

TIndexFile ParseIndexFile(std::string_view content) {
    std::vector<std::string_view> lines;
    ForEachLine(content, [&](std::string_view line) { lines.push_back(line); });
    std::size_t next = 0;
    // Past the last line, readLine yields an empty line, so a missing heading or file line reads
    // as empty.
    const auto readLine = [&]() -> std::string_view { return next < lines.size() ? lines[next++] : ""; };

    TIndexFile index;
    index.Title = ShownLine(readLine(), ShortStringMax);
    index.Heading2 = ShownLine(readLine(), ShortStringMax);
    index.Heading3 = ShownLine(readLine(), ShortStringMax);
    // The loop runs at least once, so content of three lines or fewer still yields one entry, and
    // a name line without a following file line gets empty files.
    do {
        TIndexEntry entry;
        entry.Name = ShownLine(readLine(), ShortStringMax);
        entry.Files = SplitIndexFileLine(readLine());
        index.Entries.push_back(std::move(entry));
    } while (next < lines.size());
    return index;
}

std::string CompleteIndexPath(const std::string& indexFile, const std::string& path) {
    const std::string bare = Unquote(path);
    // An empty or absolute path is returned unquoted; any other path is joined to the unquoted
    // index file's directory.
    if (bare.empty() || IsAbsolutePath(bare))
        return bare;
    return JoinPath(DirPart(Unquote(indexFile)), bare);
}

} // namespace bramoli
