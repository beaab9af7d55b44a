// The bytes of a whole regular file for one pass of parsing: memory-mapped read-only where the system
// allows it, otherwise read into a buffer of the file's size. Plain C++ (POSIX).
//
// A mapping is only for a file read once from start to end, such as an output file parsed into
// columns. A file that a window keeps showing goes through TFileReader instead (see filereader.h):
// when another program truncates a mapped file, reading the pages past its new end raises SIGBUS, so a
// file that may be rewritten while it is read is not safe here either.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

class TMappedFile {
public:
    TMappedFile() = default;
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    /// Opens and maps (or reads) a regular file; false with a message naming the file and the reason.
    /// An empty file opens with no bytes.
    bool Open(const std::string& fileName, std::string& error);
    void Close();

    /// The file's bytes as they were when it was opened.
    std::string_view Bytes() const { return {data_, size_}; }
    /// Whether the bytes are mapped (false: read into a buffer).
    bool Mapped() const { return mapped_; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<char> buffer_;
};

} // namespace bramoli
