// libFuzzer: arbitrary bytes as the packing memory (BRAMOLI.PKG). What is read is written, read again and
// written again: the two writes must be the same bytes and the second read must give the first.
#include "packing.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string destination;
    std::vector<std::string> files;
    bramoli::DecodePackMemory(bytes, destination, files);
    const std::string first = bramoli::EncodePackMemory(destination, files);
    std::string againDestination;
    std::vector<std::string> againFiles;
    bramoli::DecodePackMemory(first, againDestination, againFiles);
    if (againDestination != destination || againFiles != files)
        __builtin_trap();
    if (bramoli::EncodePackMemory(againDestination, againFiles) != first)
        __builtin_trap();
    return 0;
}
