#include "textio.h"

#include "filereader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bramoli {

namespace {

std::string Reason(int err) {
    return std::strerror(err != 0 ? err : EIO);
}

/// Opens a file for reading without blocking (a FIFO without a writer would hang a blocking open) and
/// checks that it is a regular file. -1 with a message and the errno value when it is not.
int OpenRegularFile(const std::string& fileName, struct stat& st, std::string& error, int& err) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        error = "Cannot open " + fileName + ": " + Reason(err);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        error = "Cannot open " + fileName + ": " + Reason(err);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        // Opening a directory is refused access on the systems the form messages come from ("Error #5").
        err = S_ISDIR(st.st_mode) ? EACCES : EINVAL;
        ::close(fd);
        error = S_ISDIR(st.st_mode) ? fileName + " is a directory" : fileName + " is not a regular file";
        return -1;
    }
    return fd;
}

/// Reads fd to its end and hands each piece to take, which may stop the reading by returning false.
/// False with err set after a read error; false with err unchanged when take stopped.
bool ReadChunks(int fd, const std::function<bool(std::string_view)>& take, int& err) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0)
            return true;
        if (!take(std::string_view(buffer, static_cast<std::size_t>(n))))
            return false;
    }
}

std::string TooLargeMessage(const std::string& fileName) {
    return fileName + " is too large to read (more than " + std::to_string(MaxTextFileSize >> 20) + " MB)";
}

bool WriteAll(int fd, std::string_view content, int& err) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n); // a short write goes round again and then reports its errno
    }
    return true;
}

/// The mode a newly created file gets: 0666 less the process's umask, read without changing it.
mode_t NewFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    return 0666 & ~mask;
}

/// Whether the mode bits let a normal user write the file. Root may write anything, but a file marked
/// read-only is kept read-only for root too.
bool WritableByMode(const std::string& fileName, const struct stat& st) {
    if (::geteuid() == 0)
        return (st.st_mode & 0222) != 0;
    return ::access(fileName.c_str(), W_OK) == 0;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// The path a write to fileName replaces: a symbolic link is followed to the file it names.
std::string ReplacedPath(const std::string& fileName) {
    struct stat lst {};
    if (::lstat(fileName.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode))
        return fileName;
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    if (!resolved)
        return fileName; // a dangling link is replaced by the new file
    std::string path = resolved;
    std::free(resolved);
    return path;
}

/// How old a leftover temporary file must be before a save removes it. A save in progress holds a lock on
/// its temporary file from just after creating it until it closes it; the age covers the moments without
/// the lock, and the temporary files of writers that take none.
constexpr std::time_t StaleTemporaryAge = 10 * 60;

/// The name of the temporary files a save of the file named base uses: base (cut to 200 bytes, so the
/// name stays within the length a file name may have) followed by ".tmp-XXXXXX".
std::string TemporaryPrefix(const std::string& base) {
    return base.substr(0, 200) + ".tmp-";
}

/// Whether name is prefix followed by the six letters or digits mkostemp puts in place of "XXXXXX".
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

/// Removes the temporary files that killed saves of a file left in dir: regular files of exactly our
/// temporary name for that file (prefix), unchanged for StaleTemporaryAge, and unlocked, so no save in
/// progress owns them. Anything else, links included, is left alone.
void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(d)) {
        if (!IsTemporaryName(entry->d_name, prefix))
            continue;
        const int fd = ::openat(::dirfd(d), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat named {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= StaleTemporaryAge &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(d), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == st.st_ino && named.st_dev == st.st_dev)
            (void)::unlinkat(::dirfd(d), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

} // namespace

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

int OpenRegularFileForReading(const std::string& fileName, std::uint64_t& size, std::string& error) {
    struct stat st {};
    int err = 0;
    const int fd = OpenRegularFile(fileName, st, error, err);
    size = fd >= 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return fd;
}

bool CheckReadableFile(const std::string& fileName, std::string& error, std::uint64_t maxBytes) {
    struct stat st {};
    int err = 0;
    const int fd = OpenRegularFile(fileName, st, error, err);
    if (fd < 0)
        return false;
    ::close(fd);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size <= maxBytes)
        return true;
    error = fileName + " is too large (" + std::to_string(size) + " bytes; at most " +
            std::to_string(maxBytes) + ")";
    return false;
}

std::string UnreadableFileReason(const std::string& fileName, std::uint64_t maxBytes) {
    struct stat st {};
    std::string message;
    int err = 0;
    const int fd = OpenRegularFile(fileName, st, message, err);
    if (fd >= 0) {
        ::close(fd);
        const auto size = static_cast<std::uint64_t>(st.st_size);
        if (size <= maxBytes)
            return {};
        return "is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) + ")";
    }
    // The mode is known when the file opened but is of another kind.
    if (S_ISDIR(st.st_mode))
        return "is a directory";
    if (S_ISFIFO(st.st_mode))
        return "is not a regular file (a FIFO)";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "is not a regular file (a device)";
    if (S_ISSOCK(st.st_mode))
        return "is not a regular file (a socket)";
    if (err == ENOENT)
        return "does not exist";
    return "cannot be opened: " + Reason(err);
}

