/*
 * Splits and joins path strings, and looks up files whatever the letter case of the file-name
 * part. Each split starts from FileNameStart, which treats "/", "\" and a drive prefix such as
 * "C:" as the end of the directory part, so all the helpers agree on where the name begins.
 * ResolveCase and DerivedFileExists touch the file system; the rest work on the text alone.
 */
#include "paths.h"

#include "lib1.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace bramoli {

// Example: "a\b/c.d" gives 4, "C:NAME" gives 2 and "NAME" gives 0.
std::size_t FileNameStart(const std::string& path) {
    const auto pos = path.find_last_of("/\\");
    std::size_t start = pos == std::string::npos ? 0 : pos + 1;
    // A drive prefix such as "C:NAME" ends the directory part too.
    if (start == 0 && path.size() >= 2 && path[1] == ':')
        start = 2;
    return start;
}

std::string FileNamePart(const std::string& path) {
    return path.substr(FileNameStart(path));
}

std::string DirPart(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    if (start == 0)
        return {};
    std::string dir = path.substr(0, start);
    if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    return dir;
}

bool HasDirPart(const std::string& path) {
    return FileNameStart(path) > 0;
}

bool IsAbsolutePath(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() >= 2 && path[1] == ':');
}

// A dot inside the directory part does not count, so "/x.dir/run" gives ""; the cut keeps the dot
// and three characters, so ".o123" gives ".O12".
std::string ExtensionKey(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || dot < start)
        return {};
    return UpperCase(path.substr(dot, 4));
}

std::string UpToLastDot(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || dot < start)
        return path;
    return path.substr(0, dot);
}

std::string UpToFirstDot(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    const auto dot = path.find('.', start);
    if (dot == std::string::npos)
        return path;
    return path.substr(0, dot);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (dir.back() == '/' || dir.back() == '\\')
        return dir + name;
    return dir + "/" + name;
}

static bool IsFile(const fs::path& p) {
    std::error_code ec;
    const auto st = fs::status(p, ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

// Only the file-name part is matched ignoring case, inside the directory as written (or "." when
// there is none). Among several matches the smallest by byte order wins, and a listing error ends
// the scan with whatever matched so far.
std::string ResolveCase(const std::string& path) {
    if (path.empty() || IsFile(path))
        return path;
    const std::string name = FileNamePart(path);
    if (name.empty())
        return path;
    std::string dir = DirPart(path);
    const std::string searchDir = dir.empty() ? std::string(".") : dir;
    const std::string wanted = UpperCase(name);
    std::error_code ec;
    fs::directory_iterator it(searchDir, ec), end;
    std::string best;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (UpperCase(candidate) == wanted && IsFile(it->path())) {
            // Several spellings may exist; take the first in name order so the choice is stable.
            if (best.empty() || candidate < best)
                best = candidate;
        }
    }
    if (best.empty())
        return path;
    return path.substr(0, FileNameStart(path)) + best;
}

bool DerivedFileExists(const std::string& path) {
    return !path.empty() && IsFile(ResolveCase(path));
}

} // namespace bramoli
