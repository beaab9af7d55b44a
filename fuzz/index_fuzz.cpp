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
    if (index.Entries.empty() || index.Title.size() > 255)
        __builtin_trap();
    for (const auto& entry : index.Entries) {
        if (entry.Name.size() > 255 || entry.Files.Document.find_first_of(", ") != std::string::npos)
            __builtin_trap();
        (void)bramoli::CompleteIndexPath("/proj/P.IDX", entry.Files.Document);
    }

    // The help text is valid UTF-8 of at most the dialog's characters, whatever the file's bytes.
    std::string text;
    bramoli::AppendIndexHelpText(bytes, text);
    if (!bramoli::IsValidUtf8(text))
        __builtin_trap();
    std::size_t chars = 0;
    for (const char c : text)
        chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (chars > bramoli::IndexHelpMax)
        __builtin_trap();
    return 0;
}
