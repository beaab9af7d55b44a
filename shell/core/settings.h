// The settings record: program-wide values kept in the defaults file "BRAMOLI.DFT" beside the program.
// Plain C++. The record mirrors the file's three blocks; see dftfile.h for reading and writing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bramoli {

/// One stored string slot: a length byte and 255 character bytes, kept raw so that reserved slots
/// round-trip byte for byte.
using StringSlot = std::array<uint8_t, 256>;

struct TSettingsRecord {
    // Block 1
    int32_t UnitSystem = 1; ///< 1 primary units, anything else secondary units
    int32_t IncludeHeader = 1;
    int32_t IncludeSimulationCard = 1;
    int32_t Reserved12 = 1;
    int16_t FontSize = 10;
    int16_t FontIndex = 1; ///< index for StandardFontName

    // Block 2
    std::string CompileCommand;
    std::string RebuildCommand;
    std::string UserCommand;
    std::array<StringSlot, 6> Reserved788{};

    // Block 3
    std::string EngineDir;
    std::array<StringSlot, 5> ToolDirs{};
    StringSlot Reserved3860{};
    int32_t LinkCount = 5;
    std::array<std::string, 5> Links; ///< link applications 1 to 5
    std::array<int32_t, 4> Colors{};  ///< Source page colours, 0x00BBGGRR
    std::array<int32_t, 4> Styles{};  ///< 0 Normal, 1 Bold, 2 Italic, 3 Underline
    std::array<uint8_t, 8> Reserved5432{};
    std::array<uint8_t, 10> Reserved5440{};
    std::array<uint8_t, 2> Padding5450{};

    // Not stored in block 3: the button picture paths of links 1 to 5.
    std::array<std::string, 5> PicturePaths;
};

/// Size of the defaults file without its optional tail.
inline constexpr std::size_t DftFileSize = 5452;

} // namespace bramoli
