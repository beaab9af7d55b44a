// The defaults file codec against files built byte by byte.
#include "dftbytes.h"
#include "dftfile.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

using namespace bramoli;
using dfttest::DftBytes;
namespace fs = std::filesystem;

namespace {

// Each test gets its own folder, named with a random number and the test name, holding an existing
// picture file x.bmp.
class DftFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dftfile-test-" + std::to_string(std::random_device{}()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        picture = (dir / "x.bmp").string();
        dfttest::WriteBytes(picture, "BM");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Decodes from memory under a fixed file name, so error messages can be checked for it.
    DftStatus Decode(const std::string& bytes, TSettingsRecord& r) {
        std::istringstream in(bytes);
        return DecodeDft(in, "/opt/BRAMOLI/EXE/BRAMOLI.DFT", r);
    }

    fs::path dir;
    std::string picture; // an existing picture file
};

/// A file with every field set to a distinct value and the reserved areas filled with patterns.
DftBytes FullFile() {
    // Layout, as the offsets here show: four int32 at 0 to 12 and two int16 at 16 and 18. Then
    // three 256-byte strings at 20, 276 and 532, six reserved slots at 788, EngineDir at 2324, six
    // reserved slots at 2580 and 3860, the link count at 4116 and five links from 4120. Colors
    // follow at 5400, styles at 5416, and reserved runs at 5432, 5440 and 5450, ending at 5452.
    DftBytes f;
    f.Int32(0, 2).Int32(4, 0).Int32(8, 1).Int32(12, 77).Int16(16, 12).Int16(18, 4);
    f.Str(20, "make all").Str(276, "make clean all").Str(532, "xterm");
    f.Pattern(788, 6 * 256, 3);
    f.Str(2324, "/opt/kalmos");
    f.Pattern(2580, 5 * 256, 5).Pattern(3860, 256, 9);
    f.Int32(4116, 5);
    f.Str(4120, "B1").Str(4376, "B2").Str(4632, "B3").Str(4888, "B4").Str(5144, "B5");
    // Colors 0x00112233 to 0x00112236 and styles 3 down to 0, so a swapped or shifted field shows.
    for (int k = 0; k < 4; ++k) {
        f.Int32(5400 + 4 * k, 0x00112233 + k);
        f.Int32(5416 + 4 * k, 3 - k);
    }
    f.Pattern(5432, 8, 11).Pattern(5440, 10, 13).Pattern(5450, 2, 17);
    return f;
}

} // namespace

TEST_F(DftFileTest, decode_threeBlocks_readsEveryField) {
    TSettingsRecord r;
    const DftBytes f = FullFile();
    ASSERT_TRUE(Decode(f.Bytes, r).Ok());
    EXPECT_EQ(r.UnitSystem, 2);
    EXPECT_EQ(r.IncludeHeader, 0);
    EXPECT_EQ(r.IncludeSimulationCard, 1);
    EXPECT_EQ(r.Reserved12, 77);
    EXPECT_EQ(r.FontSize, 12);
    EXPECT_EQ(r.FontIndex, 4);
    EXPECT_EQ(r.CompileCommand, "make all");
    EXPECT_EQ(r.RebuildCommand, "make clean all");
    EXPECT_EQ(r.UserCommand, "xterm");
    EXPECT_EQ(r.EngineDir, "/opt/kalmos");
    EXPECT_EQ(r.LinkCount, 5);
    EXPECT_EQ(r.Links, (std::array<std::string, 5>{"B1", "B2", "B3", "B4", "B5"}));
    EXPECT_EQ(r.PicturePaths, (std::array<std::string, 5>{}));
    EXPECT_EQ(r.Colors, (std::array<int32_t, 4>{0x00112233, 0x00112234, 0x00112235, 0x00112236}));
    EXPECT_EQ(r.Styles, (std::array<int32_t, 4>{3, 2, 1, 0}));
    // Reserved bytes are kept raw; one byte inside the third reserved slot at 788 is spot-checked.
    EXPECT_EQ(static_cast<char>(r.Reserved788[2][5]), f.Bytes[788 + 2 * 256 + 5]);
    EXPECT_EQ(static_cast<char>(r.Reserved5440[9]), f.Bytes[5449]);
}

