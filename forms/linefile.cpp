/*
 * Reads and writes whole files with POSIX calls as byte strings. Reading opens without blocking,
 * refuses anything but a regular file and stops at LineFileMax; the lines are then cut by
 * SplitFileLines. Writing goes to a temporary file beside the target, which takes the target's
 * mode, is synced and closed and then renamed over it. Every failure is reported through
 * FileErrorNumber.
 */
#include "linefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bramoli {

int FileErrorNumber(int err) {
    switch (err) {
    case ENOENT:
        return 2;
    case ENOTDIR:
        return 3;
    case EACCES:
    case EPERM:
        return 5;
    default:
        return err;
    }
}

// Content ending in LF gives no extra empty line, and empty content gives none: "a\r\nb\rc\n"
// gives "a" and "b\rc", and "a\n\n" gives "a" and "".
std::vector<std::string> SplitFileLines(std::string_view content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = content.size();
        std::size_t len = end - start;
        // Only one CR is dropped: "a\r\r\n" gives "a\r".
        if (len > 0 && content[start + len - 1] == '\r')
            --len;
        lines.emplace_back(content.substr(start, len));
        if (last)
            break;
        start = end + 1;
    }
    return lines;
}

std::string JoinFileLines(const std::vector<std::string>& lines) {
    std::string out;
    std::size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + 2;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool ReadFileBytes(const std::string& path, std::string& content, int& error) {
    content.clear();
    error = 0;
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; the stat check below then
    // refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = FileErrorNumber(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A directory gives 5; any other non-regular file, or a failed fstat (st stays zeroed),
        // gives the EINVAL value itself.
        error = S_ISDIR(st.st_mode) ? FileErrorNumber(EACCES) : FileErrorNumber(EINVAL);
        ::close(fd);
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = FileErrorNumber(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        // Checked before appending, so content never exceeds LineFileMax; a file of exactly that
        // size is accepted.
        if (content.size() + static_cast<std::size_t>(n) > LineFileMax) {
            error = FileErrorNumber(EFBIG);
            content.clear();
            ::close(fd);
            return false;
        }
        content.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReadFileLines(const std::string& path, std::vector<std::string>& lines, int& error) {
    std::string content;
    lines.clear();
    if (!ReadFileBytes(path, content, error))
        return false;
    lines = SplitFileLines(content);
    return true;
}

namespace {

bool WriteAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool ReplaceFileAtomic(const std::string& path, const std::string& content, int& error) {
    error = 0;
    // The temporary file sits in the same directory, so the rename stays within one file system.
    std::string tmpl = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error = FileErrorNumber(errno);
        return false;
    }
    struct stat st {};
    // mkstemp creates the file with mode 0600, so the target's permission bits, or 0644 for a new
    // file, are set explicitly; fchmod does not apply the umask.
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    (void)::fchmod(fd, mode); // a file system without modes still takes the content
    bool ok = WriteAll(fd, content);
    // EINVAL and EROFS from fsync are tolerated because the data has been written.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        ok = false;
    // errno is taken at once, before close or unlink can change it.
    int saved = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && std::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    // On any failure the temporary file is removed and path is left as it was.
    if (!ok) {
        ::unlink(tmpl.c_str());
        error = FileErrorNumber(saved != 0 ? saved : EIO);
    }
    return ok;
}

bool CopyFileAtomic(const std::string& from, const std::string& to, int& error) {
    std::string content;
    if (!ReadFileBytes(from, content, error))
        return false;
    return ReplaceFileAtomic(to, content, error);
}

bool DeleteFileNumbered(const std::string& path, int& error) {
    error = 0;
    if (::unlink(path.c_str()) != 0) {
        error = FileErrorNumber(errno);
        return false;
    }
    return true;
}

} // namespace bramoli
