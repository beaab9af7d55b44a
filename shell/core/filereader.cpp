/*
 * Wraps one descriptor opened by OpenRegularFileForReading and the size the file had then. Reads
 * go through pread at explicit offsets, so calls share no file position. Open closes whatever the
 * reader held before, so one reader can be reopened. Close resets fd_ to -1 and the size to 0, and
 * every other method checks fd_ first, so a closed reader reads 0 bytes and matches no path.
 */
#include "filereader.h"

#include "textio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bramoli {

TFileReader::~TFileReader() {
    Close();
}

bool TFileReader::Open(const std::string& fileName, std::string& error) {
    Close();
    std::uint64_t size = 0;
    const int fd = OpenRegularFileForReading(fileName, size, error);
    if (fd < 0)
        return false;
    fd_ = fd;
    sizeAtOpen_ = size;
    return true;
}

void TFileReader::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    sizeAtOpen_ = 0;
}

std::uint64_t TFileReader::CurrentSize() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t TFileReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const {
    std::size_t done = 0;
    while (fd_ >= 0 && done < n) {
        // pread may return fewer bytes than asked, so the loop continues from where it stopped; an
        // interrupted call is retried.
        const ssize_t got = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool TFileReader::IsStillAt(const std::string& path) const {
    struct stat mine {};
    struct stat named {};
    if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &named) != 0)
        return false;
    // Same device and inode means the same file, even if it was renamed.
    return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

bool TFileReader::StillHolds(std::uint64_t offset, const std::string& tail) const {
    // A tail longer than the offset cannot end there; this also keeps offset - tail.size() from
    // wrapping below zero.
    if (tail.size() > offset)
        return false;
    std::string now(tail.size(), '\0');
    return ReadAt(offset - tail.size(), now.data(), now.size()) == tail.size() && now == tail;
}

} // namespace bramoli
