/*
 * Decodes and encodes the defaults file's fixed layout into the settings record, field by field at
 * fixed offsets, using the little-endian field helpers. DecodeDft reads the three blocks and
 * splits each link entry into an application and a picture. It then reads an optional tail that
 * can replace links and the reserved bytes at 5432 and 5440. EncodeDft writes the blocks only,
 * joining pictures back into links 1 to 4. ReadDftFile and WriteDftFile wrap these with file
 * checks and an atomic replace, and ShippedDefaults builds a fresh record.
 */
#include "dftfile.h"

#include "binfields.h"
#include "lib1.h"
#include "textio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace bramoli {

namespace {

namespace fs = std::filesystem;

// Every command, path and link slot is 256 bytes, a length byte and then its characters: the
// compile command at 20 and the rebuild command at 276 are one slot apart.
constexpr std::size_t SlotSize = 256;
// The tail ends with the 8 reserved bytes of offset 5432 and the 10 of offset 5440 again (5440 -
// 5432 = 8, 5450 - 5440 = 10).
constexpr std::size_t TailReservedSize = 8 + 10;
// The block has room for five link entries: 4120 + 5 * 256 = 5400, where the colours begin.
constexpr int LinkSlots = 5;

// Offsets of the fields within the three blocks.
constexpr std::size_t OffUnitSystem = 0;
constexpr std::size_t OffIncludeHeader = 4;
constexpr std::size_t OffIncludeSimulationCard = 8;
constexpr std::size_t OffReserved12 = 12;
constexpr std::size_t OffFontSize = 16;
constexpr std::size_t OffFontIndex = 18;
constexpr std::size_t OffCompile = 20;
constexpr std::size_t OffRebuild = 276;
constexpr std::size_t OffUser = 532;
constexpr std::size_t OffReserved788 = 788;
constexpr std::size_t OffEngineDir = 2324;
constexpr std::size_t OffToolDirs = 2580;
constexpr std::size_t OffReserved3860 = 3860;
constexpr std::size_t OffLinkCount = 4116;
constexpr std::size_t OffLinks = 4120;
constexpr std::size_t OffColors = 5400;
constexpr std::size_t OffStyles = 5416;
constexpr std::size_t OffReserved5432 = 5432;
constexpr std::size_t OffReserved5440 = 5440;
constexpr std::size_t OffPadding = 5450;
// The last field is 2 bytes of padding, so the blocks end exactly at DftFileSize: 5450 + 2 = 5452.
static_assert(OffPadding + 2 == DftFileSize);

// An empty path is never looked up, and filesystem errors are reported through ec instead of being
// thrown.
bool PictureExists(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    return fs::exists(path, ec) && !fs::is_directory(path, ec);
}

/// Splits a stored link entry into the link's application and, when that file exists, its picture.
void SplitLinkEntry(const std::string& entry, std::string& app, std::string& picture) {
    // With no separator, find returns npos, so substr takes the whole entry as the application and
    // the picture stays empty. A picture file that does not exist is dropped, so it is not written
    // back either.
    const auto sep = entry.find(LinkPictureSeparator);
    app = entry.substr(0, sep);
    picture.clear();
    if (sep != std::string::npos) {
        std::string candidate = entry.substr(sep + 1);
        if (PictureExists(candidate))
            picture = std::move(candidate);
    }
}

std::string Damaged(const std::string& fileName, const std::string& what) {
    return "The defaults file " + fileName + " is damaged: " + what + ".";
}

/// Reads n bytes; false when the stream ends first.
bool ReadExactly(std::istream& in, uint8_t* buf, std::size_t n) {
    in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

} // namespace

std::string JoinLinkEntry(const std::string& app, const std::string& picture) {
    // substr with npos keeps all of app. Cutting at an existing separator stops part of app from
    // being read back later as a picture.
    std::string entry = app.substr(0, app.find(LinkPictureSeparator));
    if (!picture.empty())
        entry += LinkPictureSeparator + picture;
    return entry;
}

DftStatus DecodeDft(std::istream& in, const std::string& fileName, TSettingsRecord& record) {
    // Decoding works on a local buffer and record r, so the caller's record is untouched until
    // every check has passed.
    std::vector<uint8_t> buf(DftFileSize);
    in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // bad() marks a stream failure; a short read only sets eof and fail, which the size check
    // below handles.
    if (in.bad())
        return {DftError::Unreadable, "The defaults file " + fileName + " cannot be read."};
    // A 5000-byte file gives got = 5000 and the Damaged message naming both counts.
    if (got < DftFileSize)
        return {DftError::Damaged,
                Damaged(fileName, "it holds " + std::to_string(got) + " bytes, fewer than the " +
                                      std::to_string(DftFileSize) + " of its three blocks")};

    const uint8_t* p = buf.data();
    TSettingsRecord r; // picture paths start empty
    r.UnitSystem = Get32(p + OffUnitSystem);
    r.IncludeHeader = Get32(p + OffIncludeHeader);
    r.IncludeSimulationCard = Get32(p + OffIncludeSimulationCard);
    r.Reserved12 = Get32(p + OffReserved12);
    r.FontSize = Get16(p + OffFontSize);
    r.FontIndex = Get16(p + OffFontIndex);
    r.CompileCommand = GetString(p + OffCompile);
    r.RebuildCommand = GetString(p + OffRebuild);
    r.UserCommand = GetString(p + OffUser);
    for (std::size_t i = 0; i < r.Reserved788.size(); ++i)
        GetBytes(p + OffReserved788 + i * SlotSize, r.Reserved788[i]);
    r.EngineDir = GetString(p + OffEngineDir);
    for (std::size_t i = 0; i < r.ToolDirs.size(); ++i)
        GetBytes(p + OffToolDirs + i * SlotSize, r.ToolDirs[i]);
    GetBytes(p + OffReserved3860, r.Reserved3860);
    // LinkCount is kept as read, but all five entry slots are decoded whatever it says.
    r.LinkCount = Get32(p + OffLinkCount);
    // Entries written by the settings dialog carry their picture; they are split like the tail's so
    // that every link in memory is a plain application path.
    for (int k = 0; k < LinkSlots; ++k)
        SplitLinkEntry(GetString(p + OffLinks + k * SlotSize), r.Links[k], r.PicturePaths[k]);
    for (int k = 0; k < 4; ++k) {
        r.Colors[k] = Get32(p + OffColors + 4 * k);
        r.Styles[k] = Get32(p + OffStyles + 4 * k);
    }
    GetBytes(p + OffReserved5432, r.Reserved5432);
    GetBytes(p + OffReserved5440, r.Reserved5440);
    GetBytes(p + OffPadding, r.Padding5450);

    // The optional tail: count n, n entries for links 1..n, then the reserved bytes of 5432 and 5440.
    uint8_t countBytes[4];
    // A gcount of 0 means the file ends right after the blocks: there is no tail, and the values
    // from the blocks stand.
    in.read(reinterpret_cast<char*>(countBytes), 4);
    const auto countGot = in.gcount();
    if (countGot > 0) {
        // One to three bytes means the count itself is cut short.
        if (countGot < 4)
            return {DftError::Damaged, Damaged(fileName, "its list of link entries ends early")};
        // A negative count reads no entries. Entries beyond the fifth have no place in the record:
        // they are skipped, and the reserved bytes after them are still read.
        const int64_t n = std::max<int32_t>(Get32(countBytes), 0);
        for (int64_t k = 0; k < n; ++k) {
            if (k == LinkSlots) {
                const auto skip =
                    static_cast<std::streamsize>((n - LinkSlots) * static_cast<int64_t>(SlotSize));
                // ignore stops after skip bytes or at the end of the file; gcount tells which.
                in.ignore(skip);
                if (in.gcount() != skip)
                    return {DftError::Damaged, Damaged(fileName, "its list of link entries ends early")};
                break;
            }
            StringSlot slot;
            if (!ReadExactly(in, slot.data(), SlotSize))
                return {DftError::Damaged, Damaged(fileName, "its list of link entries ends early")};
            SplitLinkEntry(GetString(slot.data()), r.Links[k], r.PicturePaths[k]);
        }
        // The tail's reserved bytes override those read from the blocks.
        uint8_t reserved[TailReservedSize];
        if (!ReadExactly(in, reserved, TailReservedSize))
            return {DftError::Damaged, Damaged(fileName, "its list of link entries ends early")};
        GetBytes(reserved, r.Reserved5432);
        GetBytes(reserved + 8, r.Reserved5440);
    }
    // Reaching the end of the file only sets eof and fail, so only bad() here means the stream
    // could not be read.
    if (in.bad())
        return {DftError::Unreadable, "The defaults file " + fileName + " cannot be read."};

    // Only now is the caller's record replaced; every earlier return leaves it as it was.
    record = std::move(r);
    return {};
}

std::vector<uint8_t> EncodeDft(const TSettingsRecord& r) {
    // Zero-filled, so string slots hold zeros past their characters and the fifth link slot stays
    // empty.
    std::vector<uint8_t> out(DftFileSize, 0);
    uint8_t* p = out.data();
    Put32(p + OffUnitSystem, r.UnitSystem);
    Put32(p + OffIncludeHeader, r.IncludeHeader);
    Put32(p + OffIncludeSimulationCard, r.IncludeSimulationCard);
    Put32(p + OffReserved12, r.Reserved12);
    Put16(p + OffFontSize, r.FontSize);
    Put16(p + OffFontIndex, r.FontIndex);
    PutString(p + OffCompile, r.CompileCommand);
    PutString(p + OffRebuild, r.RebuildCommand);
    PutString(p + OffUser, r.UserCommand);
    for (std::size_t i = 0; i < r.Reserved788.size(); ++i)
        std::copy(r.Reserved788[i].begin(), r.Reserved788[i].end(), p + OffReserved788 + i * SlotSize);
    PutString(p + OffEngineDir, r.EngineDir);
    for (std::size_t i = 0; i < r.ToolDirs.size(); ++i)
        std::copy(r.ToolDirs[i].begin(), r.ToolDirs[i].end(), p + OffToolDirs + i * SlotSize);
    std::copy(r.Reserved3860.begin(), r.Reserved3860.end(), p + OffReserved3860);
    // The count is always written as 5, whatever LinkCount holds, matching the five slots in the
    // block.
    Put32(p + OffLinkCount, LinkSlots);
    // Links 1 to 4 with their pictures; the fifth entry is always written empty.
    for (int k = 0; k < 4; ++k)
        PutString(p + OffLinks + k * SlotSize, JoinLinkEntry(r.Links[k], r.PicturePaths[k]));
    for (int k = 0; k < 4; ++k) {
        Put32(p + OffColors + 4 * k, r.Colors[k]);
        Put32(p + OffStyles + 4 * k, r.Styles[k]);
    }
    std::copy(r.Reserved5432.begin(), r.Reserved5432.end(), p + OffReserved5432);
    std::copy(r.Reserved5440.begin(), r.Reserved5440.end(), p + OffReserved5440);
    std::copy(r.Padding5450.begin(), r.Padding5450.end(), p + OffPadding);
    return out;
}

DftStatus ReadDftFile(const std::string& path, TSettingsRecord& record) {
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (!fs::exists(st))
        return {DftError::Missing, "The defaults file " + path + " does not exist."};
    if (fs::is_directory(st))
        return {DftError::Unreadable, "The defaults file " + path + " cannot be read: it is a directory."};
    // A pipe or device in the file's place would block the start or never end.
    std::string why;
    if (!CheckReadableFile(path, why))
        return {DftError::Unreadable, "The defaults file " + path + " cannot be read: " + why};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {DftError::Unreadable,
                "The defaults file " + path + " cannot be read: " + std::strerror(errno) + "."};
    return DecodeDft(in, path, record);
}

DftStatus WriteDftFile(const std::string& path, const TSettingsRecord& record) {
    const std::vector<uint8_t> bytes = EncodeDft(record);
    std::string error;
    // The bytes travel as a std::string. WriteFileAtomically's reason in error becomes the status
    // message unchanged.
    if (!WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()), error))
        return {DftError::WriteFailed, error};
    return {};
}

TSettingsRecord ShippedDefaults(const std::string& engineDir) {
    // Fields not set below keep TSettingsRecord's default values.
    TSettingsRecord r;
    r.UnitSystem = 1;
    r.IncludeHeader = 1;
    r.IncludeSimulationCard = 1;
    r.Reserved12 = 1;
    r.FontSize = 10;
    r.FontIndex = 1; // "Courier New"
    r.EngineDir = engineDir;
    // The same count of 5 that EncodeDft always writes.
    r.LinkCount = LinkSlots;
    // Source page: commands blue bold, disabled commands grey italic, comments dark green, keywords
    // dark red bold.
    r.Colors = {ColorRef(0, 0, 255), ColorRef(128, 128, 128), ColorRef(0, 128, 0), ColorRef(128, 0, 0)};
    // Styles pair with Colors by index: by the comment above, 1 goes with the bold entries, 2 with
    // italic and 0 with plain.
    r.Styles = {1, 2, 0, 1};
    return r;
}

} // namespace bramoli
