#include "pictureinfo.h"

#include "lib1.h"
#include "paths.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace bramoli {

bool TFilePictureInfo::PictureExists(const std::string& fileName) const {
    return DerivedFileExists(Unquote(fileName));
}

PictureSize TFilePictureInfo::BitmapSize(const std::string& fileName) const {
    std::ifstream in(ResolveCase(Unquote(fileName)), std::ios::binary);
    unsigned char h[26] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 'B' || h[1] != 'M')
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
