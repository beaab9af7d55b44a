// Reading and writing plot files (".DVP"). Plain C++.
//
// A plot file is the window caption as a 256-byte short string, the 8232-byte plot record, then for each
// line its 156-byte line record followed by its X and Y values (point count doubles each, little-endian).
// There is no signature and no version. Offsets within the records are listed in plotfile.cpp.
//
// Bytes without meaning (reserved slots, the values references, the line slots past the line count)
// are written from the model's reserved fields or as zeros and are not checked on reading. Reading
// checks every count against the file's size before it allocates anything, so a damaged file cannot
// make it allocate more than the file holds.
#pragma once

#include "plotmodel.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bramoli {

inline constexpr std::size_t PlotCaptionSize = 256;
inline constexpr std::size_t PlotRecordSize = 8232;
inline constexpr std::size_t PlotLineRecordSize = 156;
/// The smallest plot file: caption and record, no lines.
inline constexpr std::size_t PlotFileHeaderSize = PlotCaptionSize + PlotRecordSize;

/// The message shown when the values of a plot do not fit into memory.
inline constexpr const char* PlotNoMemoryMessage = "Insufficient memory available for opening the plot";

enum class PlotFileError {
    None,
    Unreadable,  ///< cannot be opened or read
    Damaged,     ///< empty, truncated, or a count that does not fit the file
    NoMemory,    ///< the values do not fit into memory
    Invalid,     ///< the document cannot be written (too many lines, X and Y of different sizes)
    WriteFailed, ///< the file could not be replaced; the old file is untouched
};

/// The outcome of reading or writing; Message names the file and says what is wrong.
struct PlotFileStatus {
    PlotFileError Error = PlotFileError::None;
    std::string Message;
    bool Ok() const { return Error == PlotFileError::None; }
};

/// The bytes of the plot file for doc; Invalid when doc has more than 50 lines, a line whose X and Y
/// differ in size or more points than a record can count (out is then empty).
PlotFileStatus EncodePlotFile(const TPlotDocument& doc, std::string& out);

/// Decodes the bytes of a plot file into doc (doc is replaced only on success); fileName is used in
/// messages.
PlotFileStatus DecodePlotFile(std::string_view bytes, const std::string& fileName, TPlotDocument& doc);

/// Reads the plot file at path into doc (doc is replaced only on success).
PlotFileStatus ReadPlotFile(const std::string& path, TPlotDocument& doc);

/// Writes doc to path through a temporary file renamed over the target; on failure the old file is
/// untouched.
PlotFileStatus WritePlotFile(const std::string& path, const TPlotDocument& doc);

} // namespace bramoli
