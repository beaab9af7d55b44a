#include "filereplace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvaline {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

bool InGroup(gid_t gid) {
    if (getegid() == gid)
        return true;
    const int n = getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

// Whether the mode bits of the class this process falls into (owner, group, others) allow writing.
bool WritableByModeBits(const struct stat& st) {
    if (geteuid() == st.st_uid)
        return (st.st_mode & S_IWUSR) != 0;
    if (InGroup(st.st_gid))
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// fsync, where a file system that cannot sync (EINVAL, EROFS) counts as done.
bool Synced(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

// The file a write to path replaces: a symbolic link is resolved once, to the file it finally names, so
// the link stays and its file gets the content. A dangling link is replaced by the new file.
std::string ReplacedFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A leftover temporary file is removed only when nothing has changed it for this long and nobody holds
// its lock: a save in progress locks its temporary file from just after creating it until it is closed.
constexpr std::time_t StaleAge = 10 * 60;

// Whether name is prefix and the six letters or digits mkostemp puts in place of "XXXXXX".
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Removes the temporary files that killed saves of the file left in dir (regular files of exactly the
// temporary name, old enough and unlocked); links and every other name are left alone.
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
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= StaleAge &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(d), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == st.st_ino && named.st_dev == st.st_dev)
            (void)::unlinkat(::dirfd(d), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

} // namespace

std::optional<std::string> ReplaceFileContent(const std::string& linkOrPath, std::string_view bytes) {
    const std::string path = ReplacedFile(linkOrPath);
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return Reason(errno);
    if (exists && !S_ISREG(old.st_mode))
        return std::string(S_ISDIR(old.st_mode) ? "it is a directory" : "it is not a regular file");
    if (exists && !WritableByModeBits(old))
        return std::string("the file is read-only");

    // ".tmp-" marks the name as ours: a user's "X.sl7.backup" must never look like a leftover.
    const std::string prefix = BaseName(path) + ".tmp-";
    std::string temp = DirectoryOf(path) + "/" + prefix + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Reason(errno);
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    bool ok = true;
    int error = 0;
    const auto fail = [&] {
        if (ok) {
            ok = false;
            error = errno;
        }
    };
    if (exists) {
        // The owner first: changing it clears set-id bits, which the mode then puts back.
        if (geteuid() == 0)
            (void)::fchown(fd, old.st_uid, old.st_gid);
        (void)::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    if (!WriteAll(fd, bytes))
        fail();
    // The content reaches the disk before the name points to it.
    if (ok && !Synced(fd))
        fail();
    if (::close(fd) != 0)
        fail();
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0)
        fail();
    if (!ok) {
        ::unlink(temp.c_str());
        return Reason(error);
    }
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return Reason(errno);
    const bool dirSynced = Synced(dir);
    error = errno;
    ::close(dir);
    if (!dirSynced)
        return Reason(error);
    RemoveStaleTemporaries(DirectoryOf(path), prefix);
    return std::nullopt;
}

} // namespace corvaline
