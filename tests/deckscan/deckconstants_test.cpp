/*
 * These tests check ScanDeckConstantsOf, which reads a deck file and returns its constants, or
 * returns nothing when the deck has no CONSTANTS block or cannot be read. Each constant has a
 * name, value, label, range note, use count and include flag. DeckFile writes lines with CRLF
 * endings to a temporary file that is removed when it goes out of scope, and Scan wraps DeckFile
 * for decks expected to scan. The cases cover "*|" description lines, choosing the unit by unit
 * system, numbering of repeated names, comments, empty lines, UNIT markers, bounds on counts and
 * line lengths, and SubstituteIntegers.
 */
#include "deckconstants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace bramoli;

namespace {

class DeckFile {
public:
    // Passing lastLineEnded as false leaves the final line without "\r\n". The last-line test
    // needs such a file.
    explicit DeckFile(const std::vector<std::string>& lines, bool lastLineEnded = true) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bramoli-deck-XXXXXX").string();
        // mkstemp creates a unique file. Its descriptor is closed at once, and ofstream then
        // reopens the path by name, truncating it.
        const int fd = mkstemp(tmpl.data());
        close(fd);
        Path = tmpl;
        std::ofstream out(Path, std::ios::binary);
        for (std::size_t i = 0; i < lines.size(); ++i)
            out << lines[i] << (i + 1 < lines.size() || lastLineEnded ? "\r\n" : "");
    }
    ~DeckFile() { std::filesystem::remove(Path); }
    std::string Path;
};

// Unit system 1 picks the second unit column and 2 picks the first: "m^2|ft^2" gives "[ft^2]" or
// "[m^2]". A failed scan records a test failure and returns an empty list.
TDeckConstantList Scan(const std::vector<std::string>& lines, int unitSystem = 1) {
    DeckFile f(lines);
    auto r = ScanDeckConstantsOf(f.Path, unitSystem);
    EXPECT_TRUE(r);
    return r ? *r : TDeckConstantList{};
}

} // namespace

TEST(DeckConstants, describedAndUndescribedConstants) {
    // The description follows its definition. Its fields are the label, two units and four further
    // numbers.
    const std::vector<std::string> deck{"CONSTANTS 2", "AREA=2.5",
                                        "*|Collector area|m^2|ft^2|0|10.764|0|1000", "FLOW = 100", "END"};
    auto c = Scan(deck);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].Name, "AREA");
    EXPECT_EQ(c[0].Value, "2.5");
    EXPECT_EQ(c[0].Label, "Collector area");
    EXPECT_EQ(c[0].RangeText, "[ft^2]");
    EXPECT_TRUE(c[0].Include);
    // Spaces around "=" are kept in both the name and the value.
    EXPECT_EQ(c[1].Name, "FLOW ");
    EXPECT_EQ(c[1].Value, " 100");
    EXPECT_EQ(c[1].Label, "No description available");
    EXPECT_EQ(c[1].RangeText, "[ft^2]"); // AREA's unit is still the note
    EXPECT_EQ(Scan(deck, 2)[0].RangeText, "[m^2]");
}

TEST(DeckConstants, repeatedNames) {
    // Five definitions of AREA, written with different case and spacing.
    auto c = Scan({"CONSTANTS 5", "AREA=1", "AREA=2", "AREA=3", "area=4", " AREA=5", "END"});
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].Name, "AREA");
    // The second AREA gets the number 1 and the first entry's count rises to 1. The third is also
    // numbered from that first entry.
    EXPECT_EQ(c[1].Name, "AREA1");
    EXPECT_EQ(c[1].UseCount, 1);
    EXPECT_EQ(c[2].Name, "AREA1"); // numbered from the first entry, whose count stays 0
    EXPECT_EQ(c[0].UseCount, 0);
    EXPECT_EQ(c[3].Name, "AREA"); // lower case never matches a stored name
    EXPECT_EQ(c[3].UseCount, 0);
    // The name with a leading space also comes out as AREA and is not numbered.
    EXPECT_EQ(c[4].Name, "AREA");
}

