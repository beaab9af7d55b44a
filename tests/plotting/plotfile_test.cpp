// Plot files against files built byte by byte, independently of the code under test.
#include "plotfile.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

// Where the parts of a file start: caption 256 bytes, then the plot record.
constexpr std::size_t Rec = 256;
constexpr std::size_t Header = 256 + 8232;

/// A plot file image, written field by field at absolute offsets.
struct PlotBytes {
    // The image starts as a zeroed header. Each setter grows it with zero bytes up to the end of
    // the field it writes, so fields can be written in any order and past the header.
    std::string Bytes = std::string(Header, '\0');

    // Writes little-endian two's complement through the unsigned cast, so -1 becomes four 0xFF
    // bytes.
    PlotBytes& Int32(std::size_t at, int32_t v) {
        Grow(at + 4);
        for (int i = 0; i < 4; ++i)
            Bytes[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
        return *this;
    }
    PlotBytes& Int16(std::size_t at, int16_t v) {
        Grow(at + 2);
        Bytes[at] = static_cast<char>(static_cast<uint16_t>(v));
        Bytes[at + 1] = static_cast<char>(static_cast<uint16_t>(v) >> 8);
        return *this;
    }
    PlotBytes& Byte(std::size_t at, uint8_t v) {
        Grow(at + 1);
        Bytes[at] = static_cast<char>(v);
        return *this;
    }
    /// Length byte and characters.
    PlotBytes& Str(std::size_t at, const std::string& s) {
        Grow(at + 1 + s.size());
        Bytes[at] = static_cast<char>(s.size());
        Bytes.replace(at + 1, s.size(), s);
        return *this;
    }
    /// Ten bytes of an extended real, written out by hand.
    PlotBytes& Ext(std::size_t at, const std::array<uint8_t, 10>& b) {
        for (std::size_t i = 0; i < b.size(); ++i)
            Byte(at + i, b[i]);
        return *this;
    }
    PlotBytes& Dbl(std::size_t at, double v) {
        Grow(at + 8);
        // The IEEE bit pattern is written low byte first, so NaN payloads and the sign of zero
        // reach the file exactly.
        const auto u = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            Bytes[at + i] = static_cast<char>(u >> (8 * i));
        return *this;
    }
    // Filler bytes run from 1 to 251 and are never zero, so they differ from the zeroed image.
    // With seed 3 the bytes are 4, 11, 18 and so on.
    PlotBytes& Pattern(std::size_t at, std::size_t count, int seed) {
        Grow(at + count);
        for (std::size_t i = 0; i < count; ++i)
            Bytes[at + i] = static_cast<char>((seed + 7 * i) % 251 + 1);
        return *this;
    }
    // Only ever enlarges, never truncates.
    void Grow(std::size_t size) {
        if (Bytes.size() < size)
            Bytes.resize(size, '\0');
    }
};

// 1.0, -2.5, 100 and 0.001 as 10-byte extended reals: 64-bit mantissa with its integer bit, then the
// biased exponent with the sign on top.
constexpr std::array<uint8_t, 10> ExtOne{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
constexpr std::array<uint8_t, 10> ExtMinus2_5{0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0};
constexpr std::array<uint8_t, 10> Ext100{0, 0, 0, 0, 0, 0, 0, 0xC8, 0x05, 0x40};
constexpr std::array<uint8_t, 10> Ext1024{0, 0, 0, 0, 0, 0, 0, 0x80, 0x09, 0x40};

/// Writes a 156-byte line record at `at` with every field distinct for line number k.
void LineRecord(PlotBytes& b, std::size_t at, int k, int32_t points, int32_t from) {
    b.Int32(at + 0, points)
        .Int32(at + 4, 40 + k)
        .Int32(at + 8, k == 2 ? 1 : 0)
        .Int32(at + 12, k)
        .Int32(at + 16, 0)
        .Int32(at + 20, k)
        .Str(at + 24, "TIME")
        .Str(at + 45, "PRESSURE" + std::to_string(k))
        .Str(at + 66, "s")
        .Str(at + 87, "Pa")
        .Int32(at + 116, from)
        .Int32(at + 120, from + points - 1)
        .Int32(at + 124, k)
        .Int32(at + 128, 7 + k)
        .Int32(at + 132, 11 + k)
        .Byte(at + 136, k == 1 ? 1 : 0);
}

/// The reference file: every record field set, two lines (rows 5..9 and 1..2), slots 1 and 2 of the
/// record holding copies of the line records as the program writes them.
PlotBytes ReferenceFile() {
    PlotBytes b;
    b.Str(0, "Plot 3 - PUMP.PLT");
    // The count of 2 is read as the number of lines. Bytes 369 (Y grid) and 388 (X log) are
    // written as 0, and the decode test checks them as false.
    b.Int32(Rec + 0, 2)
        .Str(Rec + 260, "Time (s)")
        .Str(Rec + 291, "Pressure (Pa)")
        .Ext(Rec + 328, ExtMinus2_5)
        .Ext(Rec + 338, ExtOne)
        .Ext(Rec + 348, Ext100)
        .Ext(Rec + 358, Ext1024)
        .Byte(Rec + 368, 1)
        .Byte(Rec + 369, 0)
        .Int32(Rec + 372, 4)
        .Int32(Rec + 376, 1)
        .Int32(Rec + 380, 9)
        .Int32(Rec + 384, 3)
        .Byte(Rec + 388, 0)
        .Byte(Rec + 389, 1)
        .Byte(Rec + 390, 0)
        .Int16(Rec + 392, 3)
        .Byte(Rec + 394, 1)
        .Int16(Rec + 396, 7)
        .Byte(Rec + 398, 1);
    // Slots 1 and 2 of the record's line table. The remaining 48 slots, up to offset 400 + 50·156,
    // stay zero.
    LineRecord(b, Rec + 400, 1, 5, 5);
    LineRecord(b, Rec + 400 + 156, 2, 2, 1);
    // The per-line data starts right after the header.
    std::size_t at = Header;
    LineRecord(b, at, 1, 5, 5);
    at += 156;
    for (int i = 0; i < 5; ++i)
        b.Dbl(at + 8 * i, 0.5 * i);
    at += 40;
    for (int i = 0; i < 5; ++i)
        b.Dbl(at + 8 * i, 1e5 + i);
    at += 40;
    LineRecord(b, at, 2, 2, 1);
    at += 156;
    b.Dbl(at, -1.0).Dbl(at + 8, 2.0).Dbl(at + 16, 1e-300).Dbl(at + 24, -0.0);
    return b;
}

/// The document the reference file holds, built field by field.
TPlotDocument ReferenceDocument() {
    // Mirrors ReferenceFile field by field. Anything not set here, such as XColumn, keeps its
    // default, which must match the zero bytes in the image.
    TPlotDocument d;
    d.Caption = "Plot 3 - PUMP.PLT";
    TPlotRecord& r = d.Record;
    r.XTitle = "Time (s)";
    r.YTitle = "Pressure (Pa)";
    r.XMin = -2.5L;
    r.YMin = 1;
    r.XMax = 100;
    r.YMax = 1024;
    r.XGrid = true;
    r.XMinorTicks = 4;
    r.YMinorTicks = 1;
    r.XTicks = 9;
    r.YTicks = 3;
    r.YLog = true;
    r.XFormat = {false, 3};
    r.YFormat = {true, 7};
    r.Legend = true;
    for (int k = 1; k <= 2; ++k) {
        TPlotLine& l = r.Lines.emplace_back();
        l.SourceRowCount = 40 + k;
        l.RowRangeEditable = k == 2 ? 1 : 0;
        l.Number = k;
        l.XColumn = 0;
        l.YColumn = k;
        l.XName = "TIME";
        l.YName = "PRESSURE" + std::to_string(k);
        l.XUnit = "s";
        l.YUnit = "Pa";
        l.Style = k;
        l.Symbol = 7 + k;
        l.Color = 11 + k;
        l.Smoothing = k == 1;
    }
    // Row ranges and values differ per line, so they are set after the loop.
    r.Lines[0].FromRow = 5;
    r.Lines[0].ToRow = 9;
    r.Lines[0].X = {0, 0.5, 1, 1.5, 2};
    r.Lines[0].Y = {1e5, 1e5 + 1, 1e5 + 2, 1e5 + 3, 1e5 + 4};
    r.Lines[1].FromRow = 1;
    r.Lines[1].ToRow = 2;
    r.Lines[1].X = {-1.0, 2.0};
    r.Lines[1].Y = {1e-300, -0.0};
    return d;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file as raw bytes. If the file cannot be opened, the result is an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    // Truncates first, so a shorter image replaces a longer file completely.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class PlotFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A random number plus the test name keeps concurrent runs from sharing a directory.
        // TearDown removes the directory with everything in it.
        dir = fs::temp_directory_path() / ("plotfile-test-" + std::to_string(std::random_device{}()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Compares every line field. The index k is shown in failure messages through the scoped trace.
void ExpectSameLine(const TPlotLine& a, const TPlotLine& b, int k) {
    SCOPED_TRACE("line " + std::to_string(k));
    EXPECT_EQ(a.SourceRowCount, b.SourceRowCount);
    EXPECT_EQ(a.RowRangeEditable, b.RowRangeEditable);
    EXPECT_EQ(a.Number, b.Number);
    EXPECT_EQ(a.XColumn, b.XColumn);
    EXPECT_EQ(a.YColumn, b.YColumn);
    EXPECT_EQ(a.XName, b.XName);
    EXPECT_EQ(a.YName, b.YName);
    EXPECT_EQ(a.XUnit, b.XUnit);
    EXPECT_EQ(a.YUnit, b.YUnit);
    EXPECT_EQ(a.FromRow, b.FromRow);
    // Each line's data sits after the 256-byte caption and the 8232-byte record: a 156-byte line
    // record, then its X doubles, then its Y doubles. The reference file is therefore 8488 + (156
    // + 5·16) + (156 + 2·16) = 8912 bytes long.
    EXPECT_EQ(a.ToRow, b.ToRow);
    EXPECT_EQ(a.Style, b.Style);
    EXPECT_EQ(a.Symbol, b.Symbol);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.Smoothing, b.Smoothing);
    // The sizes are asserted, not just expected, because the loop below indexes b by a's size.
    ASSERT_EQ(a.X.size(), b.X.size());
    ASSERT_EQ(a.Y.size(), b.Y.size());
    for (std::size_t i = 0; i < a.X.size(); ++i) {
        // Comparing bit patterns lets a NaN equal itself and tells -0.0 from 0.0; EXPECT_EQ on the
        // doubles would do neither.
        EXPECT_EQ(std::bit_cast<uint64_t>(a.X[i]), std::bit_cast<uint64_t>(b.X[i])) << i;
        EXPECT_EQ(std::bit_cast<uint64_t>(a.Y[i]), std::bit_cast<uint64_t>(b.Y[i])) << i;
    }
}

TEST_F(PlotFileTest, decode_handBuiltFile_givesEveryField) {
    TPlotDocument d;
    // The name given here is the one quoted in error messages, as the damaged-file test shows.
    const PlotFileStatus s = DecodePlotFile(ReferenceFile().Bytes, "PUMP.DVP", d);
    ASSERT_TRUE(s.Ok()) << s.Message;
    const TPlotDocument want = ReferenceDocument();
    EXPECT_EQ(d.Caption, want.Caption);
    const TPlotRecord& r = d.Record;
    EXPECT_EQ(r.XTitle, want.Record.XTitle);
    EXPECT_EQ(r.YTitle, want.Record.YTitle);
    // The limits are extended reals, so they are compared against long double literals.
    EXPECT_EQ(r.XMin, -2.5L);
    EXPECT_EQ(r.YMin, 1.0L);
    EXPECT_EQ(r.XMax, 100.0L);
    EXPECT_EQ(r.YMax, 1024.0L);
    EXPECT_TRUE(r.XGrid);
    EXPECT_FALSE(r.YGrid);
    EXPECT_EQ(r.XMinorTicks, 4);
    EXPECT_EQ(r.YMinorTicks, 1);
    EXPECT_EQ(r.XTicks, 9);
    EXPECT_EQ(r.YTicks, 3);
    EXPECT_FALSE(r.XLog);
    EXPECT_TRUE(r.YLog);
    EXPECT_EQ(r.XFormat, (RealFormat{false, 3}));
    EXPECT_EQ(r.YFormat, (RealFormat{true, 7}));
    EXPECT_TRUE(r.Legend);
    ASSERT_EQ(r.Lines.size(), 2u);
    // Rows 5 to 9 are 5 points, all of them read.
    EXPECT_EQ(r.Lines[0].PointCount(), 5u);
    for (int k = 0; k < 2; ++k)
        ExpectSameLine(r.Lines[k], want.Record.Lines[k], k + 1);
}

TEST_F(PlotFileTest, encode_documentGivesTheHandBuiltBytes) {
    std::string out;
    ASSERT_TRUE(EncodePlotFile(ReferenceDocument(), out).Ok());
    const std::string want = ReferenceFile().Bytes;
    // The sizes are asserted equal first, so std::mismatch never reads past the end of want.
    ASSERT_EQ(out.size(), want.size());
    // Report the first differing offset rather than two 9 KB strings.
    const auto diff = std::mismatch(out.begin(), out.end(), want.begin());
    EXPECT_EQ(diff.first, out.end()) << "first difference at offset " << (diff.first - out.begin());
}

TEST_F(PlotFileTest, decode_bytesWithoutMeaning_changeNoValue) {
    // Unused line slots, the record's copy of a line, the values references and text padding.
    PlotBytes b = ReferenceFile();
    b.Pattern(Rec + 400 + 2 * 156, 48 * 156, 3)
        .Pattern(Rec + 400, 156, 9)
        .Pattern(Header + 108, 8, 5)
        .Pattern(Rec + 260 + 9, 22, 1)
        .Pattern(Header + 45 + 10, 11, 2);
    TPlotDocument d;
    ASSERT_TRUE(DecodePlotFile(b.Bytes, "PUMP.DVP", d).Ok());
    const TPlotDocument want = ReferenceDocument();
    EXPECT_EQ(d.Record.XTitle, want.Record.XTitle);
    ASSERT_EQ(d.Record.Lines.size(), 2u);
    for (int k = 0; k < 2; ++k)
        ExpectSameLine(d.Record.Lines[k], want.Record.Lines[k], k + 1);
}

TEST_F(PlotFileTest, shortTexts_areCutToTheirFieldsBothWays) {
    // A length byte beyond the field reads no more than the field holds.
    PlotBytes b = ReferenceFile();
    b.Byte(Rec + 260, 200).Byte(Header + 24, 99);
    TPlotDocument d;
    ASSERT_TRUE(DecodePlotFile(b.Bytes, "PUMP.DVP", d).Ok());
    EXPECT_EQ(d.Record.XTitle.size(), 30u);
    EXPECT_EQ(d.Record.XTitle.substr(0, 8), "Time (s)");
    EXPECT_EQ(d.Record.Lines[0].XName.size(), 20u);

    // Long texts are written cut, and never into the next field.
    d.Caption = std::string(300, 'c');
    d.Record.XTitle = std::string(40, 'x');
    d.Record.Lines[0].YName = std::string(25, 'y');
    std::string out;
    ASSERT_TRUE(EncodePlotFile(d, out).Ok());
    // The 300-character caption is cut to the 255 a length byte can count.
    EXPECT_EQ(static_cast<uint8_t>(out[0]), 255);
    EXPECT_EQ(static_cast<uint8_t>(out[Rec + 260]), 30);
    // The Y title's length byte 0x0D (13) is still intact right after the X title's 31 bytes. This
    // shows the 40-character title did not overflow into it.
    EXPECT_EQ(out.substr(Rec + 291, 14), std::string("\x0dPressure (Pa)"));
    EXPECT_EQ(static_cast<uint8_t>(out[Header + 45]), 20);
    EXPECT_EQ(static_cast<uint8_t>(out[Header + 66]), 1); // the X unit after it is intact
}

TEST_F(PlotFileTest, writeReadWrite_givesTheSameBytes) {
    TPlotDocument d = ReferenceDocument();
    // Reserved bytes read from a file are kept; limits and values of every kind come back exactly.
    d.Record.Reserved4.fill(0x5A);
    d.Record.Reserved8200.fill(0xA5);
    d.Record.Lines[1].Reserved140.fill(3);
    d.Record.Lines[0].XValuesRef = 0xDEADBEEF;
    d.Record.XMin = std::numeric_limits<Real>::denorm_min();
    d.Record.YMax = -std::numeric_limits<Real>::infinity();
    d.Record.Lines[0].Y[2] = std::numeric_limits<double>::quiet_NaN();
    d.Record.Lines[1].X[0] = std::numeric_limits<double>::infinity();
    // A default line with no points still adds a 156-byte record and no values.
    TPlotLine empty;
    d.Record.Lines.push_back(empty);

    const fs::path first = dir / "first.DVP";
    const fs::path second = dir / "second.DVP";
    ASSERT_TRUE(WritePlotFile(first.string(), d).Ok());
    TPlotDocument back;
    const PlotFileStatus s = ReadPlotFile(first.string(), back);
    ASSERT_TRUE(s.Ok()) << s.Message;
    EXPECT_EQ(back.Record.Reserved4, d.Record.Reserved4);
    EXPECT_EQ(back.Record.Lines[0].XValuesRef, 0xDEADBEEFu);
    ASSERT_EQ(back.Record.Lines.size(), 3u);
    EXPECT_EQ(back.Record.Lines[2].PointCount(), 0u);
    ASSERT_TRUE(WritePlotFile(second.string(), back).Ok());
    // Writing what was read must reproduce the first file byte for byte, including NaN, infinities
    // and the denormal limit.
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
    // 8488 + 3·156 + 16·7 = 9068: three records and 7 points of X and Y doubles.
    EXPECT_EQ(fs::file_size(first), Header + 3 * 156 + 16 * (5 + 2));
}

TEST_F(PlotFileTest, damagedFiles_areRefusedWithTheReason) {
    const std::string good = ReferenceFile().Bytes;
    const std::size_t line2 = Header + 156 + 80; // line 2's record
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each case starts from a fresh reference image and applies one change to it.
    const auto with = [&](auto change) {
        PlotBytes b = ReferenceFile();
        change(b);
        return b.Bytes;
    };
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"caption only", good.substr(0, 256),
         "too short to be a plot file (256 bytes; even a plot without lines has 8488)"},
        {"record cut", good.substr(0, Header - 1), "too short to be a plot file"},
        {"no line records", good.substr(0, Header),
         "ends in the middle of the settings of line 1 of 2 (the file was probably cut short)"},
        {"line record cut", good.substr(0, Header + 100),
         "ends in the middle of the settings of line 1 of 2"},
        {"values cut", good.substr(0, Header + 156 + 79),
         "line 1 of 2 should have 5 points, but the file ends before all their values"},
        {"second record cut", good.substr(0, line2 + 155),
         "ends in the middle of the settings of line 2 of 2"},
        {"last value cut", good.substr(0, good.size() - 1), "line 2 of 2 should have 2 points, but"},
        {"bytes after the last line", good + "x", "it goes on for 1 bytes after the values of its last line"},
        {"line count 51", with([](PlotBytes& b) { b.Int32(Rec, 51); }),
         "the number of plot lines it gives (51) is impossible: a plot has 0 to 50 lines"},
        {"negative line count", with([](PlotBytes& b) { b.Int32(Rec, -1); }), "plot lines it gives (-1)"},
        {"more lines than stored", with([](PlotBytes& b) { b.Int32(Rec, 3); }),
         "ends in the middle of the settings of line 3 of 3"},
        {"negative point count", with([&](PlotBytes& b) { b.Int32(line2, -1679248728); }),
         "is damaged: the number of points of line 2 of 2 is garbled (the file was probably overwritten or "
         "is not a plot file)."},
        // A count that would ask for 32 GB must be refused by the size check, not by the allocator.
        {"point count past the file", with([](PlotBytes& b) { b.Int32(Header, 0x7FFFFFFF); }),
         "line 1 of 2 should have 2147483647 points"},
        {"point count one too many", with([&](PlotBytes& b) { b.Int32(line2, 3); }),
         "line 2 of 2 should have 3 points, but the file ends before all their values"},
    };
    // Every refusal must report Damaged and quote the path given. It must also leave the document
    // as it was: the caption is kept and no lines are added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPlotDocument d;
        d.Caption = "untouched";
        const PlotFileStatus s = DecodePlotFile(c.bytes, "/data/PUMP.DVP", d);
        EXPECT_EQ(s.Error, PlotFileError::Damaged);
        EXPECT_NE(s.Message.find("/data/PUMP.DVP"), std::string::npos) << s.Message;
        EXPECT_NE(s.Message.find(c.reason), std::string::npos) << s.Message;
        EXPECT_EQ(d.Caption, "untouched");
        EXPECT_TRUE(d.Record.Lines.empty());
    }
}

TEST_F(PlotFileTest, readFile_truncatedOrMissing_namesTheFile) {
    const fs::path cut = dir / "CUT.DVP";
    WriteBytes(cut, ReferenceFile().Bytes.substr(0, Header + 200));
    TPlotDocument d;
    PlotFileStatus s = ReadPlotFile(cut.string(), d);
    EXPECT_EQ(s.Error, PlotFileError::Damaged);
    EXPECT_EQ(s.Message,
              "The plot file " + cut.string() +
                  " is damaged: line 1 of 2 should have 5 points, but the file ends before all their values "
                  "(the file was probably cut short).");

    // A missing file and a directory are both refused as unreadable, and the message names them.
    for (const fs::path& p : {dir / "MISSING.DVP", dir}) {
        s = ReadPlotFile(p.string(), d);
        EXPECT_EQ(s.Error, PlotFileError::Unreadable) << p;
        EXPECT_NE(s.Message.find(p.string()), std::string::npos) << s.Message;
    }
}

TEST_F(PlotFileTest, encode_refusesWhatTheFileCannotHold) {
    TPlotDocument d = ReferenceDocument();
    d.Record.Lines[1].Y.pop_back();
    std::string out = "old";
    PlotFileStatus s = EncodePlotFile(d, out);
    EXPECT_EQ(s.Error, PlotFileError::Invalid);
    EXPECT_EQ(s.Message, "Line 2 of the plot has 2 X values and 1 Y values.");
    // On refusal the output is emptied rather than left holding "old".
    EXPECT_TRUE(out.empty());

    d = ReferenceDocument();
    // The record has 50 line slots, so 51 lines are refused and 50 are accepted.
    d.Record.Lines.resize(51);
    s = EncodePlotFile(d, out);
    EXPECT_EQ(s.Error, PlotFileError::Invalid);
    d.Record.Lines.resize(50);
    EXPECT_TRUE(EncodePlotFile(d, out).Ok());
}

TEST_F(PlotFileTest, writeFile_fullDisk_keepsTheOldFileAndSaysWhy) {
    TINYFS_OR_SKIP(tiny, 32);
    const std::string file = tiny.Path("PUMP.DVP");
    const std::string old = ReferenceFile().Bytes;
    TPlotDocument d = ReferenceDocument();
    d.Caption = "new";
    // Runs twice: once with no free space and once with one block free. Each time the old file
    // must stay unchanged.
    for (const unsigned long long leave : {0ull, 4096ull}) { // the file takes three 4 KiB blocks
        WriteBytes(file, old);
        tiny.Fill(leave);
        const PlotFileStatus s = WritePlotFile(file, d);
        // Space is freed before the checks so a failed expectation cannot leave the file system
        // full for the next pass.
        tiny.Unfill();
        EXPECT_EQ(s.Error, PlotFileError::WriteFailed) << leave;
        EXPECT_EQ(s.Message, "Cannot write " + file + ": No space left on device");
        EXPECT_EQ(ReadBytes(file), old) << leave;
        int entries = 0;
        // Counts the directory's entries. Only the original file may remain.
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(tiny.Dir()))
            ++entries;
        EXPECT_EQ(entries, 1) << leave; // no temporary file left
    }
}

