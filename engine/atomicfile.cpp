#include "atomicfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <system_error>
#include <unistd.h>

namespace zephor {

namespace {

std::string RandomSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string s(6, 'X');
    for (char& c : s)
        c = kChars[pick(generator)];
    return s;
}

// fsync, where a file system that cannot sync (EINVAL, EROFS) counts as done.
bool Synced(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

// The directory entry of a rename reaches the disk only when the directory itself is synced.
bool SyncDirectoryOf(const std::string& path, int* error) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    const bool ok = Synced(fd);
    if (!ok)
        *error = errno;
    ::close(fd);
    return ok;
}

// Only a regular file is ever replaced: a deck must not be able to swap a device, a pipe or a
// directory for a file of numbers (which a run with enough rights would do by renaming).
bool WritableTarget(const std::string& path, std::string* error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        *error = "cannot write " + path + ": it exists and is not a regular file";
        return false;
    }
    return true;
}

} // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::OpenInPlace(const std::string& path, std::string* error) {
    Discard();
    path_ = path;
    failed_ = false;
    inPlace_ = true;
    errno_ = 0;
    if (!WritableTarget(path, error))
        return false;
    // "x": the run removed the file of an earlier run; whatever is there now is not overwritten.
    file_ = std::fopen(path.c_str(), "wbx");
    if (!file_) {
        *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // Unbuffered: each Write reaches the file as one piece, so readers see whole batches of lines.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    temp_ = path;
    return true;
}

void AtomicFile::Flush() {
    if (file_ && !failed_ && std::fflush(file_) != 0) {
        failed_ = true;
        errno_ = errno;
    }
}

bool AtomicFile::Open(const std::string& path, std::string* error) {
    Discard();
    path_ = path;
    failed_ = false;
    inPlace_ = false;
    errno_ = 0;
    if (!WritableTarget(path, error))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = path + ".tmp-" + RandomSuffix();
        // "x": never open a file that exists, so a left-over or foreign file is not overwritten.
        file_ = std::fopen(temp_.c_str(), "wbx");
        if (file_)
            return true;
        if (errno != EEXIST)
            break;
    }
    *error = "cannot create " + path + ": " + std::strerror(errno);
    temp_.clear();
    return false;
}

void AtomicFile::Write(std::string_view bytes) {
    if (!file_ || failed_ || bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        errno_ = errno;
    }
}

bool AtomicFile::Commit(std::string* error) {
    if (!file_) {
        *error = "cannot write " + path_ + ": the file is not open";
        return false;
    }
    if (!failed_ && std::fflush(file_) != 0) {
        failed_ = true;
        errno_ = errno;
    }
    // The content is on the disk before the name points to it, so a crash leaves the old file or
    // the new one, never an empty one.
    if (!failed_ && !Synced(fileno(file_))) {
        failed_ = true;
        errno_ = errno;
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (!failed_ && closed != 0) {
        failed_ = true;
        errno_ = errno;
    }
    if (failed_) {
        *error = "cannot write " + path_ + ": " + std::strerror(errno_);
        Discard();
        return false;
    }
    if (inPlace_) {
        temp_.clear();
        return true;
    }
    std::error_code ec;
    std::filesystem::rename(temp_, path_, ec);
    if (ec) {
        *error = "cannot replace " + path_ + ": " + ec.message();
        Discard();
        return false;
    }
    temp_.clear();
    int syncError = 0;
    if (!SyncDirectoryOf(path_, &syncError)) {
        *error = "cannot make the new " + path_ + " durable: " + std::strerror(syncError);
        return false;
    }
    return true;
}

void AtomicFile::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
    }
}

bool AtomicFile::Save(const std::string& path, std::string_view content, std::string* error) {
    AtomicFile file;
    if (!file.Open(path, error))
        return false;
    file.Write(content);
    return file.Commit(error);
}

} // namespace zephor
