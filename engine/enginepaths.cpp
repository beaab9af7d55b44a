/*
 * Derives the listing, log, plot and ASSIGN paths from the deck path by string work on "/"
 * separators, finds files whose names differ only in letter case, reads files under a byte limit
 * and tests two paths for the same file. FileNameStart is the shared cut point, so extensions are
 * looked for only after the last "/". Every filesystem query takes an error_code, so a missing
 * entry gives false or an empty result.
 */
#include "enginepaths.h"

#include "textutil.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace zephor {

namespace {

// Cuts at the first dot of the file name, not the last: "/d/run.v2.dck" gives "/d/run".
std::string UpToFirstDot(const std::string& path) {
    const auto dot = path.find('.', FileNameStart(path));
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

std::size_t FileNameStart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    if (start == 0)
        return {};
    // A file directly under the root keeps "/", since an empty result means the path has no
    // directory.
    if (start == 1)
        return "/";
    return path.substr(0, start - 1);
}

std::string DeckStem(const std::string& deck) {
    const auto dot = deck.rfind('.');
    // A dot found only before the file name lies in a directory: "/a.b/deck" stays unchanged.
    if (dot == std::string::npos || dot < FileNameStart(deck))
        return deck;
    return deck.substr(0, dot);
}

std::string ListingPathFor(const std::string& deck) {
    return DeckStem(deck) + ".LST";
}

std::string LogPathFor(const std::string& deck) {
    return DeckStem(deck) + ".log";
}

std::string PlotPathFor(const std::string& deck) {
    return UpToFirstDot(deck) + ".PLT";
}

std::string AssignedPath(const std::string& name, const std::string& deck) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // Only the first "***." is replaced: "***.dat" with the deck "/d/run.dck" becomes
    // "/d/run.dat".
    if (const auto star = path.find("***."); star != std::string::npos)
        path.replace(star, 4, DeckStem(deck) + ".");
    if (!path.empty() && path.front() != '/') {
        const std::string dir = DirectoryOf(deck);
        if (!dir.empty())
            path = (dir == "/" ? dir : dir + "/") + path;
    }
    return path;
}

std::string FindFileIgnoringCase(const std::string& path) {
    if (path.empty())
        return {};
    if (IsRegularFile(path))
        return path;
    const std::size_t start = FileNameStart(path);
    const std::string wanted = UpperAscii(path.substr(start));
    if (wanted.empty())
        return {};
    const std::string dir = DirectoryOf(path);
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? std::string(".") : dir, ec);
    std::string best;
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        // Of several case variants the byte-wise smallest name wins, so the result does not depend
        // on directory order.
        if (UpperAscii(candidate) == wanted && (best.empty() || candidate < best) &&
            IsRegularFile(path.substr(0, start) + candidate))
            best = candidate;
    }
    return best.empty() ? std::string() : path.substr(0, start) + best;
}

bool ReadFileLimited(const std::string& path, std::size_t max, std::string* content, std::string* error) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        *error = "not found";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        *error = "is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot be opened";
        return false;
    }
    content->clear();
    // Read in pieces and stop past the limit, so an oversized file is never taken whole.
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        content->append(buffer, static_cast<std::size_t>(in.gcount()));
        // The size is checked after every 64 KiB chunk, so at most max plus one chunk is held
        // before giving up; a file of exactly max bytes is accepted.
        if (content->size() > max) {
            *error = "is larger than " + std::to_string(max >> 20) + " MB";
            return false;
        }
    }
    // End of file only sets failbit and ends the loop; badbit marks a real read error.
    if (in.bad()) {
        *error = "cannot be read";
        return false;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec)
            return same;
    }
    // When either file is missing or equivalent fails, normalised absolute paths are compared, so
    // "/d/./x.LST" matches "/d/x.LST" before it exists.
    const fs::path pa = fs::absolute(a, ec).lexically_normal();
    const fs::path pb = fs::absolute(b, ec).lexically_normal();
    return pa == pb;
}

} // namespace zephor
