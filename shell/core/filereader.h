// Positional reads of a regular file that another program may change while it is open.
// Reads go through pread, never through a memory map: the engine may rewrite or truncate a listing
// while a window shows it, and a mapped page past the new end of the file would raise SIGBUS on access,
// whereas pread simply returns fewer bytes. pread also keeps the process's resident memory at the size
// of its buffers whatever the size of the file, and it may be called from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bramoli {

class TFileReader {
public:
    TFileReader() = default;
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    /// Opens a regular file for reading; false with a reason ("Cannot open NAME: ...", "NAME is a
    /// directory", "NAME is not a regular file"). Opening never blocks, not even on a FIFO.
    bool Open(const std::string& fileName, std::string& error);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    /// The size the file had when it was opened.
    std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }
    /// The size of the file now (0 when it cannot be asked).
    std::uint64_t CurrentSize() const;

    /// Reads up to n bytes at offset into buffer and returns how many were read: fewer at the end of
    /// the file, also when the file has shrunk since it was opened, and 0 on a read error.
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const;

    /// Whether path still names the open file (and not a file that replaced it under its name).
    bool IsStillAt(const std::string& path) const;
    /// Whether the file still holds tail right before offset: a file rewritten in place since those bytes
    /// were read holds others there.
    bool StillHolds(std::uint64_t offset, const std::string& tail) const;

private:
    int fd_ = -1;
    std::uint64_t sizeAtOpen_ = 0;
};

} // namespace bramoli