// A tail of three replaces links 1 to 3 and keeps 4 and 5 from block three. Each entry is split at
// \x01 into a link and a picture path.
TEST_F(DftFileTest, decode_tailOfThree_fillsLinksOneToThreeAndKeepsFourAndFive) {
    DftBytes f = FullFile();
    f.Tail(3, {"T1", "T2\x01" + picture, "T3\x01/no/such/picture.bmp"}, 21);
    TSettingsRecord r;
    ASSERT_TRUE(Decode(f.Bytes, r).Ok());
    EXPECT_EQ(r.Links, (std::array<std::string, 5>{"T1", "T2", "T3", "B4", "B5"}));
    // The picture path is taken only when that file exists.
    EXPECT_EQ(r.PicturePaths, (std::array<std::string, 5>{"", picture, "", "", ""}));
    // The tail's reserved bytes replace those of 5432 and 5440.
    const std::size_t tailReserved = 5452 + 4 + 3 * 256;
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<char>(r.Reserved5432[i]), f.Bytes[tailReserved + i]);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<char>(r.Reserved5440[i]), f.Bytes[tailReserved + 8 + i]);
}

// With a count of 7 all seven entries are stepped over. The reserved bytes are read after the
// seventh, at 5452 + 4 + 7 × 256 = 7248, while only the first five entries become links.
TEST_F(DftFileTest, decode_tailCountAboveFive_takesFirstFiveAndReadsReservedAfterAll) {
    DftBytes f = FullFile();
    f.Tail(7, {"T1", "T2", "T3", "T4", "T5", "T6", "T7"}, 23);
    TSettingsRecord r;
    ASSERT_TRUE(Decode(f.Bytes, r).Ok());
    EXPECT_EQ(r.Links, (std::array<std::string, 5>{"T1", "T2", "T3", "T4", "T5"}));
    EXPECT_EQ(static_cast<char>(r.Reserved5432[0]), f.Bytes[5452 + 4 + 7 * 256]);
}

// A negative count reads no entries; the reserved bytes start right after the count, at 5456.
TEST_F(DftFileTest, decode_negativeTailCount_readsNoEntries) {
    DftBytes f = FullFile();
    f.Tail(-4, {}, 25);
    TSettingsRecord r;
    ASSERT_TRUE(Decode(f.Bytes, r).Ok());
    EXPECT_EQ(r.Links[0], "B1");
    EXPECT_EQ(static_cast<char>(r.Reserved5432[0]), f.Bytes[5452 + 4]);
}

TEST_F(DftFileTest, decode_blockThreeEntryWithPicture_isSplitLikeTailEntries) {
    DftBytes f = FullFile();
    // Block-three links holding \x01 are split the same way; a picture path that does not exist is
    // dropped.
    f.Str(4120, "/usr/bin/app\x01" + picture).Str(4376, "/usr/bin/other\x01/no/such.bmp");
    TSettingsRecord r;
    ASSERT_TRUE(Decode(f.Bytes, r).Ok());
    EXPECT_EQ(r.Links[0], "/usr/bin/app");
    EXPECT_EQ(r.PicturePaths[0], picture);
    EXPECT_EQ(r.Links[1], "/usr/bin/other");
    EXPECT_EQ(r.PicturePaths[1], "");
}

