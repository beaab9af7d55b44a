// libFuzzer: arbitrary bytes as a plot file. A file the reader accepts is written, read again and
// written again: the two writes must be the same bytes, and the second read must agree with the first.
#include "plotfile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bramoli::TPlotDocument doc;
    const bramoli::PlotFileStatus read = bramoli::DecodePlotFile(bytes, "fuzz.dvp", doc);
    if (!read.Ok()) {
        if (read.Message.find("fuzz.dvp") == std::string::npos)
            __builtin_trap();
        return 0;
    }
    // Everything the reader accepts it read completely: no byte is left over.
    std::size_t values = 0;
    for (const auto& line : doc.Record.Lines)
        values += line.X.size() + line.Y.size();
    if (bramoli::PlotFileHeaderSize + doc.Record.Lines.size() * bramoli::PlotLineRecordSize + 8 * values !=
        size)
        __builtin_trap();

    std::string first;
    if (!bramoli::EncodePlotFile(doc, first).Ok())
        __builtin_trap();
    bramoli::TPlotDocument again;
    if (!bramoli::DecodePlotFile(first, "fuzz.dvp", again).Ok())
        __builtin_trap();
    std::string second;
    if (!bramoli::EncodePlotFile(again, second).Ok() || second != first)
        __builtin_trap();
    return 0;
}
