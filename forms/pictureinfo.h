// What the form reader needs to know about picture files and text pictures. The form window
// implements it with the platform's image and font classes; tests give fixed answers.
#pragma once

#include <string>

namespace bramoli {

struct PictureSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const PictureSize&) const = default;
};

class TPictureInfo {
public:
    virtual ~TPictureInfo() = default;
    /// Whether the picture file exists (the name as written in the document; relative names are taken
    /// from the working directory).
    virtual bool PictureExists(const std::string& fileName) const = 0;
    /// The size of the bitmap in the file, in pixels.
    virtual PictureSize BitmapSize(const std::string& fileName) const = 0;
    /// The size of a text picture: the text followed by two blanks wide and the text + 5 pixels high,
    /// measured in the bitmap's default font.
    virtual PictureSize TextPictureSize(const std::string& text) const = 0;
};

} // namespace bramoli

namespace bramoli {

/// Picture facts from the file system alone: existence (letter case of the file name looked up when
/// needed; only a regular file is a picture, so a directory or FIFO of that name counts as missing) and
/// the size stored in a Windows bitmap's header, read without ever waiting on the file. Text pictures
/// have no size here; the form window measures them.
class TFilePictureInfo : public TPictureInfo {
public:
    bool PictureExists(const std::string& fileName) const override;
    PictureSize BitmapSize(const std::string& fileName) const override;
    PictureSize TextPictureSize(const std::string& text) const override;
};

} // namespace bramoli
