// The working directory changed for the length of a scope: the names a deck or form document holds
// belong to its own folder, as when the program opens it. Plain C++.
#pragma once

#include <filesystem>
#include <string>

namespace bramoli {

class TScopedWorkingDir {
public:
    /// Makes dir the working directory (nothing changes for an empty dir or one that cannot be entered).
    explicit TScopedWorkingDir(const std::string& dir) {
        std::error_code ec;
        previous_ = std::filesystem::current_path(ec);
        if (!ec && !dir.empty())
            std::filesystem::current_path(dir, ec);
    }
    /// Returns to the directory the scope began in.
    ~TScopedWorkingDir() {
        std::error_code ec;
        if (!previous_.empty())
            std::filesystem::current_path(previous_, ec);
    }
    TScopedWorkingDir(const TScopedWorkingDir&) = delete;
    TScopedWorkingDir& operator=(const TScopedWorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace bramoli
