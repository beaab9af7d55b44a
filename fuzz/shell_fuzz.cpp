// Arbitrary bytes as a defaults file, as a run settings file, as recent-file list text and as text for
// the editor's decoding.
#include "dftfile.h"
#include "runsettings.h"
#include "textfile.h"
#include "textio.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::istringstream in(bytes);
    bramoli::TSettingsRecord record;
    if (bramoli::DecodeDft(in, "fuzz.dft", record).Ok()) {
        const auto encoded = bramoli::EncodeDft(record);
        if (encoded.size() != bramoli::DftFileSize)
            __builtin_trap();
    }

    // Run settings that read are written, read and written again to the same text.
    bramoli::TRunSettings run;
    std::string error;
    if (bramoli::ParseRunSettings(bytes, run, error)) {
        const std::string written = bramoli::FormatRunSettings(run);
        bramoli::TRunSettings again;
        if (!bramoli::ParseRunSettings(written, again, error) || bramoli::FormatRunSettings(again) != written)
            __builtin_trap();
    }

    // Lines written with CR LF read back as the same lines.
    const auto lines = bramoli::SplitLines(bytes);
    if (bramoli::SplitLines(bramoli::JoinLinesCrLf(lines)) != lines)
        __builtin_trap();
    const auto encoding = bramoli::DetectEncoding(bytes);
    const std::string utf8 = bramoli::DecodeText(bytes, encoding);
    // Decoding and encoding are exact inverses.
    if (bramoli::EncodeText(utf8, encoding) != bytes)
        __builtin_trap();
    return 0;
}
