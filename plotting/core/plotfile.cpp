/*
 * Converts a plot document to and from the bytes of a plot file. The file starts with a caption,
 * followed by a fixed record of axis settings and line slots. Then, for each line, it holds a line
 * record, that line's X values and then its Y values, as 8-byte doubles. Decoding is written once
 * over a readAt callback, so a byte buffer and an open file are checked in the same way. Every
 * size is checked against the file size before anything is read or allocated, and the document is
 * replaced only when all checks pass. Encoding checks the lines and computes the full size before
 * it writes into a zero-filled buffer.
 */
#include "plotfile.h"

#include "binfields.h"
#include "filereader.h"
#include "realcodec.h"
#include "textio.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace bramoli {

namespace {

// Offsets within the plot record.
constexpr std::size_t OffLineCount = 0;
// The gap to the next offset is the field's width. For example, 291 - 260 leaves 31 bytes for the
// X title, and the four limits are 10 bytes apart.
constexpr std::size_t OffReserved4 = 4;
constexpr std::size_t OffXTitle = 260;
constexpr std::size_t OffYTitle = 291;
constexpr std::size_t OffReserved322 = 322;
constexpr std::size_t OffXMin = 328;
constexpr std::size_t OffYMin = 338;
constexpr std::size_t OffXMax = 348;
constexpr std::size_t OffYMax = 358;
constexpr std::size_t OffXGrid = 368;
constexpr std::size_t OffYGrid = 369;
constexpr std::size_t OffReserved370 = 370;
constexpr std::size_t OffXMinorTicks = 372;
constexpr std::size_t OffYMinorTicks = 376;
constexpr std::size_t OffXTicks = 380;
constexpr std::size_t OffYTicks = 384;
constexpr std::size_t OffXLog = 388;
constexpr std::size_t OffYLog = 389;
constexpr std::size_t OffXFixed = 390;
constexpr std::size_t OffReserved391 = 391;
constexpr std::size_t OffXDigits = 392;
constexpr std::size_t OffYFixed = 394;
constexpr std::size_t OffReserved395 = 395;
constexpr std::size_t OffYDigits = 396;
constexpr std::size_t OffLegend = 398;
constexpr std::size_t OffReserved399 = 399;
constexpr std::size_t OffLineSlots = 400;
constexpr std::size_t OffReserved8200 = 8200;
// These asserts tie the slot area and the trailing reserved bytes to PlotRecordSize. Changing
// MaxPlotLines or PlotLineRecordSize then stops the build unless the offsets move too.
static_assert(OffLineSlots + MaxPlotLines * PlotLineRecordSize == OffReserved8200);
static_assert(OffReserved8200 + 32 == PlotRecordSize);

// Offsets within a line record.
constexpr std::size_t LinePointCount = 0;
constexpr std::size_t LineSourceRows = 4;
constexpr std::size_t LineRangeEditable = 8;
constexpr std::size_t LineNumber = 12;
constexpr std::size_t LineXColumn = 16;
constexpr std::size_t LineYColumn = 20;
constexpr std::size_t LineXName = 24;
constexpr std::size_t LineYName = 45;
constexpr std::size_t LineXUnit = 66;
constexpr std::size_t LineYUnit = 87;
constexpr std::size_t LineXRef = 108;
constexpr std::size_t LineYRef = 112;
constexpr std::size_t LineFrom = 116;
constexpr std::size_t LineTo = 120;
constexpr std::size_t LineStyle = 124;
constexpr std::size_t LineSymbol = 128;
constexpr std::size_t LineColor = 132;
constexpr std::size_t LineSmoothing = 136;
constexpr std::size_t LineReserved137 = 137;
constexpr std::size_t LineReserved138 = 138;
constexpr std::size_t LineReserved140 = 140;
// A line record ends with 16 reserved bytes after offset 140.
static_assert(LineReserved140 + 16 == PlotLineRecordSize);

// DecodeRecord does not read the line count, which Decode has already checked, or the line slots.
// Lines come from the records that follow the header.
void DecodeRecord(const uint8_t* p, TPlotRecord& r) {
    GetBytes(p + OffReserved4, r.Reserved4);
    r.XTitle = GetString(p + OffXTitle, PlotTitleMax);
    r.YTitle = GetString(p + OffYTitle, PlotTitleMax);
    GetBytes(p + OffReserved322, r.Reserved322);
    r.XMin = DecodeExtended(p + OffXMin);
    r.YMin = DecodeExtended(p + OffYMin);
    r.XMax = DecodeExtended(p + OffXMax);
    r.YMax = DecodeExtended(p + OffYMax);
    r.XGrid = p[OffXGrid] != 0;
    r.YGrid = p[OffYGrid] != 0;
    GetBytes(p + OffReserved370, r.Reserved370);
    r.XMinorTicks = Get32(p + OffXMinorTicks);
    r.YMinorTicks = Get32(p + OffYMinorTicks);
    r.XTicks = Get32(p + OffXTicks);
    r.YTicks = Get32(p + OffYTicks);
    r.XLog = p[OffXLog] != 0;
    r.YLog = p[OffYLog] != 0;
    r.XFormat = {p[OffXFixed] != 0, Get16(p + OffXDigits)};
    r.Reserved391 = p[OffReserved391];
    r.YFormat = {p[OffYFixed] != 0, Get16(p + OffYDigits)};
    r.Reserved395 = p[OffReserved395];
    r.Legend = p[OffLegend] != 0;
    r.Reserved399 = p[OffReserved399];
    GetBytes(p + OffReserved8200, r.Reserved8200);
}

// The reserved fields are written back as they were read, so an unchanged document encodes to the
// same record bytes. The slots are left to the caller.
void EncodeRecord(const TPlotRecord& r, uint8_t* p) {
    Put32(p + OffLineCount, static_cast<int32_t>(r.Lines.size()));
    PutBytes(p + OffReserved4, r.Reserved4);
    PutString(p + OffXTitle, r.XTitle, PlotTitleMax);
    PutString(p + OffYTitle, r.YTitle, PlotTitleMax);
    PutBytes(p + OffReserved322, r.Reserved322);
    EncodeExtended(r.XMin, p + OffXMin);
    EncodeExtended(r.YMin, p + OffYMin);
    EncodeExtended(r.XMax, p + OffXMax);
    EncodeExtended(r.YMax, p + OffYMax);
    p[OffXGrid] = r.XGrid ? 1 : 0;
    p[OffYGrid] = r.YGrid ? 1 : 0;
    PutBytes(p + OffReserved370, r.Reserved370);
    Put32(p + OffXMinorTicks, r.XMinorTicks);
    Put32(p + OffYMinorTicks, r.YMinorTicks);
    Put32(p + OffXTicks, r.XTicks);
    Put32(p + OffYTicks, r.YTicks);
    p[OffXLog] = r.XLog ? 1 : 0;
    p[OffYLog] = r.YLog ? 1 : 0;
    p[OffXFixed] = r.XFormat.Fixed ? 1 : 0;
    p[OffReserved391] = r.Reserved391;
    Put16(p + OffXDigits, r.XFormat.Decimals);
    p[OffYFixed] = r.YFormat.Fixed ? 1 : 0;
    p[OffReserved395] = r.Reserved395;
    Put16(p + OffYDigits, r.YFormat.Decimals);
    p[OffLegend] = r.Legend ? 1 : 0;
    p[OffReserved399] = r.Reserved399;
    PutBytes(p + OffReserved8200, r.Reserved8200);
}

/// Everything of a line record but the point count, which the reader checks first.
void DecodeLine(const uint8_t* p, TPlotLine& l) {
    l.SourceRowCount = Get32(p + LineSourceRows);
    l.RowRangeEditable = Get32(p + LineRangeEditable);
    l.Number = Get32(p + LineNumber);
    l.XColumn = Get32(p + LineXColumn);
    l.YColumn = Get32(p + LineYColumn);
    l.XName = GetString(p + LineXName, PlotColumnTextMax);
    l.YName = GetString(p + LineYName, PlotColumnTextMax);
    l.XUnit = GetString(p + LineXUnit, PlotColumnTextMax);
    l.YUnit = GetString(p + LineYUnit, PlotColumnTextMax);
    // The references are stored as signed 32-bit fields. The casts here and in EncodeLine keep
    // every bit, so a reference round-trips unchanged.
    l.XValuesRef = static_cast<uint32_t>(Get32(p + LineXRef));
    l.YValuesRef = static_cast<uint32_t>(Get32(p + LineYRef));
    l.FromRow = Get32(p + LineFrom);
    l.ToRow = Get32(p + LineTo);
    l.Style = Get32(p + LineStyle);
    l.Symbol = Get32(p + LineSymbol);
    l.Color = Get32(p + LineColor);
    l.Smoothing = p[LineSmoothing] != 0;
    l.Reserved137 = p[LineReserved137];
    GetBytes(p + LineReserved138, l.Reserved138);
    GetBytes(p + LineReserved140, l.Reserved140);
}

void EncodeLine(const TPlotLine& l, uint8_t* p) {
    // The point count comes from X alone. EncodePlotFile has already made sure Y has as many
    // values.
    Put32(p + LinePointCount, static_cast<int32_t>(l.X.size()));
    Put32(p + LineSourceRows, l.SourceRowCount);
    Put32(p + LineRangeEditable, l.RowRangeEditable);
    Put32(p + LineNumber, l.Number);
    Put32(p + LineXColumn, l.XColumn);
    Put32(p + LineYColumn, l.YColumn);
    PutString(p + LineXName, l.XName, PlotColumnTextMax);
    PutString(p + LineYName, l.YName, PlotColumnTextMax);
    PutString(p + LineXUnit, l.XUnit, PlotColumnTextMax);
    PutString(p + LineYUnit, l.YUnit, PlotColumnTextMax);
    Put32(p + LineXRef, static_cast<int32_t>(l.XValuesRef));
    Put32(p + LineYRef, static_cast<int32_t>(l.YValuesRef));
    Put32(p + LineFrom, l.FromRow);
    Put32(p + LineTo, l.ToRow);
    Put32(p + LineStyle, l.Style);
    Put32(p + LineSymbol, l.Symbol);
    Put32(p + LineColor, l.Color);
    p[LineSmoothing] = l.Smoothing ? 1 : 0;
    p[LineReserved137] = l.Reserved137;
    PutBytes(p + LineReserved138, l.Reserved138);
    PutBytes(p + LineReserved140, l.Reserved140);
}

void PutValues(const std::vector<double>& values, uint8_t* p) {
    // On a little-endian host, memcpy gives the same bytes that PutDouble would give value by
    // value. The empty check keeps a null data pointer away from memcpy.
    if constexpr (std::endian::native == std::endian::little) {
        if (!values.empty())
            std::memcpy(p, values.data(), values.size() * sizeof(double));
    } else {
        for (std::size_t i = 0; i < values.size(); ++i)
            PutDouble(p + 8 * i, values[i]);
    }
}

/// The values are read straight into the vector's memory and turned around on big-endian hosts.
template <class ReadAt> bool ReadValues(ReadAt& readAt, uint64_t offset, std::vector<double>& values) {
    // values must already have its final size. The read fills that memory directly.
    auto* bytes = reinterpret_cast<uint8_t*>(values.data());
    const std::size_t n = values.size() * sizeof(double);
    // A line with no points issues no read.
    if (n != 0 && readAt(offset, bytes, n) != n)
        return false;
    if constexpr (std::endian::native != std::endian::little) {
        // Each value is decoded in place from its own 8 bytes, so no other value is overwritten
        // first.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = GetDouble(bytes + 8 * i);
    }
    return true;
}

// The likely causes, for the reader of a message about a damaged file.
constexpr const char* CutShort = " (the file was probably cut short)";
constexpr const char* Overwritten = " (the file was probably overwritten or is not a plot file)";

std::string Damaged(const std::string& fileName, const std::string& what) {
    return "The plot file " + fileName + " is damaged: " + what + ".";
}

/// Decodes a plot file of size bytes; readAt(offset, buffer, n) gives how many bytes it read.
template <class ReadAt>
PlotFileStatus Decode(uint64_t size, ReadAt readAt, const std::string& fileName, TPlotDocument& doc) {
    // Damaged is used when the sizes that were read contradict each other. Unreadable is used when
    // a read returns fewer bytes than the size promised.
    const auto damaged = [&](const std::string& what) {
        return PlotFileStatus{PlotFileError::Damaged, Damaged(fileName, what)};
    };
    const auto endedEarly = [&] {
        return PlotFileStatus{PlotFileError::Unreadable,
                              "Cannot read " + fileName + ": the file ended early."};
    };
    if (size == 0)
        return {PlotFileError::Damaged, "The plot file " + fileName + " is empty."};
    // A plot without lines still needs the full caption and record.
    if (size < PlotFileHeaderSize)
        return damaged("it is too short to be a plot file (" + std::to_string(size) +
                       " bytes; even a plot without lines has " + std::to_string(PlotFileHeaderSize) + ")");

    std::array<uint8_t, PlotFileHeaderSize> header{};
    if (readAt(0, header.data(), header.size()) != header.size())
        return endedEarly();
    // The record follows the caption inside the header buffer.
    const uint8_t* rec = header.data() + PlotCaptionSize;
    const int32_t count = Get32(rec + OffLineCount);
    // The count is checked before reserve, so a garbled count cannot ask for a huge allocation.
    if (count < 0 || count > MaxPlotLines)
        return damaged("the number of plot lines it gives (" + std::to_string(count) +
                       ") is impossible: a plot has 0 to " + std::to_string(MaxPlotLines) + " lines");

    // The lines are decoded into a local document. Every early return therefore leaves doc as it
    // was.
    TPlotDocument result;
    result.Caption = GetString(header.data(), PlotCaptionMax);
    DecodeRecord(rec, result.Record);
    uint64_t pos = PlotFileHeaderSize;
    try {
        result.Record.Lines.reserve(static_cast<std::size_t>(count));
        for (int k = 1; k <= count; ++k) {
            const std::string which = "line " + std::to_string(k) + " of " + std::to_string(count);
            // pos never passes size, because every step forward was checked first, so size - pos
            // cannot wrap.
            if (size - pos < PlotLineRecordSize)
                return damaged("it ends in the middle of the settings of " + which + CutShort);
            std::array<uint8_t, PlotLineRecordSize> lr{};
            if (readAt(pos, lr.data(), lr.size()) != lr.size())
                return endedEarly();
            pos += PlotLineRecordSize;
            const int32_t points = Get32(lr.data() + LinePointCount);
            if (points < 0)
                return damaged("the number of points of " + which + " is garbled" + Overwritten);
            // Even the largest int32 count times 16 fits in 64 bits. For example, 1000 points need
            // 16000 bytes: X starts at pos and Y at pos + 8000.
            const uint64_t need = static_cast<uint64_t>(points) * 2 * sizeof(double);
            // This check comes before the resizes, so the memory taken never exceeds what the file
            // can hold.
            if (size - pos < need)
                return damaged(which + " should have " + std::to_string(points) +
                               " points, but the file ends before all their values" + CutShort);
            TPlotLine& line = result.Record.Lines.emplace_back();
            DecodeLine(lr.data(), line);
            line.X.resize(static_cast<std::size_t>(points));
            line.Y.resize(static_cast<std::size_t>(points));
            if (!ReadValues(readAt, pos, line.X) || !ReadValues(readAt, pos + need / 2, line.Y))
                return endedEarly();
            pos += need;
        }
    } catch (const std::bad_alloc&) {
        return {PlotFileError::NoMemory, PlotNoMemoryMessage};
    }
    // Bytes after the last line's values mean the file is not what its counts describe.
    if (pos != size)
        return damaged("it goes on for " + std::to_string(size - pos) +
                       " bytes after the values of its last line" + Overwritten);
    doc = std::move(result);
    return {};
}

} // namespace

