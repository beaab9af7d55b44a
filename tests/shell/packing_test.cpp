// Packing a distributable: the name rules, the order of the steps, where listed files come from, the
// defaults file of the package, and the failures (missing folders, a destination that cannot be made, a
// full or read-only disk).
#include "dftfile.h"
#include "packing.h"
#include "testfiles.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

using testsupport::Slurp;

// Writes the bytes through testsupport::Put and then sets the permission bits. The default 0644
// leaves a file without execute bits. The program and the engine are given 0755 so later checks
// can see whether packing kept the bits.
void Put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    testsupport::Put(path, bytes);
    ::chmod(path.c_str(), mode);
}

/// The names in a folder, sub-folders with a trailing "/".
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    // The error_code overload of directory_iterator does not throw on a missing folder; it yields
    // no entries, so Names returns an empty list.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string() + (e.is_directory() ? "/" : ""));
    // Sorted so that comparisons with the literal lists below do not depend on the order the
    // directory is read in.
    std::sort(names.begin(), names.end());
    return names;
}

bool Executable(const std::string& path) {
    struct stat st {};
    // Looks only at the owner execute bit. A path that stat cannot read counts as not executable.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0100) != 0;
}

/// An installation (EXE/ with the program, the engine and a defaults file, USERLIB/, Kalmos.ini), a
/// working directory with a form document and its data, and an engine directory with more data.
class Packing : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable buffer. Each
        // test gets a fresh, unique tree under root.
        std::string tmpl = (fs::temp_directory_path() / "bramoli-pack-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        install = root + "/inst";
        work = root + "/work";
        engine = root + "/engine";
        // install comes before its EXE and USERLIB children in this list, although
        // create_directories would make missing parents anyway.
        for (const std::string& d : {install, install + "/EXE", install + "/USERLIB", work, engine})
            fs::create_directories(d);
        Put(install + "/EXE/bramoli", "#!/bin/sh\necho program\n", 0755);
        Put(install + "/EXE/ZEPHOR.exe", "#!/bin/sh\necho engine\n", 0755);
        Put(install + "/EXE/BRAMOLI.DFT", "shipped defaults");
        Put(install + "/USERLIB/pump.lib", "user library");
        Put(install + "/Kalmos.ini", "[engine]\r\n");
        Put(work + "/SOLAR.QVD", "*QUIVAR\r\n");
        // WEATHER.DAT exists in both the working and the engine directory with different contents,
        // so a test can tell which directory a bare listed name was taken from.
        Put(work + "/WEATHER.DAT", "weather in the working directory");
        Put(engine + "/WEATHER.DAT", "weather in the engine directory");
        Put(engine + "/COLLECT.DAT", "collector");
        // Starts from the shipped defaults and changes two fields. The packed defaults file can
        // then be shown to hold the settings in use rather than the shipped ones.
        settings = ShippedDefaults(engine);
        settings.UnitSystem = 2;
        settings.UserCommand = "make plots";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Every request points at this fixture's installation and working directory and carries its
    // settings. Only the name, the destination and the listed files vary.
    TPackRequest Request(const std::string& exeName, const std::string& destination,
                         std::vector<std::string> files = {}) const {
        TPackRequest r;
        r.ExeName = exeName;
        r.DestinationField = destination;
        r.Files = std::move(files);
        r.InstallDir = install;
        r.WorkingDir = work;
        r.Settings = settings;
        return r;
    }

    /// Packs; create questions are answered with answerCreate and recorded.
    TPackResult Run(const TPackRequest& request, bool answerCreate = true) {
        // The callbacks capture the fixture and answerCreate by reference. Each create question is
        // recorded and given the same answer, and Remember only counts how often it is called.
        TPackCallbacks callbacks;
        callbacks.AskCreate = [&](const std::string& q) {
            questions.push_back(q);
            return answerCreate;
        };
        callbacks.Remember = [&] { ++remembered; };
        return Pack(request, callbacks);
    }

    std::string root, install, work, engine;
    TSettingsRecord settings;
    std::vector<std::string> questions;
    int remembered = 0;
};

