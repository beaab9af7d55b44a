// The plan file beside a table: written, read and written again to the same bytes; damage named.
#include "planfile.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace bramoli;

namespace {

// The record's values test the file's text form: the largest 64-bit seed, a sum that prints with
// 17 digits, a third, numbers near the edges of the double range, and a negative zero level.
TPlanRecord Record() {
    TPlanRecord r;
    r.Settings.Method = TPlanMethod::Saltelli;
    r.Settings.Size = 64;
    r.Settings.Levels = 6;
    // 18446744073709551615 is the largest std::uint64_t value; one more is refused below.
    r.Settings.Seed = 18446744073709551615ull;
    r.Settings.Scrambled = true;
    r.Settings.Variables = {
        TPlanVariable{"ACOLL", 0.5, 50, TDistribution::Uniform, 0, 1, 0, {}},
        TPlanVariable{"ETA0", 0.1, 1, TDistribution::Normal, 0.1 + 0.2, 1.0 / 3.0, 0, {}},
        TPlanVariable{"TSET", -1e-300, 9.999999999999999e22, TDistribution::Triangular, 0, 1, 5e-324, {}},
        TPlanVariable{"VTANK", 0.05, 5, TDistribution::Levels, 0, 1, 0, {0.05, 0.3, -0.0, 5}},
    };
    r.FirstRun = 12;
    // 64 times 6 runs, which the file writes as RUNS 12 384.
    r.RunCount = 64 * 6;
    return r;
}

} // namespace

TEST(PlanFile, writeReadWrite_givesTheSameBytesAndValues) {
    const TPlanRecord record = Record();
    std::string first, error;
    ASSERT_TRUE(EncodePlanFile(record, first, error)) << error;
    // The header bytes are checked exactly, up to the first VARIABLE line: each line ends with CR
    // LF and fields are split by tabs.
    EXPECT_EQ(first.substr(0, first.find("VARIABLE")),
              "DESIGN 1\r\nMETHOD\tsaltelli\r\nSIZE\t64\r\nLEVELS\t6\r\n"
              "SEED\t18446744073709551615\r\nSCRAMBLED\t1\r\n"
              "MAXIMIN\t0\r\nRUNS\t12\t384\r\n");
    // Doubles are written in the shortest text that reads back to the same value: 0.1 + 0.2 gives
    // 0.30000000000000004, and 0.1 stays 0.1.
    EXPECT_NE(first.find("VARIABLE\tETA0\t0.1\t1\tnormal\t0.30000000000000004\t0.3333333333333333\r\n"),
              std::string::npos)
        << first;
    TPlanRecord read;
    // "S.DOE" only serves as the file name in error messages.
    ASSERT_TRUE(DecodePlanFile(first, "S.DOE", read, error)) << error;
    EXPECT_EQ(read, record);
    std::string second;
    ASSERT_TRUE(EncodePlanFile(read, second, error));
    // A second write of what was read must give identical bytes.
    EXPECT_EQ(second, first);
}

TEST(PlanFile, fileBesideTheTable_isWrittenAtomicallyAndReadBack) {
    testsupport::TempDir dir("planfile");
    const std::string table = (dir / "STUDY.TBL");
    // The plan file's name is the table's path with .TBL replaced by .DOE.
    EXPECT_EQ(PlanFileName(table), (dir / "STUDY.DOE"));
    TPlanRecord read;
    // found starts true, so a false value can only come from the read.
    bool found = true;
    std::string error;
    // A missing file is not an error: the read succeeds and sets found to false.
    ASSERT_TRUE(ReadPlanFile(PlanFileName(table), read, found, error));
    EXPECT_FALSE(found);
    ASSERT_TRUE(WritePlanFile(PlanFileName(table), Record(), error)) << error;
    ASSERT_TRUE(ReadPlanFile(PlanFileName(table), read, found, error)) << error;
    EXPECT_TRUE(found);
    EXPECT_EQ(read, Record());
}

TEST(PlanFile, damagedFiles_nameTheFileAndLine) {
    std::string good;
    std::string error;
    ASSERT_TRUE(EncodePlanFile(Record(), good, error));
    // Replaces the first occurrence only. The string from must occur in good, since replace at
    // npos throws std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", "line 1: it is empty"},
        {"DESIGN 2\r\n", "line 1: it does not start"},
        {good.substr(0, good.find("SEED")), "line 4: it ends before SEED"},
        {replaced("saltelli", "taguchi"), "line 2: a bad value of METHOD"},
        {replaced("SIZE\t64", "SIZE\t-1"), "line 3: a bad value of SIZE"},
        {replaced("SEED\t18446744073709551615", "SEED\t18446744073709551616"), "line 5: a bad value of SEED"},
        {replaced("SCRAMBLED\t1", "SCRAMBLED\t2"), "line 6: a bad value of SCRAMBLED"},
        {replaced("RUNS\t12", "RUNS\t0"), "line 8: a bad value of RUNS"},
        {replaced("LEVELS\t6", "SIZE\t6"), "line 4: expected LEVELS"},
        {replaced("\t0.5\t50\tuniform", "\tnan\t50\tuniform"), "line 9: \"nan\" is no finite number"},
        {replaced("\t0.5\t50\tuniform", "\t0.5\t50\tuniform\t3"), "line 9: an empty name or a wrong number"},
        {replaced("\t0.5\t50\tuniform", "\t0.5\t50\tcauchy"), "line 9: expected VARIABLE"},
        {replaced("\t0.5\t50\tuniform", "\t 0.5\t50\tuniform"), "line 9: \" 0.5\" is no finite number"},
        {replaced("ACOLL\t", "AC\rOLL\t"), "line 9: a carriage return"},
    };
    for (const auto& [text, words] : cases) {
        // FirstRun is set to 99 so that any change made by a failed read would show.
        TPlanRecord read = Record();
        read.FirstRun = 99;
        EXPECT_FALSE(DecodePlanFile(text, "S.DOE", read, error)) << words;
        EXPECT_NE(error.find("The plan file S.DOE is damaged in " + words), std::string::npos) << error;
        EXPECT_EQ(read.FirstRun, 99); // untouched
    }
    // Encoding also refuses bad records: a tab in a name, which would split the field, and an
    // infinite standard deviation, whose message names the variable.
    TPlanRecord bad = Record();
    bad.Settings.Variables[0].Name = "A\tB";
    EXPECT_FALSE(EncodePlanFile(bad, good, error));
    bad = Record();
    bad.Settings.Variables[1].StdDev = INFINITY;
    EXPECT_FALSE(EncodePlanFile(bad, good, error));
    EXPECT_NE(error.find("ETA0"), std::string::npos);
}
