// Picture, app-link picture and image-with-links commands, and the image-map files of images.
#pragma once

#include "formmessage.h"
#include "formstate.h"
#include "pictureinfo.h"

#include <optional>
#include <string>
#include <vector>

namespace bramoli {

inline constexpr std::size_t ImageAreasMax = 20;

/// A clickable area of an image, in picture pixels.
struct ImageArea {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    std::string Target; ///< upper-cased; "#NAME" names a tab window
    std::string Hint;
    bool operator==(const ImageArea&) const = default;
};

/// "*|<PICTURE>" source [options] and "*|<APPLINK" n ">" source [options].
struct PictureCommand {
    bool TextPicture = false; ///< the source was a text in double quotes
    std::string Source;       ///< the bitmap file name, or the text drawn as the picture
    PictureSize Size;
    TAlignment Alignment = TAlignment::Center;
    bool Transparent = true;
    bool AppLink = false;
    int LinkNumber = 0;   ///< 1 to 4: link application n; 0: the argument is a command line
    std::string Argument; ///< app-link pictures: the hint and what is passed to the application
    std::string Options;  ///< what remains of the options
};
std::optional<FormMessage> ParsePictureCommand(const std::string& line, bool appLink,
                                               const TPictureInfo& info, PictureCommand& out);

/// "*|<IMG " attributes ">".
struct ImageCommand {
    std::string FileName; ///< SRC without "/NT"
    bool Transparent = true;
    PictureSize Size;
    TAlignment Alignment = TAlignment::Left;
    std::string Href; ///< upper-cased
    bool HasHint = false;
    std::string Hint;
    std::string MapFile;
    std::vector<ImageArea> Areas;
};
std::optional<FormMessage> ParseImageCommand(const std::string& line, int lineNumber,
                                             const TPictureInfo& info, ImageCommand& out);

/// Reads an image-map file: HREF="..." begins an area (upper-cased target), HINT="..." and
/// COORDS="l,t,r,b" set the hint and the rectangle of the area begun last. imgLine is the image
/// command, for the messages.
std::optional<FormMessage> ReadImageMap(const std::string& mapFile, const std::string& imgLine,
                                        std::vector<ImageArea>& areas);

} // namespace bramoli