TEST(PackName, directoryInformationIsRefused) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"MyForm", false},    {"MyForm.exe", false}, {"", false},        {" SOLAR", false},
                 {"dir/MyForm", true}, {"dir\\MyForm", true}, {"C:MyForm", true}, {"/MyForm", true}};
    // Slashes, backslashes and a drive colon all count as directory information. An empty name and
    // leading spaces do not.
    for (const auto& c : cases)
        EXPECT_EQ(PackNameHasDirectory(c.name), c.refused) << c.name;
}

TEST_F(Packing, packsTheRuntimeTheRenamedCopyTheLibraryTheListedFilesAndTheDefaults) {
    Put(work + "/sub.dat", "named with a folder");
    // What one user did with the program stays out of the package.
    Put(install + "/EXE/BRAMOLI.FNL", "/home/me/secret.dck\r\n");
    Put(install + "/EXE/BRAMOLI.PKG", "/home/me/pkg/\r\n");
    const std::string dest = root + "/out";
    const TPackResult result = Run(Request(
        "MyForm", dest,
        {"SOLAR.QVD", "  WEATHER.DAT", "", "   ", "\\COLLECT.DAT", work + "/sub.dat", "MISSING.DAT"}));
    ASSERT_EQ(result.Outcome, TPackOutcome::Done) << result.Error;
    // The destination gains a trailing slash, and the create question uses that form.
    EXPECT_EQ(result.Destination, dest + "/");
    EXPECT_EQ(questions,
              std::vector<std::string>{"Directory " + dest + "/ does not exist.  Create new directory?"});
    // Remember is called once for a successful pack.
    EXPECT_EQ(remembered, 1);
    EXPECT_EQ(Names(dest),
              (std::vector<std::string>{"BRAMOLI.DFT", "COLLECT.DAT", "Kalmos.ini", "MyForm", "SOLAR.QVD",
                                        "UserLib/", "WEATHER.DAT", "ZEPHOR.exe", "sub.dat"}));
    // The copy is renamed without a suffix and stays runnable, as does the engine.
    EXPECT_EQ(Slurp(dest + "/MyForm"), "#!/bin/sh\necho program\n");
    EXPECT_TRUE(Executable(dest + "/MyForm"));
    EXPECT_TRUE(Executable(dest + "/ZEPHOR.exe"));
    EXPECT_EQ(Names(dest + "/UserLib"), std::vector<std::string>{"pump.lib"});
    EXPECT_EQ(Slurp(dest + "/Kalmos.ini"), "[engine]\r\n");
    // A bare name comes from the working directory first, then from the engine directory.
    EXPECT_EQ(Slurp(dest + "/WEATHER.DAT"), "weather in the working directory");
    EXPECT_EQ(Slurp(dest + "/COLLECT.DAT"), "collector");
    EXPECT_EQ(result.NotFound, std::vector<std::string>{"MISSING.DAT"});

    // The defaults file names the package as engine directory; everything else is the settings in use.
    EXPECT_EQ(fs::file_size(dest + "/BRAMOLI.DFT"), DftFileSize);
    TSettingsRecord packed;
    const DftStatus status = ReadDftFile(dest + "/BRAMOLI.DFT", packed);
    ASSERT_TRUE(status.Ok()) << status.Message;
    EXPECT_EQ(packed.EngineDir, dest + "/");
    EXPECT_EQ(packed.UnitSystem, 2);
    EXPECT_EQ(packed.UserCommand, "make plots");
    TSettingsRecord expected = settings;
    expected.EngineDir = dest + "/";
    // Comparing the encoded records checks every field, not only the three read above.
    EXPECT_EQ(EncodeDft(packed), EncodeDft(expected));
}