PlotFileStatus EncodePlotFile(const TPlotDocument& doc, std::string& out) {
    // out is cleared first, so it is left empty whenever an error is returned.
    out.clear();
    const auto& lines = doc.Record.Lines;
    if (lines.size() > static_cast<std::size_t>(MaxPlotLines))
        return {PlotFileError::Invalid, "A plot holds at most " + std::to_string(MaxPlotLines) +
                                            " lines; this one has " + std::to_string(lines.size()) + "."};
    std::size_t size = PlotFileHeaderSize;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const TPlotLine& l = lines[k];
        // The point count is stored in 32 bits and X and Y are written from one count, so unequal
        // or oversized lines are refused before anything is allocated.
        if (l.X.size() != l.Y.size() ||
            l.X.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
            return {PlotFileError::Invalid, "Line " + std::to_string(k + 1) + " of the plot has " +
                                                std::to_string(l.X.size()) + " X values and " +
                                                std::to_string(l.Y.size()) + " Y values."};
        // For example, one line of 100 points adds PlotLineRecordSize + 1600 bytes to the header
        // size.
        size += PlotLineRecordSize + 2 * sizeof(double) * l.X.size();
    }
    try {
        // The zero fill leaves unused slots at zero, since EncodeRecord does not touch them.
        out.assign(size, '\0');
    } catch (const std::bad_alloc&) {
        return {PlotFileError::NoMemory, PlotNoMemoryMessage};
    }
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    PutString(p, doc.Caption, PlotCaptionMax);
    EncodeRecord(doc.Record, p + PlotCaptionSize);
    // The in-memory record keeps each line in its slot too; the copies there are not read back.
    for (std::size_t k = 0; k < lines.size(); ++k)
        EncodeLine(lines[k], p + PlotCaptionSize + OffLineSlots + k * PlotLineRecordSize);
    // The lines stream starts right after the header, in the order Decode reads it.
    std::size_t pos = PlotFileHeaderSize;
    for (const TPlotLine& l : lines) {
        EncodeLine(l, p + pos);
        pos += PlotLineRecordSize;
        PutValues(l.X, p + pos);
        pos += sizeof(double) * l.X.size();
        PutValues(l.Y, p + pos);
        pos += sizeof(double) * l.Y.size();
    }
    return {};
}

