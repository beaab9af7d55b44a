// The bytes of a whole regular file, memory-mapped read-only where the system allows it, otherwise read
// into a buffer: the plain loop the output-file benchmark measures the reader against. The program
// itself never maps a file: when another program truncates a mapped file, reading the pages past its
// new end raises SIGBUS (see filereader.h).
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
