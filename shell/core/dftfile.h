// Reading and writing the defaults file "BRAMOLI.DFT". Plain C++.
//
// The file is the settings record's three blocks, 5452 bytes, little-endian, optionally followed by a
// tail of link entries (count, entries, then the 8 and 10 reserved bytes again). Reserved slots are kept
// byte for byte. In memory a link entry is the plain application path; its button picture lives in
// PicturePaths and is joined to the entry with the character 1 only when the file is written.
#pragma once

#include "settings.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace bramoli {

/// File name of the defaults file beside the program.
inline constexpr const char* DftFileName = "BRAMOLI.DFT";

/// The separator between a link's application and its button picture in a stored entry.
inline constexpr char LinkPictureSeparator = '\x01';

enum class DftError {
    None,
    Missing,    ///< the file does not exist
    Damaged,    ///< too short, or its tail ends early
    Unreadable, ///< exists but cannot be opened or read
    WriteFailed,
};

/// The outcome of a read or write; Message names the file and says what is wrong.
struct DftStatus {
    DftError Error = DftError::None;
    std::string Message;
    bool Ok() const { return Error == DftError::None; }
};

/// Decodes a defaults file from the stream into record (record is replaced only on success).
/// fileName is used in messages. Picture paths of link entries are taken when those files exist.
DftStatus DecodeDft(std::istream& in, const std::string& fileName, TSettingsRecord& record);

/// The 5452 bytes that are written for the record: link count 5, no tail, links 1 to 4 with their
/// pictures joined by the character 1, link 5 empty, reserved slots as read.
std::vector<uint8_t> EncodeDft(const TSettingsRecord& record);

/// Reads the file at path into record; a missing file gives DftError::Missing.
DftStatus ReadDftFile(const std::string& path, TSettingsRecord& record);

/// Writes the record to path through a temporary file beside it renamed over the target; on failure
/// the old file is untouched and the message gives the reason.
DftStatus WriteDftFile(const std::string& path, const TSettingsRecord& record);

/// The settings the program is delivered with; engineDir becomes the engine directory.
TSettingsRecord ShippedDefaults(const std::string& engineDir);

/// A stored link entry: the application, then the character 1 and the picture when there is one.
/// Any character 1 already in app ends the application part.
std::string JoinLinkEntry(const std::string& app, const std::string& picture);

/// A platform colour value (0x00BBGGRR) from its parts.
constexpr int32_t ColorRef(int red, int green, int blue) {
    return static_cast<int32_t>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

} // namespace bramoli