TEST(DeckConstants, commentsKeepTheDescriptionEmptyLinesBreakIt) {
    // A plain comment and a "*|*" line between A and its description do not stop the description
    // from applying.
    auto c =
        Scan({"CONSTANTS 2", "A=1", "* a comment", "*|*heading", "*|Label A|kg|lb|0|2.2|0|1", "B=2", "END"});
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].Label, "Label A");
    EXPECT_EQ(c[1].Name, "B");

    // An empty line does stop it. The scan then yields an entry with an empty name and value "?"
    // that carries the label, and B is not read as a name.
    c = Scan({"CONSTANTS 2", "A=1", "", "*|Label A|kg|lb|0|2.2|0|1", "B=2", "END"});
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].Label, "No description available");
    EXPECT_EQ(c[1].Name, "");
    EXPECT_EQ(c[1].Value, "?");
    EXPECT_EQ(c[1].Label, "Label A");
}

TEST(DeckConstants, blocksAndNotes) {
    // The block keyword is found in lower case, and EQUATIONS blocks are passed over.
    auto c = Scan({"constants 1",
                   "X=1",
                   "EQUATIONS 1",
                   "Y=X*2",
                   "*|*     ***** UNIT 3 TYPE 1 COLLECTOR *****",
                   "CONSTANTS 1",
                   "Z=3",
                   "CONSTANTS 1",
                   "W=4",
                   "UNIT 5 TYPE 2 HOT WATER",
                   "*|*     ***** UNIT 5 TYPE 2 HOT WATER *****",
                   "CONSTANTS 1",
                   "V=5",
                   "UNIT 6 TYPE 3",
                   "*|*     ***** UNIT 6 TYPE 3 BIG HOT TANK *****",
                   "CONSTANTS 1",
                   "U=6",
                   "UNIT 4 TYPE 14",
                   "*|*     ***** UNIT 4 TYPE 14 *****",
                   "CONSTANTS 1",
                   "T=7",
                   "END"});
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].Name, "X");
    EXPECT_EQ(c[0].RangeText, ""); // before any marker and described constant
    EXPECT_EQ(c[1].Name, "Z");
    // The note keeps UNIT and its number and drops TYPE with its number. Of the words after that,
    // at most two are kept: "BIG HOT TANK" gives "BIG HOT" and "*****" stays.
    EXPECT_EQ(c[1].RangeText, "UNIT 3 COLLECTOR");
    EXPECT_EQ(c[2].Name, "W"); // a block directly after a block
    EXPECT_EQ(c[3].RangeText, "UNIT 5 HOT WATER");
    EXPECT_EQ(c[4].RangeText, "UNIT 6 BIG HOT");
    EXPECT_EQ(c[5].RangeText, "UNIT 4 *****");
}

TEST(DeckConstants, markerRightAfterADefinitionIsReadAsAComment) {
    // The block reader skips comment lines while it looks for the next statement, so a marker that
    // follows a block's last definition directly never sets the note.
    auto c = Scan({"*|*     ***** UNIT 1 TYPE 1 A *****", "CONSTANTS 1", "X=1",
                   "*|*     ***** UNIT 2 TYPE 1 B *****", "CONSTANTS 1", "Y=2", "END"});
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1].RangeText, "UNIT 1 A");
}

TEST(DeckConstants, noneEmptyAndUnreadable) {
    DeckFile none({"EQUATIONS 1", "Y=2", "END"});
    EXPECT_FALSE(ScanDeckConstantsOf(none.Path, 1));
    // A zero count is still a block, so the result is an empty list rather than nothing.
    DeckFile empty({"CONSTANTS 0", "END"});
    auto r = ScanDeckConstantsOf(empty.Path, 1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->empty());
    EXPECT_FALSE(ScanDeckConstantsOf("/no/such/deck.dck", 1));
    EXPECT_FALSE(ScanDeckConstantsOf("\"" + empty.Path + "\"", 1)); // quotes are not removed
}

TEST(DeckConstants, lastLineIsNeverExamined) {
    // The only CONSTANTS line is the unended last line, so no block is found.
    DeckFile f({"* deck", "CONSTANTS 1"}, false);
    EXPECT_FALSE(ScanDeckConstantsOf(f.Path, 1));
    DeckFile g({"CONSTANTS 1", "A=1"}, true); // read by the block reader, not by the scan
    auto r = ScanDeckConstantsOf(g.Path, 1);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].Name, "A");
}

TEST(DeckConstants, blockLongerThanItsDefinitions) {
    // The block claims 4 entries but has one definition. The following lines fill the rest with
    // empty names until the file ends.
    auto c = Scan({"CONSTANTS 4", "A=1", "UNIT 3 TYPE 1 COLLECTOR", "END"});
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[1].Name, "");
    EXPECT_EQ(c[1].Value, "UNIT 3 TYPE 1 COLLECTOR");
    EXPECT_EQ(c[2].Value, "END");
    EXPECT_EQ(c[3].Value, "END"); // at the end of the file the last line repeats
    EXPECT_EQ(c[3].Name, "1");    // the empty name repeated: "" followed by its count
}

