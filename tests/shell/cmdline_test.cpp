// Splitting command lines, quoting arguments, and the command lines of the engine and the compiler.
#include "cmdline.h"
#include "tools.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace bramoli;
using Words = std::vector<std::string>;

// Each case pairs a line with the words it must split into. Blanks and tabs separate words. A
// double-quoted group keeps its blanks and joins any letters that touch it, so a\"b c\"d gives "ab
// cd". A doubled quote inside a group gives one quote character. Backslashes, $, ;, *, | and
// single quotes are plain characters. An unclosed group runs to the end of the line.
TEST(SplitCommandLine, splitsLikeAShellWithDoubleQuotes) {
    struct Case {
        std::string line;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"make", {"make"}},
        {"  make   a.for\tb ", {"make", "a.for", "b"}},
        {"/opt/k/ZEPHOR.exe \"/home/u/my runs/PLANT.DCK\"",
         {"/opt/k/ZEPHOR.exe", "/home/u/my runs/PLANT.DCK"}},
        {"\"/opt/my k/ZEPHOR.exe\" x", {"/opt/my k/ZEPHOR.exe", "x"}},
        {"a\"b c\"d e", {"ab cd", "e"}}, // a group inside a word
        {"x \"\" y", {"x", "", "y"}},    // an empty argument
        {"\"a\"\"b\"", {"a\"b"}},        // a doubled quote inside a group
        {"\"\"\"\"", {"\""}},
        {"C:\\KALMOS\\ZEPHOR.exe \"C:\\RUN\\\"",
         {"C:\\KALMOS\\ZEPHOR.exe", "C:\\RUN\\"}},                            // backslashes are plain
        {"echo $HOME;rm *|x 'a b'", {"echo", "$HOME;rm", "*|x", "'a", "b'"}}, // nothing else is special
        {"prog \"unclosed group", {"prog", "unclosed group"}},
    };
    // The line is streamed into the failure message so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

// Round trip: each text is quoted, placed between "p" and "z", and must split back into exactly
// three words. This shows the quoting neither merges the text with its neighbours nor loses an
// empty text, a lone quote, a doubled quote or a 300-character text.
TEST(SplitCommandLine, quotedArgumentsComeBackWhole) {
    for (const std::string& text :
         {std::string(), std::string("plain"), std::string("with blank"), std::string("q\"uote"),
          std::string("\""), std::string("end\""), std::string("a\"\"b  c"), std::string(300, 'x') + " y"}) {
        EXPECT_EQ(SplitCommandLine("p " + QuoteArgument(text) + " z"), (Words{"p", text, "z"})) << text;
        EXPECT_EQ(SplitCommandLine("p " + QuoteIfNeeded(text) + " z"), (Words{"p", text, "z"})) << text;
    }
    // A path with no blank and no quote comes back from QuoteIfNeeded unchanged.
    EXPECT_EQ(QuoteIfNeeded("/usr/bin/make"), "/usr/bin/make");
}

// The deck is always quoted. The engine path is quoted only when it holds a blank, as the first
// two cases show.
TEST(EngineCommandLine, deckInDoubleQuotesAndNeverCut) {
    EXPECT_EQ(EngineCommandLine("/opt/k/ZEPHOR.exe", "/r/PLANT.DCK"), "/opt/k/ZEPHOR.exe \"/r/PLANT.DCK\"");
    EXPECT_EQ(EngineCommandLine("/opt/my k/ZEPHOR.exe", "/r/a b.DCK"),
              "\"/opt/my k/ZEPHOR.exe\" \"/r/a b.DCK\"");
    // 260 characters plus the separators and file name push the line past 255 characters; it must
    // still split back into the same two words.
    const std::string longDeck = "/" + std::string(260, 'd') + "/PLANT.DCK";
    const std::string line = EngineCommandLine("/k/ZEPHOR.exe", longDeck);
    EXPECT_GT(line.size(), 255u);
    EXPECT_EQ(SplitCommandLine(line), (Words{"/k/ZEPHOR.exe", longDeck}));
    // A deck name with a double quote still arrives as the one argument.
    EXPECT_EQ(SplitCommandLine(EngineCommandLine("/k/ZEPHOR.exe", "/r/x\" -y \"z.DCK")),
              (Words{"/k/ZEPHOR.exe", "/r/x\" -y \"z.DCK"}));
}

// A single trailing separator, slash or backslash, is dropped before "/ZEPHOR.exe" is added. The
// root "/" gives "/ZEPHOR.exe", not a doubled slash.
TEST(EnginePath, trailingSeparatorsDropped) {
    EXPECT_EQ(EnginePath("/opt/KALMOS"), "/opt/KALMOS/ZEPHOR.exe");
    EXPECT_EQ(EnginePath("/opt/KALMOS/"), "/opt/KALMOS/ZEPHOR.exe");
    EXPECT_EQ(EnginePath("C:\\KALMOS\\"), "C:\\KALMOS/ZEPHOR.exe");
    EXPECT_EQ(EnginePath("/"), "/ZEPHOR.exe");
}

