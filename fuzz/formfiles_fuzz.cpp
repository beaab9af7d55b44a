// libFuzzer: arbitrary bytes as a dropdown's lookup file and as an image map, through their readers.
// Nothing may crash, hang or leak; the rows and areas read must be usable as the form uses them.
#include "fuzzworkdir.h"
#include "lookupfile.h"
#include "picturecommands.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string& Dir() {
    return fuzzsupport::WorkDir("bramoli-formfiles-fuzz-");
}

void Lookup(std::string_view bytes) {
    const std::string path = fuzzsupport::PutFile(Dir(), "L.DAT", bytes);
    bramoli::TLookupTable table;
    int error = 0;
    if (!bramoli::ReadLookupFile("\"" + path + "\"", table, error)) {
        if (error == 0)
            __builtin_trap();
        return;
    }
    // Each row is found by its own first field (or an earlier row with the same one).
    for (std::size_t r = 0; r < table.Rows.size() && r < 64; ++r) {
        const int found = table.FindRow(1, table.Column(r, 1));
        if (found < 0 || found > static_cast<int>(r))
            __builtin_trap();
        (void)table.Column(r, 3);
    }
    (void)table.Column(table.Rows.size(), 1);
}

void ImageMap(std::string_view bytes) {
    const std::string path = fuzzsupport::PutFile(Dir(), "M.MAP", bytes);
    std::vector<bramoli::ImageArea> areas;
    const auto message = bramoli::ReadImageMap(path, "*|<IMG SRC=\"P.BMP\" USEMAP=\"M.MAP\">", areas);
    if (message && message->Text.empty() && message->Kind != bramoli::MessageKind::BeepOnly)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Lookup(bytes);
    ImageMap(bytes);
    return 0;
}
