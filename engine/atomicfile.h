// Writes a file so that the target is replaced only by complete content: the bytes go to a temporary
// file beside it ("NAME.tmp-XXXXXX"), which is synced and renamed over the target on Commit; the
// directory is synced after the rename.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zephor {

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile(); // an uncommitted file is discarded

    /// Creates the temporary file; false with *error ("cannot create NAME: reason").
    bool Open(const std::string& path, std::string* error);
    /// Creates the target itself, which must not exist, for a file that others read while it is written
    /// (the rows of a running simulation). Commit then syncs and closes it; a failure or Discard removes it.
    bool OpenInPlace(const std::string& path, std::string* error);
    /// Hands the bytes written so far to the system, so that readers of the file see them.
    void Flush();
    /// Appends bytes; a failure is remembered and reported by Commit.
    void Write(std::string_view bytes);
    bool Failed() const { return failed_; }
    /// Flushes, syncs, closes and renames over the target, then syncs the directory; false with
    /// *error, the target then untouched (unless only the directory sync failed).
    bool Commit(std::string* error);
    /// Closes and removes the temporary file.
    void Discard();

    const std::string& Path() const { return path_; }

    /// Writes a whole file through a temporary file.
    static bool Save(const std::string& path, std::string_view content, std::string* error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temp_;
    bool failed_ = false;
    bool inPlace_ = false;
    int errno_ = 0;
};

} // namespace zephor