// Each damaged file must give Damaged with the file name and the word "damaged" in the message.
// The record must stay untouched, so no partial decode reaches it.
TEST_F(DftFileTest, decode_damagedFiles_reportDamageNamingTheFileAndKeepTheRecord) {
    DftBytes withTail = FullFile();
    withTail.Tail(3, {"T1", "T2", "T3"}, 27);
    DftBytes countSeven = FullFile();
    // Seven are counted but only five entries follow, so the file runs out inside the entries.
    countSeven.Tail(7, {"T1", "T2", "T3", "T4", "T5"}, 29);
    const struct {
        const char* Case;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"blocks 1 and 2 only", FullFile().Bytes.substr(0, 2324)},
        {"one byte short", FullFile().Bytes.substr(0, 5451)},
        {"partial count", withTail.Bytes.substr(0, 5452 + 2)},
        {"partial entry", withTail.Bytes.substr(0, 5452 + 4 + 256 + 100)},
        {"partial reserved", withTail.Bytes.substr(0, withTail.Bytes.size() - 1)},
        {"fewer entries than counted", countSeven.Bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TSettingsRecord r;
        r.EngineDir = "untouched";
        const DftStatus s = Decode(c.Bytes, r);
        EXPECT_EQ(s.Error, DftError::Damaged);
        EXPECT_NE(s.Message.find("/opt/BRAMOLI/EXE/BRAMOLI.DFT"), std::string::npos) << s.Message;
        EXPECT_NE(s.Message.find("damaged"), std::string::npos) << s.Message;
        EXPECT_EQ(r.EngineDir, "untouched");
    }
}

// Of every prefix of a file with a tail of three, only the bare 5452 blocks and the whole file
// decode.
TEST_F(DftFileTest, decode_everyTruncationAndRandomBytes_neverFailsUnsoundly) {
    DftBytes f = FullFile();
    f.Tail(3, {"T1", "T2", "T3"}, 31);
    for (std::size_t n = 0; n <= f.Bytes.size(); ++n) {
        TSettingsRecord r;
        const bool ok = Decode(f.Bytes.substr(0, n), r).Ok();
        EXPECT_EQ(ok, n == 5452 || n == f.Bytes.size()) << n;
    }
    // A fixed seed makes the 300 random files, 5452 to 7451 bytes long, the same on every run.
    std::mt19937 gen(7);
    for (int i = 0; i < 300; ++i) {
        std::string bytes(5452 + gen() % 2000, '\0');
        for (char& c : bytes)
            c = static_cast<char>(gen());
        TSettingsRecord r;
        Decode(bytes, r); // must neither crash nor allocate without bound (huge counts included)
    }
}

TEST_F(DftFileTest, encode_writesEveryFieldAtItsOffset) {
    TSettingsRecord r;
    r.UnitSystem = 2;
    r.IncludeHeader = 0;
    r.IncludeSimulationCard = 1;
    r.Reserved12 = 1;
    r.FontSize = -3;
    r.FontIndex = 3;
    r.CompileCommand = "cc";
    r.RebuildCommand = "rb";
    // 300 characters are cut to 255 in the file.
    r.UserCommand = std::string(300, 'u'); // a field holds at most 255 characters
    r.EngineDir = "/opt/kalmos";
    // A count of 9 comes out as 5, as the check at 4116 shows.
    r.LinkCount = 9;
    r.Links = {"C:\\APP\\X.EXE", "/bin/two", "", "/bin/four", "/bin/five"};
    r.PicturePaths = {"C:\\PIC\\X.BMP", "", "/pic/three.bmp", "", "/pic/five.bmp"};
    r.Colors = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00808080};
    r.Styles = {0, 1, 2, 3};
    const std::vector<uint8_t> v = EncodeDft(r);
    const std::string b(v.begin(), v.end());
    ASSERT_EQ(b.size(), 5452u);
    EXPECT_EQ(dfttest::Int32At(b, 0), 2);
    EXPECT_EQ(dfttest::Int32At(b, 4), 0);
    EXPECT_EQ(dfttest::Int32At(b, 8), 1);
    EXPECT_EQ(dfttest::Int32At(b, 12), 1);
    EXPECT_EQ(dfttest::Int16At(b, 16), -3);
    EXPECT_EQ(dfttest::Int16At(b, 18), 3);
    EXPECT_EQ(dfttest::StrAt(b, 20), "cc");
    EXPECT_EQ(dfttest::StrAt(b, 276), "rb");
    EXPECT_EQ(dfttest::StrAt(b, 532), std::string(255, 'u'));
    EXPECT_EQ(dfttest::StrAt(b, 2324), "/opt/kalmos");
    EXPECT_EQ(dfttest::Int32At(b, 4116), 5);
    // A link and its picture are joined with \x01. A link with no picture is written alone, and an
    // empty link with a picture starts with \x01.
    EXPECT_EQ(dfttest::StrAt(b, 4120), "C:\\APP\\X.EXE\x01"
                                       "C:\\PIC\\X.BMP");
    EXPECT_EQ(dfttest::StrAt(b, 4376), "/bin/two");
    EXPECT_EQ(dfttest::StrAt(b, 4632), "\x01/pic/three.bmp");
    EXPECT_EQ(dfttest::StrAt(b, 4888), "/bin/four");
    EXPECT_EQ(dfttest::StrAt(b, 5144), ""); // the fifth link is always stored empty
    EXPECT_EQ(dfttest::Int32At(b, 5400), 0x000000FF);
    EXPECT_EQ(dfttest::Int32At(b, 5412), 0x00808080);
    EXPECT_EQ(dfttest::Int32At(b, 5416), 0);
    EXPECT_EQ(dfttest::Int32At(b, 5428), 3);
}

