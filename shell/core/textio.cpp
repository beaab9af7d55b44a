#include "textio.h"

#include "filereader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bramoli {

bool CheckReadableFile(const std::string& fileName, std::string& error) {
    TFileReader reader;
    return reader.Open(fileName, error);
}

bool ReadWholeFile(const std::string& fileName, std::string& content, std::string& error) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = "Cannot open " + fileName + ": " + std::strerror(errno);
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "Cannot read " + fileName;
        return false;
    }
    return true;
}

std::vector<std::string> SplitLines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\n' || content[i] == '\r') {
            lines.push_back(content.substr(start, i - start));
            if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < content.size())
        lines.push_back(content.substr(start));
    return lines;
}

bool WriteFileAtomically(const std::string& fileName, const std::string& content, std::string& error) {
    namespace fs = std::filesystem;
    std::random_device rd;
    const std::string tmp = fileName + ".tmp-" + std::to_string(rd() % 1000000);
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) {
            error = "Cannot write " + fileName + ": " + std::strerror(errno);
            return false;
        }
        const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
        const int savedErrno = errno;
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed) {
            error = "Cannot write " + fileName + ": " + std::strerror(written ? errno : savedErrno);
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, fileName, ec);
    if (ec) {
        error = "Cannot write " + fileName + ": " + ec.message();
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace bramoli
