/*
 * Tests the line-level reading of a deck. ClassifyDeckLine sorts lines by their leading
 * characters, and helper parsers split statements, block headers and ASSIGN lines. Output files
 * come from ASSIGN lines, with "***" replaced by the deck path minus its extension. PrintFilesOf
 * keeps only the files some PRINT line writes to. The marker checks look for the *QUIVAR line and
 * build the exact messages shown when marker and extension disagree.
 */
#include "decklines.h"

#include <gtest/gtest.h>

using namespace bramoli;

// One deck line and the kind ClassifyDeckLine must give it.
struct ClassifyCase {
    std::string Line;
    DeckLineKind Kind;
};

TEST(DeckLines, classify_table) {
    // "CONSTANTS" plus 250 blanks puts the "=" at index 259, past the 255 characters examined. So
    // only the leading keyword counts, and the line is a block header, not a statement.
    const std::string longComment = "CONSTANTS" + std::string(250, ' ') + "=5";
    // "*|#" disables a line even before a group opener, and "*\" comments it out. "*QUIVAR" is a
    // marker in any case, but with trailing text it is a plain comment. Keywords match in any case
    // but only from column one. With 254 x's the "=" falls at index 254, the last one examined.
    const ClassifyCase cases[] = {
        {"* a comment", DeckLineKind::Comment},
        {"**", DeckLineKind::Comment},
        {"*|Area|m^2|m^2|1|1|0|1000|", DeckLineKind::FormCommand},
        {"*|", DeckLineKind::FormCommand},
        {"*|#AREA=2", DeckLineKind::Disabled},
        {"*|#*|[TANK|Tank", DeckLineKind::Disabled},
        {"*\\AREA=2", DeckLineKind::CommentedOut},
        {"*QUIVAR", DeckLineKind::Marker},
        {"*quivar", DeckLineKind::Marker},
        {"*QUIVAR form", DeckLineKind::Comment},
        {"CONSTANTS 3", DeckLineKind::BlockHeader},
        {"equations 2", DeckLineKind::BlockHeader},
        {"ASSIGN out.dat 6", DeckLineKind::Assignment},
        {"assign \"a=b.dat\" 6", DeckLineKind::Assignment},
        {"AREA = 2", DeckLineKind::Statement},
        {" CONSTANTS 3", DeckLineKind::Other},
        {"END", DeckLineKind::Other},
        {"", DeckLineKind::Other},
        // Only the first 255 characters are looked at: the "=" beyond them does not count.
        {std::string(260, 'x') + "=1", DeckLineKind::Other},
        {std::string(254, 'x') + "=1", DeckLineKind::Statement},
        {longComment, DeckLineKind::BlockHeader},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyDeckLine(c.Line), c.Kind) << c.Line;
}

// The first two characters must be "*|". A leading blank or a single character fails.
TEST(DeckLines, commandLine_needsTwoCharacters) {
    EXPECT_FALSE(IsFormCommandLine("*"));
    EXPECT_FALSE(IsFormCommandLine("|"));
    EXPECT_TRUE(IsFormCommandLine("*|"));
    EXPECT_FALSE(IsFormCommandLine(" *|x"));
}

TEST(DeckLines, stripDisabledPrefix) {
    // Every call overwrites d with whether "*|#" was removed. "*|#" alone strips to an empty
    // string.
    bool d = false;
    EXPECT_EQ(StripDisabledPrefix("*|#*|]", &d), "*|]");
    EXPECT_TRUE(d);
    EXPECT_EQ(StripDisabledPrefix("*|]", &d), "*|]");
    EXPECT_FALSE(d);
    EXPECT_EQ(StripDisabledPrefix("*|#", &d), "");
}

// The split is at the first "=", so "a=b" survives in the value. Name keeps its blanks on both
// sides as written, while Value is trimmed.
TEST(DeckLines, statement_keepsNameAsWrittenAndTrimsValue) {
    auto s = ParseStatement("AREA = 2 ");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name, "AREA ");
    EXPECT_EQ(s->Value, "2");
    s = ParseStatement("  FLOW=a=b");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name, "  FLOW");
    EXPECT_EQ(s->Value, "a=b");
    EXPECT_FALSE(ParseStatement("END"));
}

// The count is the second word, split only at spaces. A tab leaves no second word, and a
// non-number gives 0.
TEST(DeckLines, blockHeaderCount_isSecondWord) {
    EXPECT_EQ(BlockHeaderCount("CONSTANTS 3"), 3);
    EXPECT_EQ(BlockHeaderCount("CONSTANTS    12  x"), 12);
    EXPECT_EQ(BlockHeaderCount("CONSTANTS"), 0);
    EXPECT_EQ(BlockHeaderCount("CONSTANTS\t3"), 0); // a tab separates no words
    EXPECT_EQ(BlockHeaderCount("EQUATIONS x"), 0);
}

