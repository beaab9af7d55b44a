// Arbitrary bytes as a project index file and as the help text of an index entry.
#include "indexfile.h"
#include "indexhelp.h"
#include "textfile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const bramoli::TIndexFile index = bramoli::ParseIndexFile(bytes);
    // Headings and names are valid UTF-8 of at most 255 characters.
    const auto shown = [](const std::string& s) {
        return bramoli::IsValidUtf8(s) && bramoli::Utf8Length(s) <= 255;
    };
    if (index.Entries.empty() || !shown(index.Title) || !shown(index.Heading2) || !shown(index.Heading3))
        __builtin_trap();
    for (const auto& entry : index.Entries) {
        if (!shown(entry.Name) || entry.Files.Document.find_first_of(", ") != std::string::npos)
            __builtin_trap();
        (void)bramoli::CompleteIndexPath("/proj/P.IDX", entry.Files.Document);
    }

    // The help text is valid UTF-8 of at most the dialog's characters, whatever the file's bytes.
    std::string text;
    bramoli::AppendIndexHelpText(bytes, text);
    if (!bramoli::IsValidUtf8(text))
        __builtin_trap();
    if (bramoli::Utf8Length(text) > bramoli::IndexHelpMax)
        __builtin_trap();
    return 0;
}
