// An engine for the tests, copied into an engine directory as "ZEPHOR.exe". For each run it appends to
// "runs.txt" beside itself: "start", every argument on a line of its own prefixed "arg ", "cwd " and its
// working directory, "end". It copies the deck into the listing (deck path with its extension replaced
// by ".LST") and writes a log (".log"). A deck line "SLEEP n" or "SLEEP=n" makes it wait n milliseconds
// first; a line "FAIL=n" makes it exit with code n at the end; a line "TIMES" makes it append
// "times NAME FROM TO" with the milliseconds of the wall clock at its start and end. A line "PARTIAL"
// makes it leave, before any wait, the temporary file a writer of the listing would make
// ("PLANT3.LST.tmp-Ab12Cd"), as an engine ended while writing leaves it. A line "LOG text" adds the
// text as a line of the log; a line "NOLOG" makes it write neither listing nor log. Its process id goes
// to "pids.txt" beside itself, a line for each run, so a test can tell whether a run's engine still runs.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path self = fs::absolute(argv[0]);
    std::ofstream runs(self.parent_path() / "runs.txt", std::ios::app | std::ios::binary);
    const auto now = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
    const long long begun = now();
    std::ofstream(self.parent_path() / "pids.txt", std::ios::app | std::ios::binary) << getpid() << '\n';
    runs << "start\n";
    for (int i = 1; i < argc; ++i)
        runs << "arg " << argv[i] << '\n';
    runs << "cwd " << fs::current_path().string() << '\n';
    runs.flush();
    if (argc < 2)
        return 1;
    const fs::path deck = argv[1];
    std::ifstream in(deck, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string line;
    std::istringstream lines(text.str());
    int exitCode = 0;
    bool times = false;
    bool writeFiles = true;
    std::string logLines;
    while (std::getline(lines, line)) {
        if (line.rfind("PARTIAL", 0) == 0) {
            fs::path partial = deck;
            partial.replace_extension(".LST.tmp-Pq7Rs2");
            std::ofstream(partial, std::ios::binary) << "partial";
        }
        if (line.rfind("SLEEP ", 0) == 0 || line.rfind("SLEEP=", 0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(line.substr(6))));
        if (line.rfind("FAIL=", 0) == 0)
            exitCode = std::stoi(line.substr(5));
        if (line.rfind("TIMES", 0) == 0)
            times = true;
        if (line.rfind("LOG ", 0) == 0)
            logLines += line.substr(4, line.find_last_not_of('\r') - 3) + "\r\n";
        if (line.rfind("NOLOG", 0) == 0)
            writeFiles = false;
    }
    if (writeFiles) {
        fs::path listing = deck;
        listing.replace_extension(".LST");
        std::ofstream(listing, std::ios::binary) << text.str();
        fs::path log = deck;
        log.replace_extension(".log");
        std::ofstream(log, std::ios::binary) << "run of " << deck.string() << "\r\n" << logLines;
    }
    if (times)
        runs << "times " << deck.filename().string() << ' ' << begun << ' ' << now() << '\n';
    runs << "end " << deck.filename().string() << '\n';
    return exitCode;
}
