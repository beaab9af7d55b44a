// One run of the engine on one deck: read, compile, bind the ASSIGN files, simulate, and write the
// plot file, the PRINT files, the listing and the log beside the deck.
#pragma once

#include <string>
#include <vector>

namespace zephor {

enum ExitCode : int {
    kExitOk = 0,             // the run is complete (warnings may have been given)
    kExitDeckErrors = 1,     // the deck has errors or an equation failed during the run
    kExitUsage = 2,          // the command line names no deck
    kExitDeckUnreadable = 3, // the deck cannot be read
    kExitWriteFailed = 4,    // a file of the run could not be written
};

class EngineRun {
public:
    /// Size of the largest deck read.
    static constexpr std::size_t kMaxDeckBytes = 16u << 20;

    /// deckPath as given on the command line; tableRun is the "/N" switch.
    EngineRun(std::string deckPath, bool tableRun, std::vector<std::string> unknownSwitches = {});

    /// Runs and returns the exit code.
    int Run();

    /// The program's entry: "ZEPHOR.exe deck [/N]".
    static int Main(int argc, const char* const* argv);

private:
    std::string deckArg_;
    bool tableRun_;
    std::vector<std::string> unknownSwitches_;
};

} // namespace zephor
