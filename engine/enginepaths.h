// File names the engine derives from the deck path and from ASSIGN lines, and bounded file reading. Paths are
// joined with "/"; a dot in a directory name is no extension; letter case of directory parts is never
// changed.
#pragma once

#include <string>

namespace zephor {

/// Index of the file-name part: just after the last "/".
std::size_t FileNameStart(const std::string& path);

/// The directory part without its trailing "/" ("/" for a file in the root, "" for none).
std::string DirectoryOf(const std::string& path);

/// The deck path without the file name's extension (cut at its last "."); unchanged without one.
std::string DeckStem(const std::string& deck);

/// The listing: the deck path with its extension replaced by ".LST". A deck without an extension
/// gets ".LST" appended, so its listing never overwrites the deck itself.
std::string ListingPathFor(const std::string& deck);

/// The log: as the listing, with ".log".
std::string LogPathFor(const std::string& deck);

/// The plot file: the deck path cut at the file name's first "." followed by ".PLT" (appended when
/// the file name has no ".").
std::string PlotPathFor(const std::string& deck);

/// The path a file name of an ASSIGN line stands for: "\" read as "/", "***." replaced by the deck
/// path without its extension and ".", a relative name taken from the deck's directory.
std::string AssignedPath(const std::string& name, const std::string& deck);

/// The existing regular file at path, or one in the same directory whose name differs only in letter
/// case (the first such name in byte order); empty when there is none.
std::string FindFileIgnoringCase(const std::string& path);

/// Reads a regular file of at most max bytes into *content; false with *error ("not found", "is not
/// a file", "is larger than 16 MB", "cannot be read").
bool ReadFileLimited(const std::string& path, std::size_t max, std::string* content, std::string* error);

/// Whether two paths name the same file (the same inode when both exist, else the same normalised
/// absolute path).
bool SameFile(const std::string& a, const std::string& b);

} // namespace zephor
