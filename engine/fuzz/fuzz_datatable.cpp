// An input data file of any bytes through the reader and a few lookups; the first byte chooses how
// many columns are read.
#include "datatable.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int columns = 1 + data[0] % 8;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    zephor::DataTable table;
    std::string error;
    if (!table.Parse(text, columns, &error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    std::size_t cursor = 0;
    bool before = false;
    bool after = false;
    for (double x : {-1e300, -1.0, 0.0, 0.5, 1.0, 2.5, 100.0, 1e300, 3.0, -2.0})
        for (int c = 1; c <= columns; ++c)
            (void)table.Interpolate(c, x, cursor, before, after);
    return 0;
}
