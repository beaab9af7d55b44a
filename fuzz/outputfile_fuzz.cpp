// Arbitrary bytes as an engine output file through the column reader, then the axis proposal for every
// column. A table that is read must be whole: 1 to 25 columns, names and units of at most 20
// characters, every column as long as the row count, and each column's minimum not above its maximum.
// The same bytes read from a file in small chunks (of a size taken from the input) give the same
// outcome, message and table.
#include "outputfile.h"
#include "scale.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

/// An in-memory file holding the input, and its path.
const std::string& InputFile(std::string_view bytes) {
    static const int fd = ::memfd_create("fuzz.out", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        __builtin_trap();
    return path;
}

bool SameBits(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() ||
            (!a[c].empty() && std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(double)) != 0))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bramoli::TOutputReadOptions options;
    // Blank lines under 25 names make 200 bytes of columns per byte of input; keep that within reach.
    options.MaxTableBytes = std::uint64_t{64} << 20;
    const std::string& path = InputFile(bytes);
    bramoli::TColumnTable table;
    std::string error;
    const bool ok = bramoli::ParseOutputFile(bytes, path, table, error, options);
    bramoli::TColumnTable chunked;
    std::string chunkedError;
    options.ReadChunkBytes = size > 0 ? 1 + data[0] % 97 : 1;
    if (bramoli::ReadOutputFile(path, chunked, chunkedError, options) != ok || chunkedError != error ||
        chunked.Names != table.Names || chunked.Units != table.Units || chunked.RowCount != table.RowCount ||
        !SameBits(chunked.Values, table.Values))
        __builtin_trap();
    if (!ok) {
        if (error.empty() || !table.Values.empty())
            __builtin_trap();
        return 0;
    }
    const auto columns = static_cast<std::size_t>(table.ColumnCount);
    if (columns < 1 || columns > static_cast<std::size_t>(bramoli::MaxOutputColumns) || table.RowCount < 1 ||
        table.Names.size() != columns || table.Units.size() != columns || table.Values.size() != columns ||
        table.Minimum.size() != columns || table.Maximum.size() != columns)
        __builtin_trap();
    // No more rows than lines in the input.
    if (static_cast<std::size_t>(table.RowCount) > size + 1)
        __builtin_trap();
    for (std::size_t c = 0; c < columns; ++c) {
        if (table.Names[c].empty() || table.Names[c].size() > bramoli::MaxColumnNameLength ||
            table.Units[c].size() > bramoli::MaxColumnNameLength)
            __builtin_trap();
        if (table.Values[c].size() != static_cast<std::size_t>(table.RowCount) ||
            table.Minimum[c] > table.Maximum[c])
            __builtin_trap();
        const bramoli::TAxisScale s = bramoli::ScaleMinMax(table.Minimum[c], table.Maximum[c]);
        // A rounded range covers the data.
        if (s.Rounded && (s.Minimum > table.Minimum[c] || s.Maximum < table.Maximum[c] || s.Ticks < 3))
            __builtin_trap();
        (void)bramoli::MinMax(table, {static_cast<int>(c)});
    }
    return 0;
}