// The command and the file name are joined by one blank, and the name is quoted only when it holds
// a blank. An empty name still leaves the blank.
TEST(CompileCommandLine, commandBlankFileName) {
    EXPECT_EQ(CompileCommandLine("MAKE", "C:\\SRC\\TYPE99.FOR"), "MAKE C:\\SRC\\TYPE99.FOR");
    EXPECT_EQ(CompileCommandLine("gfortran -c", "/src/my types/TYPE99.FOR"),
              "gfortran -c \"/src/my types/TYPE99.FOR\"");
    EXPECT_EQ(CompileCommandLine("MAKE", ""), "MAKE ");
}

TEST(FindManual, documentationFolderFirstThenProgramFolder) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart; remove_all clears anything a crashed run left
    // behind.
    const fs::path root = fs::temp_directory_path() / ("findmanual-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "EXE");
    fs::create_directories(root / "Documentation");
    const std::string exe = (root / "EXE").string();
    auto touch = [](const fs::path& p) { std::ofstream(p) << "%PDF-1.4\n"; };

    // With neither copy present the result is empty. The copy in the program folder is then found,
    // until one in Documentation, beside EXE, takes precedence.
    EXPECT_EQ(FindManual(exe, "07-BRAMOLI.pdf"), "");
    touch(root / "EXE" / "07-BRAMOLI.pdf");
    EXPECT_EQ(FindManual(exe, "07-BRAMOLI.pdf"), (root / "EXE" / "07-BRAMOLI.pdf").string());
    touch(root / "Documentation" / "07-BRAMOLI.pdf");
    EXPECT_EQ(FindManual(exe, "07-BRAMOLI.pdf"), (root / "Documentation" / "07-BRAMOLI.pdf").string());
    // A trailing slash on the program folder gives the same answer.
    EXPECT_EQ(FindManual(exe + "/", "07-BRAMOLI.pdf"), (root / "Documentation" / "07-BRAMOLI.pdf").string());
    // A name that differs only in letter case is found too.
    touch(root / "Documentation" / "00-KALMOS16-MAINMENU.PDF");
    EXPECT_EQ(FindManual(exe, "00-Kalmos16-MainMenu.pdf"),
              (root / "Documentation" / "00-KALMOS16-MAINMENU.PDF").string());
    fs::remove_all(root);
}

TEST(CheckProgramStart, pathLookupSkipsFilesThatCannotRun) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("checkprogram-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "first");
    fs::create_directories(root / "second");
    fs::create_directories(root / "first" / "tool.d");
    // Files made by ofstream get no execute permission here, so first/tool cannot run; only
    // second/tool is given owner_all. first/tool.d is a directory.
    std::ofstream(root / "first" / "tool") << "x";
    std::ofstream(root / "second" / "tool") << "x";
    fs::permissions(root / "second" / "tool", fs::perms::owner_all);
    // The caller's PATH is kept and put back at the end so later tests see it unchanged.
    const char* saved = std::getenv("PATH");
    const std::string savedPath = saved ? saved : "";
    ::setenv("PATH", ((root / "first").string() + ":" + (root / "second").string()).c_str(), 1);

    std::string resolved;
    // The file that is not executable comes first on the PATH; the one that runs is taken.
    EXPECT_EQ(CheckProgramStart("tool", "", resolved), 0);
    EXPECT_EQ(resolved, (root / "second" / "tool").string());
    // A directory on the PATH does not count as a program.
    EXPECT_EQ(CheckProgramStart("tool.d", "", resolved), StartErrorNoProgram);
    // A missing folder as the second argument is reported as StartErrorNoDirectory and leaves
    // resolved empty.
    EXPECT_EQ(CheckProgramStart("tool", (root / "gone").string(), resolved), StartErrorNoDirectory);
    EXPECT_EQ(resolved, "");
    // A name with a folder is checked where it stands, without a PATH search: a file or directory
    // that cannot run gives EACCES.
    EXPECT_EQ(CheckProgramStart((root / "first" / "tool").string(), "", resolved), EACCES);
    EXPECT_EQ(CheckProgramStart((root / "first" / "tool.d").string(), "", resolved), EACCES);
    // A missing parent folder and a missing file in an existing folder give different errors; an
    // empty name is StartErrorNoProgram.
    EXPECT_EQ(CheckProgramStart((root / "gone" / "tool").string(), "", resolved), StartErrorNoDirectory);
    EXPECT_EQ(CheckProgramStart((root / "first" / "gone").string(), "", resolved), StartErrorNoProgram);
    EXPECT_EQ(CheckProgramStart("", "", resolved), StartErrorNoProgram);

    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(root);
}
