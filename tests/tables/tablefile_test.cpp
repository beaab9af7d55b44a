// Table files against files built byte by byte, independently of the code under test, and the rule
// that finds the deck of a table that has moved.
#include "tablefile.h"
#include "tinyfs.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

/// A table file image, written field by field at absolute offsets.
struct TableBytes {
    std::string Bytes;

    // Little-endian, low byte first: Int32(256, 3) writes 03 00 00 00. A negative value goes in as
    // its two's complement bits.
    TableBytes& Int32(std::size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte(at + i, static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Little-endian, two bytes: Int16(274, -2) writes FE FF.
    TableBytes& Int16(std::size_t at, int16_t v) {
        Byte(at, static_cast<uint8_t>(static_cast<uint16_t>(v)));
        return Byte(at + 1, static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    // Every other writer goes through here, and all of them return *this so calls chain. Writing
    // past the end first fills the gap with zero bytes, so fields may be written in any order and
    // bytes never written read as zero.
    TableBytes& Byte(std::size_t at, uint8_t v) {
        if (Bytes.size() < at + 1)
            Bytes.resize(at + 1, '\0');
        Bytes[at] = static_cast<char>(v);
        return *this;
    }
    /// Length byte and characters.
    TableBytes& Str(std::size_t at, const std::string& s) {
        // The length takes one byte, so only strings of up to 255 characters fit. The characters
        // follow directly, with no padding written after them.
        Byte(at, static_cast<uint8_t>(s.size()));
        for (std::size_t i = 0; i < s.size(); ++i)
            Byte(at + 1 + i, static_cast<uint8_t>(s[i]));
        return *this;
    }
    /// Ten bytes of an extended real: mantissa (with its integer bit), then sign and biased exponent.
    TableBytes& Ext(std::size_t at, uint64_t mantissa, uint16_t signAndExponent) {
        // The mantissa comes first, low byte first, and the 16-bit sign and exponent field follows
        // at at + 8.
        for (int i = 0; i < 8; ++i)
            Byte(at + i, static_cast<uint8_t>(mantissa >> (8 * i)));
        return Int16(at + 8, static_cast<int16_t>(signAndExponent));
    }
    /// A finite nonzero value, taken apart by hand.
    TableBytes& ExtOf(std::size_t at, long double x) {
        // frexp splits |x| into m in [0.5, 1) and e with |x| = m·2^e. Shifting m left by 64 bits
        // puts its top bit at the integer bit, so the stored exponent is e − 1 plus the bias
        // 16383. For −2.5: m is 0.625 and e is 2, the mantissa is 0xA000000000000000, and the
        // field is 0x4000 | 0x8000 = 0xC000, the same bytes SampleFile writes by hand for −2.5.
        int e = 0;
        const long double m = std::frexp(std::fabs(x), &e);
        const auto mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
        return Ext(at, mantissa, static_cast<uint16_t>((e - 1 + 16383) | (x < 0 ? 0x8000 : 0)));
    }
    /// Bytes that mean nothing, different at every offset.
    TableBytes& Pattern(std::size_t at, std::size_t count, int seed) {
        // Each byte is (seed + 7 i) mod 251 + 1, so it lies between 1 and 251 and is never zero.
        // Left in place, these bytes cannot pass for the zeros an encoder writes into unused
        // space, so a byte-equal round trip shows they were kept.
        for (std::size_t i = 0; i < count; ++i)
            Byte(at + i, static_cast<uint8_t>((seed + 7 * i) % 251 + 1));
        return *this;
    }
};

// The layout: deck name 256, counts at 256 and 260, geometry at 264, run deck names from 276 (97 each),
// then per variable a 60-byte record and (runs + 1) values of 10 bytes; the end mark last.
constexpr std::size_t NamesAt = 276;
constexpr int Runs = 3;
// One row more than runs: each value array and the list of run deck names hold an element 0
// besides the runs.
constexpr int Rows = Runs + 1;
// With 4 rows, each variable takes 60 + 4·10 = 100 bytes.
constexpr std::size_t VarSize = 60 + Rows * 10;
// Var1 = 276 + 4·97 = 664. This gives Var2 = 764 and the end mark at EndAt = 864.
constexpr std::size_t Var1 = NamesAt + Rows * 97;
constexpr std::size_t Var2 = Var1 + VarSize;
constexpr std::size_t EndAt = Var2 + VarSize;

// Only the lowest of the 64 mantissa bits separates it from 1, so a pass through double loses it.
const long double OnePlusUlp = 1.0L + std::ldexp(1.0L, -63); // needs all 64 mantissa bits

/// Two variables of three runs, with meaningless bytes everywhere they may be.
TableBytes SampleFile() {
    TableBytes b;
    // The pattern covers the whole 256-byte deck name field. Str then overwrites only the length
    // and the name, so meaningless bytes remain after the name.
    b.Pattern(0, 256, 1).Str(0, "/sim/house.dck");
    // The column count 3 is one more than the two variables. The damaged-file cases rely on this:
    // a count of 2 reads one variable and then takes the second's column number as the end mark.
    // The row count is Rows.
    b.Int32(256, 3).Int32(260, Rows);
    // Six 16-bit geometry fields at 264 to 274. They match TTableGeometry{120, 80, 0, 0, 400, -2}
    // in the decode test.
    b.Int16(264, 120).Int16(266, 80).Int16(268, 0).Int16(270, 0).Int16(272, 400).Int16(274, -2);
    // Each row gets a 97-byte run deck name over its own pattern. The row past the last run gets
    // an empty name.
    for (int r = 0; r < Rows; ++r)
        b.Pattern(NamesAt + r * 97, 97, 10 + r)
            .Str(NamesAt + r * 97, r < Runs ? "/sim/HOUSE" + std::to_string(r + 1) + ".TMP" : "");
    // Variable 1: automatic format, 4 digits; its record's reserved bytes and links hold garbage.
    b.Pattern(Var1, 60, 33)
        .Int16(Var1, 1)
        .Int16(Var1 + 2, 0)
        .Str(Var1 + 6, "AREA")
        .Byte(Var1 + 44, 2)
        .Int16(Var1 + 46, 4);
    // Element 0 is an unnormal (exponent set, integer bit clear), which no arithmetic makes.
    b.Ext(Var1 + 60, 0x0123456789ABCDEFull, 0x1234);
    b.Ext(Var1 + 70, 0x8000000000000001ull, 0x3FFF); // 1 + 2^-63
    b.Ext(Var1 + 80, 0xA000000000000000ull, 0xC000); // -2.5
    b.ExtOf(Var1 + 90, 9.99e99L);                    // "Enter value"
    // Variable 2: fixed-point, 3 digits, a name filling its 30 characters.
    b.Pattern(Var2, 60, 77)
        .Int16(Var2, 2)
        .Int16(Var2 + 2, 0)
        .Str(Var2 + 6, std::string(30, 'Q'))
        .Byte(Var2 + 44, 1);
    // Digits are the 16-bit field at +46. The style byte at +44 is 1 here, which decodes as
    // TableFormatFixed, and 2 above, which decodes as TableFormatAutomatic.
    b.Int16(Var2 + 46, 3);
    // Element 0 is all zero bytes.
    b.Ext(Var2 + 60, 0, 0);
    b.Ext(Var2 + 70, 0xC800000000000000ull, 0x4005); // 100
    b.ExtOf(Var2 + 80, 1e99L);                       // blank
    // Only the sign bit is set. The decode test checks that the sign of this zero survives.
    b.Ext(Var2 + 90, 0, 0x8000);                     // -0
    // The end mark is a 16-bit zero right after the last variable, at offset 864.
    b.Int16(EndAt, 0);
    return b;
}

// EXPECT rather than ASSERT, so a failed decode still returns the table and the test goes on. The
// path is used only in messages.
TTable Decoded(const std::string& bytes) {
    TTable t;
    const TableFileStatus s = DecodeTableFile(bytes, "/d/SAMPLE.TBL", t);
    EXPECT_TRUE(s.Ok()) << s.Message;
    return t;
}

std::string Encoded(const TTable& t) {
    std::string out;
    // EncodeTableFile fills out. A failure is reported without stopping the calling test.
    const TableFileStatus s = EncodeTableFile(t, out);
    EXPECT_TRUE(s.Ok()) << s.Message;
    return out;
}

std::string ReadBytes(const std::string& path) {
    // Binary mode, so CR LF and every other byte come back unchanged.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// A temporary directory of this test program.
struct TempDir : testsupport::TempDir {
    // Passes "tablefile" to testsupport::TempDir. The tests join file names onto the result with /
    // and use it as a std::string path.
    TempDir() : testsupport::TempDir("tablefile") {}
};

} // namespace

TEST(TableFile, decode_handBuiltFile_givesEveryField) {
    const TTable t = Decoded(SampleFile().Bytes);
    EXPECT_EQ(t.DeckName.Text, "/sim/house.dck");
    EXPECT_EQ(t.Geometry, (TTableGeometry{120, 80, 0, 0, 400, -2}));
    ASSERT_EQ(t.RunCount, 3);
    ASSERT_EQ(t.RunDeckNames.size(), 4u);
    EXPECT_EQ(t.RunDeckNames[2].Text, "/sim/HOUSE3.TMP");
    // The row past the last run has the empty name SampleFile wrote.
    EXPECT_EQ(t.RunDeckNames[3].Text, "");
    ASSERT_EQ(t.Variables.size(), 2u);

    const TTableVariable& a = t.Variables[0];
    EXPECT_EQ(a.Column, 1);
    EXPECT_EQ(a.Name, "AREA");
    EXPECT_EQ(a.FormatStyle, TableFormatAutomatic);
    EXPECT_EQ(a.Digits, 4);
    ASSERT_EQ(a.Values.size(), 4u);
    // Equal to 1 + 2^-63 yet unequal to its double rounding: the 64-bit mantissa is read as it
    // stands, not through double.
    EXPECT_EQ(a.Values[1], OnePlusUlp);
    EXPECT_NE(a.Values[1], static_cast<long double>(static_cast<double>(OnePlusUlp)));
    EXPECT_EQ(a.Values[2], -2.5L);
    // The value ExtOf(9.99e99L) wrote decodes to TableEnterValue.
    EXPECT_EQ(a.Values[3], TableEnterValue);

    const TTableVariable& q = t.Variables[1];
    EXPECT_EQ(q.Column, 2);
    EXPECT_EQ(q.Name, std::string(30, 'Q'));
    EXPECT_EQ(q.FormatStyle, TableFormatFixed);
    EXPECT_EQ(q.Digits, 3);
    EXPECT_EQ(q.Values[1], 100.0L);
    EXPECT_EQ(q.Values[2], TableBlankValue);
    // == alone also accepts +0. The signbit check shows the −0 bytes were kept.
    EXPECT_TRUE(q.Values[3] == 0 && std::signbit(q.Values[3]));

    // Row 0 of GetS gives the variable's name. Rows from 1 give the values as text: Enter value as
    // "Enter value", a blank as one space, fixed style with 3 digits as three decimals.
    EXPECT_EQ(GetS(t, 1, 0), "AREA");
    EXPECT_EQ(GetS(t, 1, 3), "Enter value");
    EXPECT_EQ(GetS(t, 2, 2), " ");
    EXPECT_EQ(GetS(t, 2, 1), "100.000");
}

TEST(TableFile, readThenWrite_isByteEqual_meaninglessBytesIncluded) {
    const std::string bytes = SampleFile().Bytes;
    // The sample has pattern bytes in every reserved field and an unnormal element 0. Byte
    // equality therefore needs the bytes the decoder does not interpret to be written back as they
    // were read.
    EXPECT_EQ(Encoded(Decoded(bytes)), bytes);
}

TEST(TableFile, editedTable_writeReadWrite_isByteEqualAndKeepsValues) {
    TTable t = Decoded(SampleFile().Bytes);
    t.Variables[0].Values[0] = 7; // element 0 changed: its old bytes no longer stand for it
    t.Variables[0].Values[3] = OnePlusUlp * 3;
    t.Variables[1].Name = "FLOW";
    t.RunDeckNames[0].Text = "/sim/H1.TMP";
    t.DeckName.Text = "/x.dck";
    // This first encoding writes fresh bytes for the changed element 0. Decoding it and encoding
    // again must give the same bytes.
    const std::string first = Encoded(t);
    const TTable again = Decoded(first);
    EXPECT_EQ(again.Variables[0].Values[0], 7);
    EXPECT_EQ(again.Variables[0].Values[3], OnePlusUlp * 3);
    EXPECT_EQ(again.Variables[1].Name, "FLOW");
    EXPECT_EQ(again.RunDeckNames[0].Text, "/sim/H1.TMP");
    EXPECT_EQ(again.DeckName.Text, "/x.dck");
    EXPECT_EQ(Encoded(again), first);
}

TEST(TableFile, newTable_encodesTheLayoutByteByByte) {
    // Two runs give three rows. Every value starts as Enter value except element 0, which is zero.
    TTable t = NewTable("/d/run.dck", {"A", "BB"}, 2);
    t.Variables[1].Values[2] = -2.5L;
    t.Geometry = {1, 2, 3, 4, 5, 6};
    TableBytes b;
    // The column count is 3 for two variables, and the row count is 3. Bytes not written here stay
    // zero, so the encoder must write zeros into every reserved field and padding of a new table.
    b.Str(0, "/d/run.dck").Int32(256, 3).Int32(260, 3);
    for (int i = 0; i < 6; ++i)
        b.Int16(264 + 2 * i, static_cast<int16_t>(i + 1));
    // v1 = 276 + 3·97 = 567. Each record is 60 + 3·10 = 90 bytes, so v2 = 657 and the end mark is
    // at 747.
    const std::size_t v1 = 276 + 3 * 97, v2 = v1 + 60 + 30;
    // The defaults a new variable gets: style byte 2 (automatic) and 4 digits.
    b.Int16(v1, 1).Str(v1 + 6, "A").Byte(v1 + 44, 2).Int16(v1 + 46, 4);
    b.Ext(v1 + 60, 0, 0).ExtOf(v1 + 70, 9.99e99L).ExtOf(v1 + 80, 9.99e99L);
    b.Int16(v2, 2).Str(v2 + 6, "BB").Byte(v2 + 44, 2).Int16(v2 + 46, 4);
    // Only the −2.5 set above differs from the defaults. Its bytes are the same as in SampleFile.
    b.Ext(v2 + 60, 0, 0).ExtOf(v2 + 70, 9.99e99L).Ext(v2 + 80, 0xA000000000000000ull, 0xC000);
    b.Int16(v2 + 90, 0);
    EXPECT_EQ(Encoded(t), b.Bytes);
}

TEST(TableFile, decode_damagedFiles_areRefusedWithWhatIsWrong) {
    const std::string good = SampleFile().Bytes;
    // Copies the good image, so each case changes one field and leaves the rest as it was.
    const auto with = [&](auto change) {
        TableBytes b{good};
        change(b);
        return b.Bytes;
    };
    // Each message is a piece of the expected text. Counts within their limits but beyond the file
    // fail on length, not range: 32768 columns run out of bytes in the variables, and 10000 rows
    // would need 970000 bytes of run deck names.
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "is empty"},
        {"cut in the header", good.substr(0, 100), "fewer than the 276"},
        {"cut in the counts", good.substr(0, 262), "fewer than the 276"},
        {"cut in the run deck names", good.substr(0, NamesAt + 150), "ends within the run deck names"},
        {"cut in a variable record", good.substr(0, Var2 + 20), "ends within the variables"},
        {"cut in the values", good.substr(0, EndAt - 5), "ends within the variables"},
        {"no end mark", good.substr(0, EndAt), "end mark is missing"},
        {"half an end mark", good.substr(0, EndAt + 1), "end mark is missing"},
        {"end mark not 0", with([](TableBytes& b) { b.Int16(EndAt, 7); }), "end mark is 7 instead of 0"},
        {"bytes after the end", good + "x", "1 bytes follow the end mark"},
        {"negative column count", with([](TableBytes& b) { b.Int32(256, -1); }),
         "column count -1 is not between 1 and 32768"},
        {"zero column count", with([](TableBytes& b) { b.Int32(256, 0); }),
         "column count 0 is not between 1 and 32768"},
        {"huge column count", with([](TableBytes& b) { b.Int32(256, 0x7FFFFFFF); }),
         "column count 2147483647"},
        {"column count within the limit but not the file", with([](TableBytes& b) { b.Int32(256, 32768); }),
         "ends within the variables"},
        {"one variable too many", with([](TableBytes& b) { b.Int32(256, 4); }), "ends within the variables"},
        {"one variable too few", with([](TableBytes& b) { b.Int32(256, 2); }), "end mark is 2 instead of 0"},
        {"negative row count", with([](TableBytes& b) { b.Int32(260, -5); }),
         "row count -5 is not between 1 and 10000"},
        {"zero row count", with([](TableBytes& b) { b.Int32(260, 0); }), "row count 0 is not between"},
        {"huge row count", with([](TableBytes& b) { b.Int32(260, 0x7FFFFFFF); }), "row count 2147483647"},
        {"row count within the limit but not the file", with([](TableBytes& b) { b.Int32(260, 10000); }),
         "ends within the run deck names"},
        {"variable name past its field", with([](TableBytes& b) { b.Byte(Var2 + 6, 31); }),
         "name of variable 2 has 31 characters, more than the 30"},
        {"run deck name past its field", with([](TableBytes& b) { b.Byte(NamesAt + 97, 97); }),
         "run deck name of row 2 has 97 characters, more than the 96"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The output starts as a different table, so any field a refused decode wrote into it
        // would show in the checks below.
        TTable t = NewTable("/keep.dck", {"KEEP"}, 1);
        const TableFileStatus s = DecodeTableFile(c.bytes, "/d/BAD.TBL", t);
        EXPECT_EQ(s.Error, TableFileError::Damaged);
        // Every message names the file.
        EXPECT_NE(s.Message.find("/d/BAD.TBL"), std::string::npos) << s.Message;
        EXPECT_NE(s.Message.find(c.message), std::string::npos) << s.Message;
        EXPECT_EQ(t.DeckName.Text, "/keep.dck");
        ASSERT_EQ(t.Variables.size(), 1u);
        EXPECT_EQ(t.Variables[0].Name, "KEEP");
    }
}

TEST(TableFile, readAndWriteFiles_keepTheWindowStateApart) {
    TempDir dir;
    const std::string path = dir / "RUN.TBL";
    { std::ofstream(path, std::ios::binary) << SampleFile().Bytes; }
    TTable t = NewTable("/other.dck", {"X"}, 12);
    t.Changed = true;
    // ReadTableFile also sets the window state. It stores the file name, clears Changed and sets
    // the alter range to runs 1 to RunCount, which is 3 here.
    ASSERT_TRUE(ReadTableFile(path, t).Ok());
    EXPECT_EQ(t.FileName, path);
    EXPECT_FALSE(t.Changed);
    EXPECT_EQ(t.AlterFirstRun, 1);
    EXPECT_EQ(t.AlterLastRun, 3);
    EXPECT_EQ(t.DeckName.Text, "/sim/house.dck");

    const std::string copy = dir / "COPY.TBL";
    ASSERT_TRUE(WriteTableFile(copy, t).Ok());
    // The written file holds the same bytes as the encoding, pattern bytes included.
    EXPECT_EQ(ReadBytes(copy), SampleFile().Bytes);

    // A missing file and a damaged one leave the open table as it is.
    const TableFileStatus missing = ReadTableFile(dir / "NONE.TBL", t);
    // A file that cannot be opened is Unreadable, not Damaged.
    EXPECT_EQ(missing.Error, TableFileError::Unreadable);
    EXPECT_NE(missing.Message.find("NONE.TBL"), std::string::npos);
    { std::ofstream(dir / "BAD.TBL", std::ios::binary) << SampleFile().Bytes.substr(0, 500); }
    EXPECT_EQ(ReadTableFile(dir / "BAD.TBL", t).Error, TableFileError::Damaged);
    EXPECT_EQ(t.FileName, path);
    EXPECT_EQ(t.RunCount, 3);
}

TEST(TableFile, write_onAFullDisk_failsAndLeavesTheOldFile) {
    TINYFS_OR_SKIP(tiny, 16);
    const std::string path = tiny.Path("RUN.TBL");
    const TTable small = NewTable("/d.dck", {"A"}, 2);
    ASSERT_TRUE(WriteTableFile(path, small).Ok());
    const std::string before = ReadBytes(path);
    tiny.Fill(512);
    // This table needs 276 + 201·97 + 3·(60 + 201·10) + 2 = 25985 bytes.
    const TTable big = NewTable("/d.dck", {"A", "B", "C"}, 200);
    const TableFileStatus s = WriteTableFile(path, big);
    EXPECT_EQ(s.Error, TableFileError::WriteFailed);
    EXPECT_NE(s.Message.find(path), std::string::npos) << s.Message;
    // The failed write must leave the old file's bytes unchanged.
    EXPECT_EQ(ReadBytes(path), before);
    int files = 0;
    // Counts every entry of the directory.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tiny.Dir()))
        ++files;
    EXPECT_EQ(files, 2); // the table and the filler, no temporary file
}

TEST(TableFile, encode_textsTooLongForTheirFields_areRefused) {
    TTable t = NewTable("/d.dck", {"A"}, 1);
    // 97 characters is one more than a run deck name field holds.
    t.RunDeckNames[0].Text = std::string(97, 'x');
    std::string out;
    const TableFileStatus s = EncodeTableFile(t, out);
    EXPECT_EQ(s.Error, TableFileError::Invalid);
    EXPECT_NE(s.Message.find("96 characters"), std::string::npos);
    // A refused encode leaves out empty.
    EXPECT_TRUE(out.empty());

    // A deck path too long for its field stays whole in the table (it names the deck the runs use)
    // and is refused when the table is saved.
    const std::string longDeck = "/" + std::string(300, 'd') + "/x.dck";
    TTable deep = NewTable(longDeck, {"A"}, 1);
    EXPECT_EQ(deep.DeckName.Text, longDeck);
    const TableFileStatus d = EncodeTableFile(deep, out);
    EXPECT_EQ(d.Error, TableFileError::Invalid);
    // The deck name field holds 255 characters after its length byte.
    EXPECT_NE(d.Message.find("255 characters"), std::string::npos);

    TTable shape = NewTable("/d.dck", {"A"}, 2);
    // One value fewer than RunCount + 1 makes the table's shape invalid.
    shape.Variables[0].Values.pop_back();
    EXPECT_EQ(EncodeTableFile(shape, out).Error, TableFileError::Invalid);
}

TEST(TableDeckSearch, movedDeckName_takesTheTableNameAndTheDeckExtension) {
    const struct {
        const char* table;
        const char* deck;
        const char* second;
    } cases[] = {
        {"/new/HOUSE.TBL", "C:\\OLD\\HOUSE.DCK", "/new/HOUSE.DCK"},
        {"/new/house.v2.TBL", "/old/plant.qvd", "/new/house.qvd"},
        {"/a.dir/run.TBL", "/b.dir/deck", "/a.dir/run"},
        {"/t/RUN", "/d/x.longext", "/t/RUN.lon"},
        {"RUN.TBL", "deck.dck", "RUN.dck"},
    };
    // The second name keeps the table's directory and base name, with only its last extension
    // removed. It takes the deck's extension cut to three characters. Backslashes in the deck path
    // count as separators, a dot in a directory is no extension, and a bare table name gives a
    // bare result.
    for (const auto& c : cases)
        EXPECT_EQ(MovedDeckName(c.table, c.deck), c.second) << c.table << " " << c.deck;
}

TEST(TableDeckSearch, findTableDeck_triesTheSecondNameOnlyWhenTheFirstGivesNothing) {
    std::vector<std::string> tried;
    const auto scanFinding = [&](const std::string& found) {
        // The scan records each name it is asked for and finds constants only under found. An
        // empty list still counts as found.
        return [&tried, found](const std::string& deck) -> std::optional<TDeckConstantList> {
            tried.push_back(deck);
            if (deck == found)
                return TDeckConstantList{};
            return std::nullopt;
        };
    };
    // The stored name is tried first. When it is found, the second name is never tried.
    TTableDeck d = FindTableDeck("/new/HOUSE.TBL", "/old/HOUSE.DCK", scanFinding("/old/HOUSE.DCK"));
    EXPECT_EQ(d.Deck, "/old/HOUSE.DCK");
    EXPECT_TRUE(d.Constants && d.Message.empty());
    EXPECT_EQ(tried, (std::vector<std::string>{"/old/HOUSE.DCK"}));

    tried.clear();
    d = FindTableDeck("/new/HOUSE.TBL", "/old/HOUSE.DCK", scanFinding("/new/HOUSE.DCK"));
    EXPECT_EQ(d.Deck, "/new/HOUSE.DCK");
    EXPECT_TRUE(d.Constants && d.Message.empty());
    EXPECT_EQ(tried, (std::vector<std::string>{"/old/HOUSE.DCK", "/new/HOUSE.DCK"}));

    // A relative name belongs to the table's directory, whatever the working directory is.
    tried.clear();
    d = FindTableDeck("/new/HOUSE.TBL", "decks/PLANT.DCK", scanFinding("/new/decks/PLANT.DCK"));
    EXPECT_EQ(d.Deck, "/new/decks/PLANT.DCK");
    EXPECT_EQ(tried, (std::vector<std::string>{"/new/decks/PLANT.DCK"}));

    // "none" matches neither name, so both are tried. The result keeps the second name, has no
    // constants, and carries the message.
    d = FindTableDeck("/new/HOUSE.TBL", "/old/HOUSE.DCK", scanFinding("none"));
    EXPECT_EQ(d.Deck, "/new/HOUSE.DCK");
    EXPECT_FALSE(d.Constants);
    EXPECT_EQ(d.Message, "File /new/HOUSE.DCK which is used by this table was not found.");
}

TEST(TableDeckSearch, deckScanFor_findsAMovedDeckOnDiskInAnyLetterCase) {
    TempDir dir;
    { std::ofstream(dir / "house.dck") << "CONSTANTS 1\r\nAREA=2\r\nEND\r\n"; }
    // The deck on disk is lowercase while the name searched is HOUSE.DCK. d.Deck keeps the name as
    // built, yet the constants are read.
    const TTableDeck d = FindTableDeck(dir / "HOUSE.TBL", "/gone/HOUSE.DCK", DeckScanFor(1));
    EXPECT_EQ(d.Deck, dir / "HOUSE.DCK");
    ASSERT_TRUE(d.Constants);
    ASSERT_EQ(d.Constants->size(), 1u);
    EXPECT_EQ((*d.Constants)[0].Name, "AREA");
}