/// Decodes a file with a line of 4 Mi points (32 MB each for X and Y) with the address space limited to
/// 48 MB more than is in use: 0 when the reader says it has no memory and leaves the document alone.
int DecodeWithTightMemory() {
    // 4 << 20 = 4,194,304 points. At 8 bytes per double, that is 32 MiB each for X and Y.
    constexpr int32_t points = 4 << 20;
    PlotBytes b = ReferenceFile();
    b.Int32(Rec, 1);
    b.Bytes.resize(Header + 156 + 16 * std::size_t{points});
    b.Int32(Header, points);
    long pages = 0;
    // The first field of statm is the process's total size in pages.
    std::ifstream("/proc/self/statm") >> pages;
    // The cap is the current size plus 48 MiB. That is less than the 64 MiB the X and Y vectors
    // need together.
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (48u << 20);
    const rlimit limit{cap, cap};
    // Returns 2 when the limit cannot be set and 1 when the reader's outcome is wrong, so the exit
    // code tells the cases apart.
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    TPlotDocument d;
    const PlotFileStatus s = DecodePlotFile(b.Bytes, "BIG.DVP", d);
    const bool ok = s.Error == PlotFileError::NoMemory &&
                    s.Message == "Insufficient memory available for opening the plot" &&
                    d.Record.Lines.empty();
    return ok ? 0 : 1;
}

// GCC defines __SANITIZE_ADDRESS__, while Clang reports the sanitizer through __has_feature.
bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

TEST(PlotFileDeathTest, decode_noMemoryForTheValues_saysSo) {
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
    // EXPECT_EXIT runs the decode in a child process, so the address-space limit never reaches
    // other tests. std::_Exit ends that child without running destructors.
    EXPECT_EXIT(std::_Exit(DecodeWithTightMemory()), ::testing::ExitedWithCode(0), "");
}

} // namespace
