// Project index files and the help texts of their entries: the plain rules, without any window.
#include "indexfile.h"
#include "indexhelp.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <string>

using namespace bramoli;

// Commas count as blanks, so any run of blanks and commas separates the document from the picture.
// The help file is everything after that, trimmed, and may hold a blank ("C D"). A tab is no
// separator and stays at the end of the document field.
TEST(IndexFileLine, splitIntoDocumentPictureAndHelpFile) {
    const struct {
        const char* line;
        myObject files;
    } cases[] = {
        {"PLANT.QVD, PLANT.BMP, PLANT.HLP", {"PLANT.QVD", "PLANT.BMP", "PLANT.HLP"}},
        {"  PLANT.QVD", {"PLANT.QVD", "", ""}},
        {"PLANT.QVD PLANT.BMP", {"PLANT.QVD", "PLANT.BMP", ""}},
        // Commas are blanks, so empty fields vanish; the help file is the rest, trimmed.
        {"A.QVD,,B.BMP  C D  ", {"A.QVD", "B.BMP", "C D"}},
        {",,,", {"", "", ""}},
        {"", {"", "", ""}},
        {"sub/a.qvd\t x.bmp", {"sub/a.qvd\t", "x.bmp", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitIndexFileLine(c.line), c.files);
    }
}

TEST(IndexFile, headingsThenEntriesInPairsOfLines) {
    // Lines may end in CRLF or in LF alone. There are three heading lines, then each entry as a
    // name line followed by its file line.
    const TIndexFile index = ParseIndexFile("Projects\r\nSecond\r\nThird\r\nPlant\r\nPLANT.QVD, PLANT.BMP, "
                                            "PLANT.HLP\r\nOther\nC:\\OTHER\\X.QVD\n");
    EXPECT_EQ(index.Title, "Projects");
    EXPECT_EQ(index.Heading2, "Second");
    EXPECT_EQ(index.Heading3, "Third");
    ASSERT_EQ(index.Entries.size(), 2u);
    EXPECT_EQ(index.Entries[0], (TIndexEntry{"Plant", {"PLANT.QVD", "PLANT.BMP", "PLANT.HLP"}}));
    EXPECT_EQ(index.Entries[1], (TIndexEntry{"Other", {"C:\\OTHER\\X.QVD", "", ""}}));
}

TEST(IndexFile, shortAndUnevenFilesReadMissingLinesAsEmpty) {
    const struct {
        const char* what;
        std::string content;
        std::vector<TIndexEntry> entries;
    } cases[] = {
        {"three lines: one empty entry", "T\r\nA\r\nB\r\n", {TIndexEntry{}}},
        {"empty file", "", {TIndexEntry{}}},
        {"a name without its file line", "T\r\nA\r\nB\r\nLast", {TIndexEntry{"Last", {}}}},
        {"an empty line after the last entry",
         "T\nA\nB\nN\nn.qvd\n\n",
         {TIndexEntry{"N", {"n.qvd", "", ""}}, TIndexEntry{}}},
    };
    // Missing lines read as empty. An index with no entry lines, even an empty file, still yields
    // one empty entry, and an empty line after the last file line opens another entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseIndexFile(c.content).Entries, c.entries);
    }
    EXPECT_EQ(ParseIndexFile("Only a title").Title, "Only a title");
    EXPECT_EQ(ParseIndexFile("Only a title").Heading3, "");
}

TEST(IndexFile, hugeHeadingsAndNamesAreCutButPathsAreKept) {
    const std::string huge(100000, 'x');
    // Each heading and name is cut to 255 characters, but the document path of 100004 characters
    // is kept whole.
    const TIndexFile index = ParseIndexFile(huge + "\r\nA\r\nB\r\n" + huge + "\r\n" + huge + ".qvd\r\n");
    EXPECT_EQ(index.Title, std::string(255, 'x'));
    EXPECT_EQ(index.Entries.at(0).Name, std::string(255, 'x'));
    EXPECT_EQ(index.Entries.at(0).Files.Document, huge + ".qvd");
}

// Headings and names are UTF-8 of at most 255 characters: a cut never splits a character (which would
// make the line read as Windows-1252), and a Windows-1252 line is decoded before it is cut.
TEST(IndexFile, headingsAndNamesAreCutAtACharacter) {
    const std::string e = "\xC3\xA9"; // "é"
    std::string accented = "x";
    for (int i = 0; i < 300; ++i)
        accented += e;
    std::string cut = "x";
    for (int i = 0; i < 254; ++i)
        cut += e;
    // Worked sizes: the title is "x" plus 300 é, 601 bytes, cut to "x" plus 254 é. The second
    // heading is 300 single bytes read as Windows-1252; it is first decoded to 300 two-byte é and
    // only then cut to 255 of them.
    const TIndexFile index = ParseIndexFile(accented + "\r\n" + std::string(300, '\xE9') + "\r\nC\r\n" +
                                            accented + "\r\nPLANT.QVD\r\n");
    EXPECT_EQ(index.Title, cut);
    std::string decoded;
    for (int i = 0; i < 255; ++i)
        decoded += e;
    EXPECT_EQ(index.Heading2, decoded);
    EXPECT_EQ(index.Entries.at(0).Name, cut);
}

