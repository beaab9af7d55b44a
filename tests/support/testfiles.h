// Whole files as bytes, for the plain C++ tests that write fixtures and check what was written.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

/// The bytes of a file ("" when it cannot be read).
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Writes a file with exactly these bytes.
inline void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace testsupport