TEST_F(DftFileTest, roundTrip_keepsReservedBytesAndEveryOtherByte) {
    const DftBytes f = FullFile();
    TSettingsRecord r;
    ASSERT_TRUE(Decode(f.Bytes, r).Ok());
    const std::vector<uint8_t> v = EncodeDft(r);
    // Link 5 is written empty; apart from that the file comes back byte for byte.
    std::string expected = f.Bytes;
    // The fifth link slot is all zero bytes after encoding; every other byte, reserved patterns
    // included, must match.
    expected.replace(5144, 256, std::string(256, '\0'));
    EXPECT_EQ(std::string(v.begin(), v.end()), expected);
}

TEST_F(DftFileTest, roundTrip_linkWithPictureComesBackSplit) {
    TSettingsRecord r;
    r.Links[2] = "/usr/bin/app";
    r.PicturePaths[2] = picture;
    // Through a real file, the joined link and picture come back split.
    const fs::path file = dir / "BRAMOLI.DFT";
    ASSERT_TRUE(WriteDftFile(file.string(), r).Ok());
    TSettingsRecord back;
    ASSERT_TRUE(ReadDftFile(file.string(), back).Ok());
    EXPECT_EQ(back.Links[2], "/usr/bin/app");
    EXPECT_EQ(back.PicturePaths[2], picture);
}

TEST_F(DftFileTest, readFile_missingOrDirectory_givesItsKindOfError) {
    TSettingsRecord r;
    EXPECT_EQ(ReadDftFile((dir / "BRAMOLI.DFT").string(), r).Error, DftError::Missing);
    // A directory in the file's place is Unreadable, not Missing, and the message names it.
    fs::create_directory(dir / "D.DFT");
    const DftStatus s = ReadDftFile((dir / "D.DFT").string(), r);
    EXPECT_EQ(s.Error, DftError::Unreadable);
    EXPECT_NE(s.Message.find((dir / "D.DFT").string()), std::string::npos);
}

TEST_F(DftFileTest, writeFile_writesThe5452BytesAndReplacesTheOldFile) {
    const fs::path file = dir / "BRAMOLI.DFT";
    // A 9000-byte old file ends up exactly 5452 bytes, so the old file is replaced rather than
    // written over in place.
    dfttest::WriteBytes(file, std::string(9000, 'x'));
    TSettingsRecord r;
    r.EngineDir = "/e";
    ASSERT_TRUE(WriteDftFile(file.string(), r).Ok());
    const std::string b = dfttest::ReadBytes(file);
    ASSERT_EQ(b.size(), 5452u);
    EXPECT_EQ(dfttest::StrAt(b, 2324), "/e");
    // Nothing but the target is left in the directory.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++entries;
    // Two entries means no temporary file was left beside the target.
    EXPECT_EQ(entries, 2); // the file and the test's picture
}