TEST(IndexFile, relativePathsCountFromTheIndexFilesDirectory) {
    const struct {
        const char* path;
        const char* completed;
    } cases[] = {
        {"PLANT.QVD", "/proj/PLANT.QVD"},
        {"sub/x.qvd", "/proj/sub/x.qvd"},
        {"\"sub/x.qvd\"", "/proj/sub/x.qvd"},
        {"/data/x.qvd", "/data/x.qvd"},
        {"C:\\OTHER\\X.QVD", "C:\\OTHER\\X.QVD"},
        {"\\DATA\\X.QVD", "\\DATA\\X.QVD"},
        {"", ""},
    };
    // Relative paths are joined to the index file's directory, and double quotes around either the
    // index path or the entry are removed. Paths that begin with "/", a drive letter or a
    // backslash are kept as they are, and an empty path stays empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CompleteIndexPath("/proj/PROJECTS.IDX", c.path), c.completed);
        EXPECT_EQ(CompleteIndexPath("\"/proj/PROJECTS.IDX\"", c.path), c.completed);
    }
    EXPECT_EQ(CompleteIndexPath("PROJECTS.IDX", "a.qvd"), "a.qvd");
}

TEST(IndexHelpText, linesFlowWithTheirSuffixes) {
    const std::string a255(255, 'a');
    const struct {
        const char* what;
        std::string content;
        std::string shown;
    } cases[] = {
        {"two blanks after a full stop", "This is.\r\nThe end\r\n", "This is.  The end "},
        {"an empty line makes paragraphs", "This is.\r\n\r\nThe end\r\n", "This is.  \r\n\r\nThe end "},
        {"nothing after a blank", "Ends blank \nnext", "Ends blank next "},
        {"a line beginning with a blank starts a line", "First\r\n  indented\r\nflows",
         "First \r\n  indented flows "},
        {"only blanks", "   \r\nx", "\r\n   x "},
        {"a long line is read up to 255 characters, and its suffix is cut", std::string(300, 'a') + "\r\nb",
         a255 + "b "},
        {"a full stop at 254 keeps one blank", std::string(253, 'a') + ".\r\nb",
         std::string(253, 'a') + ". b "},
        {"a lone CR stays in its line", "a\rb\r\n", "a\rb "},
        {"Windows-1252 bytes",
         "Gr\xFC\xDF"
         "e.",
         "Gr\xC3\xBC\xC3\x9F"
         "e.  "},
        {"UTF-8 counts characters", std::string(300, 'x').replace(0, 2, "\xC3\xBC") + "\nb",
         std::string("\xC3\xBC") + std::string(254, 'x') + "b "},
        {"empty file", "", ""},
    };
    // Each line gets a suffix: two blanks after a full stop, none after a blank, otherwise one. An
    // empty line becomes two CRLFs, and a line that starts with a blank begins after one CRLF.
    // Lines are read up to 255 characters, and a suffix is kept only as far as it fits: 253 "a"
    // plus a full stop, 254 characters, keep one blank, while 300 "a" keep none. Characters are
    // counted in UTF-8, so the text of 299 characters keeps 255.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        AppendIndexHelpText(c.content, text);
        EXPECT_EQ(text, c.shown);
    }
}

TEST(IndexHelpText, holdsAtMostSixtyThousandCharacters) {
    // Each empty line of two bytes becomes four characters.
    std::string empties;
    // Worked count: 30000 empty lines would give 120000 characters, so the text must stop at
    // exactly IndexHelpMax.
    for (int i = 0; i < 30000; ++i)
        empties += "\r\n";
    std::string text;
    AppendIndexHelpText(empties, text);
    EXPECT_EQ(text.size(), IndexHelpMax);

    // Counted in characters, and a character is never cut in two.
    std::string umlauts;
    for (int i = 0; i < 400; ++i)
        umlauts += std::string(200, 'x').replace(0, 2, "\xC3\xBC").replace(198, 2, "\xC3\xBC") + "\n";
    text = "\xC3\xBC";
    AppendIndexHelpText(umlauts, text);
    std::size_t chars = 0;
    for (const char ch : text)
        chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    EXPECT_EQ(chars, IndexHelpMax);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_EQ(text.substr(0, 4), "\xC3\xBC\xC3\xBC");
}

TEST(IndexHelpText, helpViewerSignature) {
    // Only the first two bytes decide: the bytes after them may be anything, while a single byte
    // or the reversed pair fails.
    EXPECT_TRUE(HasHelpViewerSignature(std::string_view("?_\x03\x00", 4)));
    EXPECT_TRUE(HasHelpViewerSignature("?_"));
    EXPECT_FALSE(HasHelpViewerSignature("?"));
    EXPECT_FALSE(HasHelpViewerSignature("_?xx"));
    EXPECT_FALSE(HasHelpViewerSignature(""));
}