PlotFileStatus DecodePlotFile(std::string_view bytes, const std::string& fileName, TPlotDocument& doc) {
    // At the end of the buffer it returns a short count instead of failing. Decode checks sizes
    // first, so such a count only reaches it as endedEarly.
    const auto readAt = [bytes](uint64_t offset, uint8_t* buffer, std::size_t n) -> std::size_t {
        if (offset >= bytes.size())
            return 0;
        const std::size_t got = std::min<std::size_t>(n, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, bytes.data() + offset, got);
        return got;
    };
    return Decode(bytes.size(), readAt, fileName, doc);
}

PlotFileStatus ReadPlotFile(const std::string& path, TPlotDocument& doc) {
    TFileReader file;
    std::string error;
    if (!file.Open(path, error))
        return {PlotFileError::Unreadable, error};
    // Decode trusts the size taken when the file was opened. If the file shrinks later, the short
    // reads are reported as endedEarly.
    const auto readAt = [&file](uint64_t offset, uint8_t* buffer, std::size_t n) {
        return file.ReadAt(offset, reinterpret_cast<char*>(buffer), n);
    };
    return Decode(file.SizeAtOpen(), readAt, path, doc);
}

// The whole document is encoded before the file is touched, so Invalid and NoMemory leave the old
// file unchanged.
PlotFileStatus WritePlotFile(const std::string& path, const TPlotDocument& doc) {
    std::string bytes;
    PlotFileStatus status = EncodePlotFile(doc, bytes);
    if (!status.Ok())
        return status;
    std::string error;
    if (!WriteFileAtomically(path, bytes, error))
        return {PlotFileError::WriteFailed, error};
    return {};
}

} // namespace bramoli
