// libFuzzer: arbitrary bytes as a table's plan file. What the reader accepts is written, read again
// and written again: the two writes must be the same bytes and the second read must give the first.
#include "planfile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bramoli::TPlanRecord read;
    std::string error;
    if (!bramoli::DecodePlanFile(bytes, "fuzz.DOE", read, error)) {
        if (error.find("fuzz.DOE") == std::string::npos)
            __builtin_trap();
        return 0;
    }
    std::string first;
    if (!bramoli::EncodePlanFile(read, first, error))
        __builtin_trap();
    bramoli::TPlanRecord again;
    if (!bramoli::DecodePlanFile(first, "fuzz.DOE", again, error) || !(again == read))
        __builtin_trap();
    std::string second;
    if (!bramoli::EncodePlanFile(again, second, error) || second != first)
        __builtin_trap();
    return 0;
}