// A quoted file name keeps its quotes and inner blanks, and the keyword keeps its case. Without a
// unit, HasLogicalUnit is false and LogicalUnit is 0. A line that is no ASSIGN yields nothing.
TEST(DeckLines, assignment_quotedNameWithBlanks) {
    auto a = ParseAssignment("ASSIGN \"C:\\My Files\\weather.dat\" 10");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Keyword, "ASSIGN");
    EXPECT_EQ(a->FileName, "\"C:\\My Files\\weather.dat\"");
    EXPECT_EQ(a->LogicalUnit, 10);
    EXPECT_TRUE(a->HasLogicalUnit);

    a = ParseAssignment("assign   out.dat   6");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Keyword, "assign");
    EXPECT_EQ(a->FileName, "out.dat");
    EXPECT_EQ(a->LogicalUnit, 6);

    a = ParseAssignment("ASSIGN out.dat");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->HasLogicalUnit);
    EXPECT_EQ(a->LogicalUnit, 0);
    EXPECT_FALSE(ParseAssignment("AREA=1"));
}

// "***" is replaced by the deck path without its extension, so "D:\RUN\TEST.DCK" plus ".out" gives
// "D:\RUN\TEST.out". The dot in "v1.2" is not taken as the extension. A bare "***" stays as
// written. When both names are quoted, the result has one pair of quotes. ASSIGNED, disabled lines
// and an empty name give nothing.
TEST(DeckLines, assignedOutputFile_substitutesDeckPath) {
    EXPECT_EQ(AssignedOutputFile("assign ***.out 6", "D:\\RUN\\TEST.DCK"), "D:\\RUN\\TEST.out");
    EXPECT_EQ(AssignedOutputFile("ASSIGN ***.OUT 6", "/sim/v1.2/PLANT.QVD"), "/sim/v1.2/PLANT.OUT");
    EXPECT_EQ(AssignedOutputFile("ASSIGN *** 6", "/sim/PLANT.QVD"), "***");
    EXPECT_EQ(AssignedOutputFile("ASSIGN \"***.o 1\" 6", "\"/sim/PLANT.QVD\""), "\"/sim/PLANT.o 1\"");
    EXPECT_EQ(AssignedOutputFile("ASSIGN \"C:\\My Files\\weather.dat\" 10", "x.dck"),
              "\"C:\\My Files\\weather.dat\"");
    EXPECT_FALSE(AssignedOutputFile("ASSIGNED x 6", "x.dck"));
    EXPECT_FALSE(AssignedOutputFile("*|#ASSIGN x 6", "x.dck"));
    EXPECT_FALSE(AssignedOutputFile("ASSIGN ", "x.dck"));
}

TEST(DeckLines, assignedOutputFiles_collectsLineByLine) {
    // AddLine skips lines that are no assignment and keeps the order of the rest. Clear empties
    // Files.
    TAssignedOutputFiles files;
    for (const char* l : {"* deck", "ASSIGN a.out 6", "AREA=1", "assign ***.plt 12"})
        files.AddLine(l, "/run/TEST.DCK");
    EXPECT_EQ(files.Files, (std::vector<std::string>{"a.out", "/run/TEST.plt"}));
    files.Clear();
    EXPECT_TRUE(files.Files.empty());
}

// Only units a PRINT line writes are PRINT files; input units (DATA) and units nothing prints are not.
TEST(DeckLines, printFilesOf_onlyUnitsAPrintLineWrites) {
    // Units 6 and 7 are printed, unit 8 only inside a comment line, and unit 10 never. Both
    // assignments of unit 6 are kept, in deck order. "print" in lower case and a doubled blank
    // still count.
    const std::vector<std::string> lines = {"ASSIGN WEATHER.DAT 10",
                                            "assign ***.OUT 6",
                                            "ASSIGN \"my out.txt\" 7",
                                            "ASSIGN UNUSED.OUT 8",
                                            "* PRINT 8 X",
                                            "print 6 A B",
                                            "PRINT  7 C",
                                            "PRINT 6 D",
                                            "ASSIGN AGAIN.OUT 6"};
    EXPECT_EQ(PrintFilesOf(lines, "/sim/PLANT.DCK"),
              (std::vector<std::string>{"/sim/PLANT.OUT", "\"my out.txt\"", "AGAIN.OUT"}));
    // A PRINT line whose unit has no ASSIGN gives no file.
    EXPECT_TRUE(PrintFilesOf({"PRINT 6 A"}, "/sim/PLANT.DCK").empty());
}

TEST(DeckLines, marker_inFirstFiveLines) {
    // MarkerInFirstLines only looks at five lines, but there it finds "*quivar" inside a comment
    // in any case. HasMarkerLine scans every line but fails on a leading or trailing blank.
    std::vector<std::string> lines{"* a", "* b", "* c", "* d", "* e", "*QUIVAR"};
    EXPECT_FALSE(MarkerInFirstLines(lines));
    EXPECT_TRUE(HasMarkerLine(lines));
    lines[4] = "* this is a *quivar form";
    EXPECT_TRUE(MarkerInFirstLines(lines));
    EXPECT_FALSE(HasMarkerLine({"*QUIVAR ", " *QUIVAR"}));
}

// The texts are compared character for character, including the two blanks after "file.".
TEST(DeckLines, markerMessages_exactTexts) {
    EXPECT_EQ(
        MarkerWrongExtensionMessage("/a/P.DCK"),
        "File /a/P.DCK contains a *QUIVAR comment line indicating that it is a QUIVAR file. Please change "
        "the filename extension to .QVD.");
    EXPECT_EQ(
        MissingMarkerMessage("/a/P.QVD"),
        "File /a/P.QVD is missing the *QUIVAR comment line which should be within the first 5 lines of the "
        "file.  Please add this line or change the filename extension to .DCK if this is not intended to be "
        "a BRAMOLI file.");
}