bool ReadWholeFile(const std::string& fileName, std::string& content, std::string& error, int* errorNumber) {
    content.clear();
    int err = 0;
    const auto fail = [&](std::string message) {
        content.clear();
        content.shrink_to_fit();
        error = std::move(message);
        if (errorNumber)
            *errorNumber = err;
        return false;
    };
    struct stat st {};
    std::string message;
    const int fd = OpenRegularFile(fileName, st, message, err);
    if (fd < 0)
        return fail(message);
    if (static_cast<unsigned long long>(st.st_size) > MaxTextFileSize) {
        ::close(fd);
        err = EFBIG;
        return fail(TooLargeMessage(fileName));
    }
    content.reserve(static_cast<std::size_t>(st.st_size));
    bool tooLarge = false;
    const bool read = ReadChunks(
        fd,
        [&](std::string_view piece) {
            // The file may grow while it is read.
            tooLarge = content.size() + piece.size() > MaxTextFileSize;
            if (!tooLarge)
                content.append(piece);
            return !tooLarge;
        },
        err);
    ::close(fd);
    if (tooLarge) {
        err = EFBIG;
        return fail(TooLargeMessage(fileName));
    }
    if (!read)
        return fail("Cannot read " + fileName + ": " + Reason(err));
    if (errorNumber)
        *errorNumber = 0;
    return true;
}

std::vector<std::string> SplitLines(std::string_view content) {
    std::vector<std::string> lines;
    ForEachLine(content, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

bool EndsWithLineEnd(std::string_view content) {
    return content.empty() || content.back() == '\n';
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool ReadFileLines(const std::string& fileName, std::vector<std::string>& lines, int& error) {
    lines.clear();
    std::string content, message;
    int err = 0;
    if (!ReadWholeFile(fileName, content, message, &err)) {
        error = FileErrorNumber(err);
        return false;
    }
    error = 0;
    lines = SplitLines(content);
    return true;
}

namespace {

/// Replaces fileName with what write puts into the temporary file (it returns false with the errno
/// value). newMode, when not negative, is the mode the replacement gets even over an existing file.
bool ReplaceFile(const std::string& fileName, const std::function<bool(int fd, int& err)>& write,
                 std::string& error, int* errorNumber, bool sync, int newMode = -1) {
    int err = 0;
    const auto fail = [&](std::string message) {
        error = std::move(message);
        if (errorNumber)
            *errorNumber = err != 0 ? err : EIO;
        return false;
    };
    const auto cannotWrite = [&] { return fail("Cannot write " + fileName + ": " + Reason(err)); };

    const std::string target = ReplacedPath(fileName);
    mode_t mode = NewFileMode();
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) {
            err = EISDIR;
            return cannotWrite();
        }
        if (!S_ISREG(old.st_mode)) {
            err = EINVAL;
            return fail("Cannot write " + fileName + ": it is not a regular file");
        }
        if (!WritableByMode(target, old)) {
            err = EACCES;
            return cannotWrite();
        }
        mode = old.st_mode & 07777;
    }
    if (newMode >= 0)
        mode = static_cast<mode_t>(newMode);

    const std::string dir = DirectoryOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string prefix =
        TemporaryPrefix(slash == std::string::npos ? target : target.substr(slash + 1));
    std::string temp =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + prefix + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return cannotWrite();
    }
    // The lock tells a later save that this temporary file is in use; it ends with the descriptor.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    // mkostemp makes the file 0600; the replacement gets the mode the user had (or would have had), and
    // the old owner where the rights allow it. Neither stops the write: the content matters more.
    const bool kept =
        ::fchmod(fd, mode) == 0 && (!exists || ::geteuid() != 0 || ::fchown(fd, old.st_uid, old.st_gid) == 0);
    (void)kept;
    bool ok = write(fd, err);
    // ENOSPC and EIO of delayed writes surface here at the latest; a file system that cannot sync
    // (EINVAL) has nothing to flush.
    if (ok && sync && ::fsync(fd) != 0 && errno != EINVAL) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return cannotWrite();
    }
    // The rename itself is made durable by syncing the directory; the new file is in place whatever
    // this gives, so a directory that cannot be synced is no failure.
    const int dirFd = sync ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    // Scratch files are written by the thousand into one folder: only lasting saves look for leftovers.
    if (sync)
        RemoveStaleTemporaries(dir, prefix);
    if (errorNumber)
        *errorNumber = 0;
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& fileName, const std::string& content, std::string& error,
                         int* errorNumber) {
    return ReplaceFile(
        fileName, [&](int fd, int& err) { return WriteAll(fd, content, err); }, error, errorNumber, true);
}

bool WriteScratchFileAtomically(const std::string& fileName, const std::string& content, std::string& error,
                                int* errorNumber) {
    return ReplaceFile(
        fileName, [&](int fd, int& err) { return WriteAll(fd, content, err); }, error, errorNumber, false);
}

bool CopyFileAtomically(const std::string& source, const std::string& target, std::string& error,
                        int* errorNumber) {
    struct stat st {};
    int err = 0;
    const int in = OpenRegularFile(source, st, error, err);
    if (in < 0) {
        if (errorNumber)
            *errorNumber = err;
        return false;
    }
    int readErr = 0;
    const bool ok = ReplaceFile(
        target,
        [&](int fd, int& writeErr) {
            bool written = true;
            const bool read = ReadChunks(
                in, [&](std::string_view piece) { return written = WriteAll(fd, piece, writeErr); }, readErr);
            if (!read && written)
                writeErr = readErr;
            return read;
        },
        error, errorNumber, true, static_cast<int>(st.st_mode & 0777));
    ::close(in);
    if (!ok && readErr != 0)
        error = "Cannot read " + source + ": " + Reason(readErr);
    return ok;
}

} // namespace bramoli
