#include "mappedfile.h"

#include "textio.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace bramoli {

TMappedFile::~TMappedFile() {
    Close();
}

void TMappedFile::Close() {
    if (mapped_)
        ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    buffer_.clear();
    buffer_.shrink_to_fit();
}

bool TMappedFile::Open(const std::string& fileName, std::string& error) {
    Close();
    std::uint64_t size = 0;
    const int fd = OpenRegularFileForReading(fileName, size, error);
    if (fd < 0)
        return false;
    if (size > SIZE_MAX / 2) {
        ::close(fd);
        error = fileName + " is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    size_ = static_cast<std::size_t>(size);
    if (size_ == 0) {
        ::close(fd);
        return true;
    }
    // Populated at once: the file is read to its end anyway, and one call that maps every page costs
    // far less than a fault every few pages.
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p != MAP_FAILED) {
        ::madvise(p, size_, MADV_SEQUENTIAL);
        ::close(fd);
        data_ = static_cast<const char*>(p);
        mapped_ = true;
        return true;
    }
    // Some file systems cannot map; read instead. The buffer holds at most the size the file had at
    // opening, so a file that grows meanwhile cannot make it larger.
    buffer_.resize(size_);
    std::size_t done = 0;
    while (done < size_) {
        const ssize_t n = ::read(fd, buffer_.data() + done, size_ - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            Close();
            error = "Cannot read " + fileName + ": " + std::strerror(err);
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer_.resize(done);
    data_ = buffer_.data();
    size_ = done;
    return true;
}

} // namespace bramoli
