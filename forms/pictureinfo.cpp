#include "pictureinfo.h"

#include "lib1.h"
#include "paths.h"
#include "textio.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace bramoli {

// A picture is a regular file: a directory, FIFO or device named as one is a missing picture, and
// is never opened in a way that could wait for a writer.
bool TFilePictureInfo::PictureExists(const std::string& fileName) const {
    const std::string name = Unquote(fileName);
    std::error_code ec;
    return DerivedFileExists(name) && std::filesystem::is_regular_file(ResolveCase(name), ec);
}

PictureSize TFilePictureInfo::BitmapSize(const std::string& fileName) const {
    std::uint64_t size = 0;
    std::string error;
    const int fd = OpenRegularFileForReading(ResolveCase(Unquote(fileName)), size, error);
    if (fd < 0)
        return {};
    unsigned char h[26] = {};
    std::size_t got = 0;
    while (got < sizeof h) {
        const ssize_t n = ::read(fd, h + got, sizeof h - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < sizeof h || h[0] != 'B' || h[1] != 'M')
        return {};
    auto le32 = [&](int at) {
        return static_cast<int32_t>(static_cast<uint32_t>(h[at]) | (static_cast<uint32_t>(h[at + 1]) << 8) |
                                    (static_cast<uint32_t>(h[at + 2]) << 16) |
                                    (static_cast<uint32_t>(h[at + 3]) << 24));
    };
    const int32_t w = le32(18), hgt = le32(22);
    if (w <= 0 || w > 100000 || hgt == INT32_MIN || std::abs(hgt) > 100000)
        return {};
    return {w, std::abs(hgt)};
}

PictureSize TFilePictureInfo::TextPictureSize(const std::string&) const {
    return {};
}

} // namespace bramoli
