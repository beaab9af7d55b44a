// Project index files (".IDX"): three heading lines, then entries of two lines each, a display name
// and a file line naming the entry's document, picture and help file. Plain C++.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

/// The files of one index entry, as the file line names them (paths are kept whole).
struct myObject {
    std::string Document;
    std::string Picture;
    std::string HelpFile;
    bool operator==(const myObject&) const = default;
};

/// One entry: the text shown in the list and its files.
struct TIndexEntry {
    std::string Name;
    myObject Files;
    bool operator==(const TIndexEntry&) const = default;
};

/// A whole index file. The headings and names are UTF-8, each decoded from its line (UTF-8 when the
/// line is valid UTF-8, else Windows-1252) and cut to 255 characters.
struct TIndexFile {
    std::string Title;
    std::string Heading2;
    std::string Heading3;
    /// Never empty: a file that ends after its headings holds one empty entry.
    std::vector<TIndexEntry> Entries;
};

/// Splits a file line: commas count as blanks; the first word is the document, the next the picture,
/// and the rest (trimmed) the help file.
myObject SplitIndexFileLine(std::string_view line);

/// Reads the content of an index file (lines end with LF or CR LF; missing lines read as empty).
TIndexFile ParseIndexFile(std::string_view content);

/// A path written in an index file, completed with the index file's directory unless it is absolute.
std::string CompleteIndexPath(const std::string& indexFile, const std::string& path);

} // namespace bramoli
