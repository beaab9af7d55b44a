// An engine for the tests, copied into an engine directory as "ZEPHOR.exe". For each run it appends to
// "runs.txt" beside itself: "start", every argument on a line of its own prefixed "arg ", "cwd " and its
// working directory, "end". It copies the deck into the listing (deck path with its extension replaced
// by ".LST") and writes a log (".log"). A deck line "SLEEP n" makes it wait n milliseconds first.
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
    while (std::getline(lines, line))
        if (line.rfind("SLEEP ", 0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(line.substr(6))));
    fs::path listing = deck;
    listing.replace_extension(".LST");
    std::ofstream(listing, std::ios::binary) << text.str();
    fs::path log = deck;
    log.replace_extension(".log");
    std::ofstream(log, std::ios::binary) << "run of " << deck.string() << "\r\n";
    runs << "end " << deck.filename().string() << '\n';
    return 0;
}