TEST_F(DftFileTest, writeFile_failure_givesTheFileAndReasonAndKeepsTheTarget) {
    const fs::path missingDir = dir / "nodir" / "BRAMOLI.DFT";
    DftStatus s = WriteDftFile(missingDir.string(), TSettingsRecord{});
    EXPECT_EQ(s.Error, DftError::WriteFailed);
    EXPECT_NE(s.Message.find(missingDir.string()), std::string::npos) << s.Message;
    EXPECT_NE(s.Message.find("No such file"), std::string::npos) << s.Message;

    // A directory in the target's place cannot be replaced; it stays as it was.
    const fs::path target = dir / "BRAMOLI.DFT";
    // A directory with content at the target path must survive the failed write.
    fs::create_directories(target / "inner");
    s = WriteDftFile(target.string(), TSettingsRecord{});
    EXPECT_EQ(s.Error, DftError::WriteFailed);
    EXPECT_TRUE(fs::is_directory(target / "inner"));
}

TEST_F(DftFileTest, writeFile_writeReadWriteGivesTheSameBytes) {
    const DftBytes f = FullFile();
    TSettingsRecord r;
    ASSERT_TRUE(Decode(f.Bytes, r).Ok());
    const fs::path first = dir / "FIRST.DFT", second = dir / "SECOND.DFT";
    ASSERT_TRUE(WriteDftFile(first.string(), r).Ok());
    TSettingsRecord back;
    ASSERT_TRUE(ReadDftFile(first.string(), back).Ok());
    ASSERT_TRUE(WriteDftFile(second.string(), back).Ok());
    EXPECT_EQ(dfttest::ReadBytes(second), dfttest::ReadBytes(first));
}

TEST_F(DftFileTest, writeFile_fullDisk_keepsTheOldFileAndSaysWhy) {
    TINYFS_OR_SKIP(tiny, 32);
    const std::string file = tiny.Path("BRAMOLI.DFT");
    const std::string old = FullFile().Bytes;
    TSettingsRecord r;
    r.EngineDir = "/new";
    // Leaving 0 or 4096 bytes free makes the write fail at the start or partway. Either way the
    // old file stays intact, the message gives the reason, and no temporary file remains.
    for (const unsigned long long leave : {0ull, 4096ull}) { // the file takes two 4 KiB blocks
        dfttest::WriteBytes(file, old);
        tiny.Fill(leave);
        const DftStatus s = WriteDftFile(file, r);
        tiny.Unfill();
        EXPECT_EQ(s.Error, DftError::WriteFailed) << leave;
        EXPECT_EQ(s.Message, "Cannot write " + file + ": No space left on device");
        EXPECT_EQ(dfttest::ReadBytes(file), old) << leave;
        int entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(tiny.Dir()))
            ++entries;
        EXPECT_EQ(entries, 1) << leave; // no temporary file left
    }
}

TEST_F(DftFileTest, shippedDefaults_madeByTheToolReadBack) {
    const fs::path file = dir / "EXE" / "BRAMOLI.DFT";
    fs::create_directories(file.parent_path());
    // BRAMOLI_MKDFT is the defaults tool's path. It gets the file to write and the engine
    // directory, both quoted for the shell.
    const std::string command = std::string("\"") + BRAMOLI_MKDFT + "\" \"" + file.string() + "\" \"" +
                                file.parent_path().string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(fs::file_size(file), 5452u);
    TSettingsRecord r;
    ASSERT_TRUE(ReadDftFile(file.string(), r).Ok());
    EXPECT_EQ(r.EngineDir, file.parent_path().string());
    EXPECT_EQ(r.UnitSystem, 1);
    EXPECT_EQ(r.IncludeHeader, 1);
    EXPECT_EQ(r.IncludeSimulationCard, 1);
    EXPECT_EQ(r.FontSize, 10);
    EXPECT_EQ(r.FontIndex, 1);
    EXPECT_EQ(r.Colors, (std::array<int32_t, 4>{0x00FF0000, 0x00808080, 0x00008000, 0x00000080}));
    EXPECT_EQ(r.Styles, (std::array<int32_t, 4>{1, 2, 0, 1}));
    // Run with no arguments, the tool must exit with a non-zero status; its error output is
    // discarded.
    EXPECT_NE(std::system(("\"" + std::string(BRAMOLI_MKDFT) + "\" 2>/dev/null").c_str()), 0);
}