TEST(DeckConstants, hugeBlockCountIsBounded) {
    // A count of two billion is capped at DeckConstantsMax instead of reserving or reading that
    // many.
    auto c = Scan({"CONSTANTS 2000000000", "A=1", "END"});
    EXPECT_EQ(c.size(), DeckConstantsMax);
}

TEST(DeckConstants, labelCutAndDescribingCommandKinds) {
    // Two leading spaces plus 70 'L's are trimmed and cut to 60. "*|?" is read as a label, while
    // "*|<" is not a description.
    auto c = Scan({"CONSTANTS 3", "A=1", "*|  " + std::string(70, 'L') + "|u|v|0|1|0|1", "F=x.dat",
                   "*|?Weather file|", "G=1", "*|<Pick|list.dat|1|2|0", "END"});
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].Label, std::string(60, 'L'));
    EXPECT_EQ(c[1].Label, "?Weather file");
    EXPECT_EQ(c[1].RangeText, "");                     // no second "|": the note stays empty
    EXPECT_EQ(c[2].Label, "No description available"); // "*|<" is skipped as a comment
    EXPECT_EQ(c[2].RangeText, "");
}

TEST(DeckConstants, longLinesAreSplitBeforeThePiecesAreCut) {
    const std::string digits(300, '7');
    const std::string longLabel(300, 'L');
    // Lines longer than 255 characters are split first. A's value keeps 255 digits, and B's name
    // is found after 260 spaces.
    auto c = Scan({"CONSTANTS 3", "A=" + digits, std::string(260, ' ') + "B=2",
                   "*|" + longLabel + "|m^2|ft^2|0|1|0|1", "C=" + digits + "=3", "END"});
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].Name, "A");
    EXPECT_EQ(c[0].Value, digits.substr(0, 255));
    EXPECT_EQ(c[1].Name, "B"); // the name starts past column 255
    EXPECT_EQ(c[1].Value, "2");
    EXPECT_EQ(c[1].Label, longLabel.substr(0, 60));
    EXPECT_EQ(c[1].RangeText, "[ft^2]"); // the units stand past column 255
    EXPECT_EQ(c[2].Value, (digits + "=3").substr(0, 255));
    EXPECT_EQ(c[2].RangeText, "[ft^2]");
}

TEST(DeckConstants, substituteIntegers) {
    EXPECT_EQ(SubstituteIntegers("A%dB%d", {12, -4}), "A12B-4");
    EXPECT_EQ(SubstituteIntegers("no placeholder", {1}), "no placeholder");
    EXPECT_EQ(SubstituteIntegers("%d of %d", {3}), "3 of %d");
    // 254 'x' plus "123" makes 257 characters, which are cut to 255.
    EXPECT_EQ(SubstituteIntegers(std::string(254, 'x') + "%d", {123}).size(), 255u);
}

TEST(DeckConstants, formDocumentFixture) {
    // The BRAMOLI_TEST_DATA environment variable overrides the data directory fixed at build time.
    const char* data = std::getenv("BRAMOLI_TEST_DATA");
    const std::string dir = data ? data : BRAMOLI_TEST_DATA_DIR;
    auto c = ScanDeckConstantsOf(dir + "/forms/PLANT.QVD", 1);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->size(), 4u);
    EXPECT_EQ((*c)[0].Name, "AREA");
    EXPECT_EQ((*c)[0].Value, " 2.5400000000000E+01");
    EXPECT_EQ((*c)[0].Label, "Collector area");
    EXPECT_EQ((*c)[0].RangeText, "[ft^2]");
    EXPECT_EQ((*c)[1].Label, "Tilt angle");
    EXPECT_EQ((*c)[1].RangeText, "[deg]");
    EXPECT_EQ((*c)[2].Name, "MONTH"); // dropdown commands are skipped as comments
    EXPECT_EQ((*c)[2].Label, "No description available");
    EXPECT_EQ((*c)[2].RangeText, "[deg]");
    // The first describing command after DAYS is a check-box item of the block that follows.
    EXPECT_EQ((*c)[3].Label, "Storage tank");
    EXPECT_EQ((*c)[3].RangeText, "");
}
