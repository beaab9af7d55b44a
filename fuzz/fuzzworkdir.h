// A scratch directory for fuzz targets whose readers take a file name: each input is written there as
// a file and read back through the reader. The directory lies in TMPDIR, else /dev/shm, else /tmp, and
// is removed when the process ends; those of earlier runs whose process is gone are removed first.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace fuzzsupport {

inline std::string& WorkDirPath() {
    static std::string path;
    return path;
}

inline void RemoveWorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(WorkDirPath(), ec);
}

/// The directory of this process, made on first use under a name that begins with prefix.
inline const std::string& WorkDir(const char* prefix) {
    std::string& dir = WorkDirPath();
    if (!dir.empty())
        return dir;
    const char* tmpdir = std::getenv("TMPDIR");
    const std::filesystem::path base = tmpdir && *tmpdir                           ? tmpdir
                                       : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                                   : "/tmp";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + std::strlen(prefix), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
    std::string tmpl = (base / prefix).string() + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        std::abort();
    dir = tmpl;
    std::atexit(RemoveWorkDir);
    return dir;
}

/// Writes bytes as the file name in the directory and returns its path.
inline std::string PutFile(const std::string& dir, const std::string& name, std::string_view bytes) {
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        std::abort();
    return path;
}

} // namespace fuzzsupport
