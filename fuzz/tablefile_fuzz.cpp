// libFuzzer: arbitrary bytes as a table file. A file the reader accepts is written, read again and
// written again: the two writes must be the same bytes, the second read must agree with the first, and
// the file must have been exactly as long as its counts say.
#include "tablefile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool SameValues(const bramoli::TTable& a, const bramoli::TTable& b) {
    if (a.Variables.size() != b.Variables.size())
        return false;
    for (std::size_t k = 0; k < a.Variables.size(); ++k) {
        const auto& x = a.Variables[k].Values;
        const auto& y = b.Variables[k].Values;
        // NaNs compare unequal; their stored bytes are compared through the writes instead.
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
            if (x[i] != y[i] && x[i] == x[i])
                return false;
        }
        if (x.size() != y.size() || a.Variables[k].Name != b.Variables[k].Name)
            return false;
    }
    return a.DeckName.Text == b.DeckName.Text && a.RunCount == b.RunCount && a.Geometry == b.Geometry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bramoli::TTable table;
    const bramoli::TableFileStatus read = bramoli::DecodeTableFile(bytes, "fuzz.tbl", table);
    if (!read.Ok()) {
        if (read.Message.find("fuzz.tbl") == std::string::npos)
            __builtin_trap();
        return 0;
    }
    const std::size_t rows = static_cast<std::size_t>(table.RunCount) + 1;
    if (bramoli::TableFileHeaderSize + rows * bramoli::TableRunDeckNameSize +
            table.Variables.size() * (bramoli::TableVariableRecordSize + rows * bramoli::TableValueSize) +
            2 !=
        size)
        __builtin_trap();

    std::string first;
    if (!bramoli::EncodeTableFile(table, first).Ok() || first.size() != size)
        __builtin_trap();
    bramoli::TTable again;
    if (!bramoli::DecodeTableFile(first, "fuzz.tbl", again).Ok() || !SameValues(table, again))
        __builtin_trap();
    std::string second;
    if (!bramoli::EncodeTableFile(again, second).Ok() || second != first)
        __builtin_trap();
    return 0;
}