TEST_F(Packing, theProgramCopysName) {
    const struct {
        const char* typed;
        const char* file; // the program copy in the package
    } cases[] = {{"MyForm", "MyForm"}, {"MyForm.exe", "MyForm.exe"}, {"  SOLAR", "SOLAR"}, {"", "bramoli"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // &c - cases is the case's index 0 to 3, giving each case its own destination. The folder
        // is made beforehand, which is why no question is asked.
        const std::string dest = root + "/out-" + std::to_string(&c - cases);
        fs::create_directory(dest);
        const TPackResult result = Run(Request(c.typed, dest));
        ASSERT_EQ(result.Outcome, TPackOutcome::Done) << result.Error;
        EXPECT_TRUE(Executable(dest + "/" + c.file));
        // The program keeps its installed name bramoli only when the typed name is empty.
        // Otherwise that file must not remain beside the renamed copy.
        EXPECT_EQ(fs::exists(dest + "/bramoli"), std::string(c.file) == "bramoli");
    }
    EXPECT_TRUE(questions.empty());
}

TEST_F(Packing, aNameWithAFolderIsRefusedBeforeAnythingHappens) {
    const std::string dest = root + "/out";
    for (const char* name : {"bin/MyForm", "..\\MyForm", "C:MyForm"}) {
        const TPackResult result = Run(Request(name, dest, {"SOLAR.QVD"}));
        EXPECT_EQ(result.Outcome, TPackOutcome::NameRefused) << name;
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(remembered, 0);
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(Packing, destinationsThatAreRelativeEmptyOrNotCreated) {
    // A relative destination is taken in the working directory; an empty one is the working directory.
    ASSERT_EQ(Run(Request("", "pkg")).Outcome, TPackOutcome::Done);
    EXPECT_TRUE(Executable(work + "/pkg/bramoli"));
    TSettingsRecord packed;
    ASSERT_TRUE(ReadDftFile(work + "/pkg/BRAMOLI.DFT", packed).Ok());
    EXPECT_EQ(packed.EngineDir, work + "/pkg/");
    ASSERT_EQ(Run(Request("", "")).Outcome, TPackOutcome::Done);
    EXPECT_TRUE(Executable(work + "/ZEPHOR.exe"));

    // Refusing to create it: the first copy fails and says so.
    questions.clear();
    const std::string dest = root + "/refused";
    // Answering no does not stop the pack at once. It goes on to the first copy, the shipped
    // BRAMOLI.DFT, which fails because the folder is missing, and the error nests the copy message
    // around the write message.
    TPackResult result = Run(Request("", dest), false);
    EXPECT_EQ(questions.size(), 1u);
    ASSERT_EQ(result.Outcome, TPackOutcome::Stopped);
    EXPECT_EQ(result.Error, "Cannot copy " + install + "/EXE/BRAMOLI.DFT to " + dest +
                                "/BRAMOLI.DFT: Cannot write " + dest +
                                "/BRAMOLI.DFT: No such file or directory");
    EXPECT_FALSE(fs::exists(dest));

    // Only one level is created.
    const std::string deep = root + "/a/b";
    // root/a does not exist, so making a/b fails. The error gives only the path, with no system
    // reason.
    result = Run(Request("", deep));
    ASSERT_EQ(result.Outcome, TPackOutcome::Stopped);
    EXPECT_EQ(result.Error, "Cannot create directory " + deep + "/");
}

TEST_F(Packing, aMissingSourceFolderStopsAndKeepsWhatWasCopied) {
    fs::remove_all(install + "/USERLIB");
    const std::string dest = root + "/out";
    TPackResult result = Run(Request("MyForm", dest, {"SOLAR.QVD"}));
    ASSERT_EQ(result.Outcome, TPackOutcome::Stopped);
    EXPECT_EQ(result.Error, "Cannot open the folder " + install + "/USERLIB: No such file or directory");
    // The listing shows the step order: defaults, renamed program and engine from EXE/, then the
    // UserLib folder. Kalmos.ini and the listed SOLAR.QVD are missing because they come after the
    // failed library folder.
    EXPECT_EQ(Names(dest), (std::vector<std::string>{"BRAMOLI.DFT", "MyForm", "UserLib/", "ZEPHOR.exe"}));
    // The shipped defaults were copied; the package's own were not written.
    EXPECT_EQ(Slurp(dest + "/BRAMOLI.DFT"), "shipped defaults");

    // With no EXE folder, the very first step fails and nothing after it runs.
    fs::remove_all(install + "/EXE");
    result = Run(Request("MyForm", root + "/out2"));
    ASSERT_EQ(result.Outcome, TPackOutcome::Stopped);
    EXPECT_EQ(result.Error, "Cannot open the folder " + install + "/EXE: No such file or directory");
}

TEST_F(Packing, aRuntimeWithoutTheProgramCannotBeRenamed) {
    fs::remove(install + "/EXE/bramoli");
    const std::string dest = root + "/out";
    // The runtime folder copies without bramoli, and the rename afterwards fails. Renaming is a
    // separate step after copying EXE/.
    const TPackResult result = Run(Request("MyForm", dest));
    ASSERT_EQ(result.Outcome, TPackOutcome::Stopped);
    EXPECT_EQ(result.Error,
              "Cannot rename " + dest + "/bramoli to " + dest + "/MyForm: No such file or directory");
}

TEST_F(Packing, aFullDiskStopsAtTheFileThatDidNotFit) {
    TINYFS_OR_SKIP(tiny, 64);
    Put(work + "/BIG.DAT", std::string(200000, 'x'));
    const std::string dest = tiny.Path("pkg");
    // BIG.DAT is meant not to fit on the small file system. Listed files are copied in request
    // order, so SOLAR.QVD is in and WEATHER.DAT, listed after BIG.DAT, is never tried.
    const TPackResult result = Run(Request("SOLAR", dest, {"SOLAR.QVD", "BIG.DAT", "WEATHER.DAT"}));
    ASSERT_EQ(result.Outcome, TPackOutcome::Stopped);
    EXPECT_EQ(result.Error, "Cannot copy " + work + "/BIG.DAT to " + dest + "/BIG.DAT: Cannot write " + dest +
                                "/BIG.DAT: No space left on device");
    // What was copied before stays; nothing half-written is left.
    EXPECT_EQ(Names(dest), (std::vector<std::string>{"BRAMOLI.DFT", "Kalmos.ini", "SOLAR", "SOLAR.QVD",
                                                     "UserLib/", "ZEPHOR.exe"}));
}

TEST_F(Packing, aReadOnlyDestinationIsReportedWithTheFile) {
    TINYFS_OR_SKIP(tiny, 64);
    fs::create_directory(tiny.Path("pkg"));
    ASSERT_TRUE(tiny.MakeReadOnly());
    const std::string dest = tiny.Path("pkg");
    // The destination already exists, so no question is asked. The first write, the shipped
    // defaults, fails on the read-only file system and leaves the folder empty.
    const TPackResult result = Run(Request("SOLAR", dest, {"SOLAR.QVD"}));
    ASSERT_EQ(result.Outcome, TPackOutcome::Stopped);
    EXPECT_EQ(result.Error, "Cannot copy " + install + "/EXE/BRAMOLI.DFT to " + dest +
                                "/BRAMOLI.DFT: Cannot write " + dest + "/BRAMOLI.DFT: Read-only file system");
    EXPECT_TRUE(Names(dest).empty());
}

TEST(PackMemory, destinationAndListRoundTrip) {
    const std::vector<std::string> files{"SOLAR.QVD", "  WEATHER.DAT", "/data/x y.dat"};
    const std::string bytes = EncodePackMemory("/tmp/pkg/", files);
    // The destination comes first, then each file entry. Every line ends with CR LF, and entries
    // keep their leading and inner spaces unchanged.
    EXPECT_EQ(bytes, "/tmp/pkg/\r\nSOLAR.QVD\r\n  WEATHER.DAT\r\n/data/x y.dat\r\n");
    std::string destination;
    std::vector<std::string> back;
    DecodePackMemory(bytes, destination, back);
    EXPECT_EQ(destination, "/tmp/pkg/");
    EXPECT_EQ(back, files);
    // back still holds three entries here, so decoding empty input must clear the list as well as
    // the destination.
    DecodePackMemory("", destination, back);
    EXPECT_EQ(destination, "");
    EXPECT_TRUE(back.empty());
}

} // namespace
