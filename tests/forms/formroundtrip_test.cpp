// Whatever the writer writes reads back: a written document reads without error and writes back
// byte for byte. Checked on every form fixture, plain and encoded, and on a large generated form.
#include "filekinds.h"
#include "formtestutil.h"

#include "formwriter.h"
#include "paths.h"

#include <chrono>
#include <ctime>
#include <iostream>

using namespace bramoli;
using namespace formtest;

namespace {

struct Reading {
    explicit Reading(const std::string& name) {
        ReadOptions o;
        o.Pictures = &Pictures;
        Result = ReadFormDocument(name, Doc, o);
    }
    std::string Message() const { return Result.Messages.empty() ? std::string() : Result.Messages[0].Text; }
    FixedPictures Pictures;
    TFormDocument Doc;
    ReadResult Result;
};

bool IsFormDocument(const std::string& name) {
    const std::string ext = ExtensionKey(name);
    return ext == ".QVD" || ext == ".QVX";
}

} // namespace

TEST(FormRoundTrip, everyFixture_readWriteReadWriteGivesTheSameBytes) {
    TempDir dir;
    dir.CopyFixtures();
    std::vector<std::string> documents;
    for (const std::string& name : dir.Names())
        if (IsFormDocument(name))
            documents.push_back(name);
    ASSERT_FALSE(documents.empty());
    bool encoded = false;
    for (const std::string& name : documents) {
        SCOPED_TRACE(name);
        encoded = encoded || IsEncodedFormDocument(name);
        const std::string ext = ExtensionKey(name);
        Reading original(name);
        ASSERT_EQ(original.Result.InputError, 0) << original.Message();
        ASSERT_TRUE(WriteDeck(original.Doc, "FIRST" + ext).DeckWritten);

        Reading written("FIRST" + ext);
        ASSERT_EQ(written.Result.InputError, 0) << written.Message();
        EXPECT_TRUE(written.Result.Messages.empty()) << written.Message();
        ASSERT_TRUE(WriteDeck(written.Doc, "SECOND" + ext).DeckWritten);
        EXPECT_EQ(ReadBytes("SECOND" + ext), ReadBytes("FIRST" + ext));
    }
    EXPECT_TRUE(encoded) << "no encoded fixture";
}

// Groups and check boxes are looked up by name; 20,000 of each once took seconds to read and write.
TEST(FormRoundTrip, twentyThousandGroupsAndCheckBoxes_readAndWrittenInWellUnderASecond) {
    TempDir dir;
    constexpr int count = 20000;
    std::vector<std::string> lines{"*QUIVAR", "*|{ALL|Options"};
    for (int i = 0; i < count; ++i)
        lines.push_back("*|Option " + std::to_string(i) + "|" + (i % 3 == 0 ? "_G" : "G") +
                        std::to_string(i));
    lines.push_back("*|}");
    for (int i = 0; i < count; ++i) {
        const std::string off = i % 2 == 0 ? "*|#" : "";
        lines.push_back(off + "*|[G" + std::to_string(i) + "|Group " + std::to_string(i));
        lines.push_back(off + "V" + std::to_string(i) + "= 1.0000000000000E+00");
        lines.push_back(off + "*|Value " + std::to_string(i) + "|m|m|0|1|0|10|");
        lines.push_back(off + "*|]");
    }
    WriteBytes("BIG.QVD", CrLf(lines));

    // Processor time, so a busy machine does not make the figure grow.
    const std::clock_t startCpu = std::clock();
    const auto start = std::chrono::steady_clock::now();
    Reading r("BIG.QVD");
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    ASSERT_TRUE(WriteDeck(r.Doc, "BIG.QVD").DeckWritten);
    const double cpu = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "read and write of " << count << " groups and check boxes: " << cpu << " s processor time, "
              << wall << " s elapsed\n";
    RecordProperty("cpu_seconds", std::to_string(cpu));
    // Generous for slow and busy machines (it takes a fraction of that): the bound catches work that
    // grows with the square of the groups, not a slow run. The sanitizers make it several times slower.
#ifdef BRAMOLI_SANITIZED
    EXPECT_LT(cpu, 20.0);
#else
    EXPECT_LT(cpu, 5.0);
#endif

    // Every group kept the state its lines had: a check box takes it from its group.
    EXPECT_EQ(ReadBytes("BIG.QVD"), ReadBytes("BIG.BAK"));
}
