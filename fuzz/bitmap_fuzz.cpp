// libFuzzer: arbitrary bytes as a diagram's bitmap file through the check made before it is decoded.
// Nothing may crash or overflow, and a bitmap that claims more pixel bytes than it has is truncated.
#include "bitmapcheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool truncated = bramoli::BitmapTruncated(bytes);
    // Cutting a truncated file shorter never makes it whole.
    if (truncated && size > 34 && !bramoli::BitmapTruncated(bytes.substr(0, size - 1)))
        __builtin_trap();
    return 0;
}
