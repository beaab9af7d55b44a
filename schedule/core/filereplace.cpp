#include "filereplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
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

} // namespace

std::optional<std::string> ReplaceFileContent(const std::string& path, std::string_view bytes) {
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return Reason(errno);
    if (exists && !S_ISREG(old.st_mode))
        return std::string(S_ISDIR(old.st_mode) ? "it is a directory" : "it is not a regular file");
    if (exists && !WritableByModeBits(old))
        return std::string("the file is read-only");

    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Reason(errno);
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
    return std::nullopt;
}

} // namespace corvaline
