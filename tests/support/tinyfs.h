// A tiny file system for tests of writers on a full disk: a tmpfs of a few KiB mounted on a fresh
// temporary directory. Mounting needs root (as CI runs); elsewhere Mounted() is false and the test
// skips itself with GTEST_SKIP. Plain C++, usable by every test binary.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

class TinyFs {
public:
    /// Mounts a tmpfs of kib KiB (a multiple of 4) on a new directory below $TMPDIR or /tmp.
    explicit TinyFs(unsigned kib) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tinyfs-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            why_ = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        dir_ = pattern;
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
        if (geteuid() != 0) {
            why_ = "a tmpfs can only be mounted as root";
        } else if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("mount tmpfs: ") + std::strerror(errno);
        } else {
            mounted_ = true;
        }
    }
    TinyFs(const TinyFs&) = delete;
    TinyFs& operator=(const TinyFs&) = delete;
    ~TinyFs() {
        if (mounted_)
            umount2(dir_.c_str(), MNT_DETACH);
        if (!dir_.empty())
            rmdir(dir_.c_str());
    }

    bool Mounted() const { return mounted_; }
    /// Why mounting failed (for the skip message).
    const std::string& Why() const { return why_; }
    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    /// Bytes still free for a normal file.
    unsigned long long FreeBytes() const {
        struct statvfs s {};
        if (statvfs(dir_.c_str(), &s) != 0)
            return 0;
        return static_cast<unsigned long long>(s.f_bavail) * s.f_frsize;
    }

    /// Fills the file system with a file "filler" until at most leaveBytes stay free.
    void Fill(unsigned long long leaveBytes = 0) {
        const int fd = open(Path("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return;
        char block[4096];
        std::memset(block, 'f', sizeof block);
        while (FreeBytes() > leaveBytes) {
            const unsigned long long room = FreeBytes() - leaveBytes;
            const size_t n = room < sizeof block ? static_cast<size_t>(room) : sizeof block;
            if (write(fd, block, n) <= 0)
                break;
        }
        close(fd);
    }
    /// Frees what Fill took.
    void Unfill() { unlink(Path("filler").c_str()); }

    /// Remounts the file system read-only, which refuses writes to root as well; false when that failed.
    bool MakeReadOnly() {
        return mounted_ && mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string dir_;
    std::string why_;
    bool mounted_ = false;
};

} // namespace testsupport

/// Mounts a TinyFs named var or skips the test.
#define TINYFS_OR_SKIP(var, kib)                                                                             \
    testsupport::TinyFs var(kib);                                                                            \
    if (!var.Mounted())                                                                                      \
    GTEST_SKIP() << var.Why()
