// An engine for the results tests, copied into an engine directory as "ZEPHOR.exe". It reads the deck
// named by its first argument: every line "NAME=value" gives a quantity; "ASSIGN file unit" names the
// file of a unit ("***." standing for the deck's path without its extension, a relative name taken
// from the deck's directory); "PRINT unit NAME ..." writes that unit's file with a names line "TIME
// NAME ..." and three rows for TIME 0, 1, 2 in which each quantity is its value times TIME + 1. The
// plot file (the deck's path up to the first "." of its name, then ".PLT") holds TIME and every
// quantity in the same way. A quantity FAIL that is not 0 makes it write nothing and exit with that
// code; a quantity SLEEP makes it wait that many milliseconds before it writes. Each run first appends
// the deck's file name to "started.txt" beside the engine.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

void WriteColumns(const fs::path& path, const std::vector<std::string>& names,
                  const std::map<std::string, double>& values) {
    std::ofstream out(path, std::ios::binary);
    out << "TIME";
    for (const std::string& n : names)
        out << ' ' << n;
    out << "\r\n";
    for (int t = 0; t <= 2; ++t) {
        out << t;
        for (const std::string& n : names)
            out << ' ' << values.at(n) * (t + 1);
        out << "\r\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 1;
    const std::string deck = argv[1];
    std::ofstream(fs::absolute(argv[0]).parent_path() / "started.txt", std::ios::app | std::ios::binary)
        << fs::path(deck).filename().string() << '\n';
    std::ifstream in(deck, std::ios::binary);
    std::map<std::string, double> values;
    std::vector<std::string> order;
    std::map<int, std::string> units;
    std::vector<std::pair<int, std::vector<std::string>>> prints;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto words = Words(line);
        if (words.size() >= 3 && words[0] == "ASSIGN") {
            units[std::stoi(words[2])] = words[1];
        } else if (words.size() >= 2 && words[0] == "PRINT") {
            prints.push_back({std::stoi(words[1]), {words.begin() + 2, words.end()}});
        } else if (const auto eq = line.find('='); eq != std::string::npos && eq > 0) {
            const std::string name = Words(line.substr(0, eq)).at(0);
            values[name] = std::stod(line.substr(eq + 1));
            order.push_back(name);
        }
    }
    if (const auto sleep = values.find("SLEEP"); sleep != values.end() && sleep->second > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long long>(sleep->second)));
    if (const auto fail = values.find("FAIL"); fail != values.end() && fail->second != 0)
        return static_cast<int>(fail->second);
    const fs::path deckPath(deck);
    const std::string name = deckPath.filename().string();
    const std::string withoutExtension = (deckPath.parent_path() / deckPath.stem()).string();
    WriteColumns(deckPath.parent_path() / (name.substr(0, name.find('.')) + ".PLT"), order, values);
    for (const auto& [unit, names] : prints) {
        std::string file = units.at(unit);
        if (const auto stars = file.find("***."); stars != std::string::npos)
            file = file.substr(0, stars) + withoutExtension + file.substr(stars + 3);
        fs::path path(file);
        if (path.is_relative())
            path = deckPath.parent_path() / path;
        WriteColumns(path, names, values);
    }
    return 0;
}
