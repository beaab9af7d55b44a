// Path helpers for names the program derives from document names. Plain C++.
// Paths are joined with "/"; "\" and a drive prefix ("C:") written by Windows decks are accepted as
// separators when a name is taken apart. Letter case of directory parts is never changed.
#pragma once

#include <string>

namespace bramoli {

/// Index just after the last separator ("/", "\" or a drive ":"), 0 when there is none.
std::size_t FileNameStart(const std::string& path);

/// The file-name part: "/a.b/c.dck" gives "c.dck".
std::string FileNamePart(const std::string& path);

/// The directory part without its trailing separator: "/a/b.dck" gives "/a"; "" when there is none;
/// "/b.dck" gives "/".
std::string DirPart(const std::string& path);

/// Whether the name carries a directory part (a separator or a drive prefix).
bool HasDirPart(const std::string& path);

/// Whether the path is absolute: it begins with "/" (or "\", or a drive prefix such as "C:", as paths
/// written on Windows do).
bool IsAbsolutePath(const std::string& path);

/// The extension used to decide file kinds: the file-name part's last "." and what follows,
/// upper-cased and cut to 4 characters (".DCK", ".QVD", ".O12" from ".o123"); "" without a dot.
std::string ExtensionKey(const std::string& path);

/// The path without the file-name part's extension, cut at the file name's last ".".
std::string UpToLastDot(const std::string& path);

/// The path cut at the file name's first ".": "/x.dir/run.a.dck" gives "/x.dir/run".
std::string UpToFirstDot(const std::string& path);

/// dir + "/" + name (no doubled separator; name alone when dir is empty).
std::string JoinPath(const std::string& dir, const std::string& name);

/// The path of an existing file: the path itself when it exists, else a file in the same directory whose
/// name differs only in letter case, else the path unchanged. Every existence test and open of a derived
/// or document-named file goes through this.
std::string ResolveCase(const std::string& path);

/// Whether a file (not a directory) exists at the path or under a name differing only in case.
bool DerivedFileExists(const std::string& path);

} // namespace bramoli
