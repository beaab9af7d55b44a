// Speed of writing run decks. Not a test; run by hand:
//   rundeck_bench [runs, default 9999] [deck lines, default 1000] [directory, default a temporary one]
// Writes the run decks of a table of 20 variables from a generated deck, and alternately the same number
// of files of the same size with the same scratch-file writer and nothing else to do, best of three each,
// and prints both speeds and their ratio: the run decks are I/O bound when the ratio is near 1. The
// files are removed.
#include "tabledeck.h"
#include "textio.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

constexpr int Variables = 20;
constexpr int Rounds = 3;

/// A deck of about `lines` lines: comments, a CONSTANTS block with the table's variables and others,
/// unit lines, assignments named after the deck, and an END.
std::string MakeDeck(int lines) {
    std::string deck = "* Generated deck for the run deck benchmark\r\n";
    deck += "ASSIGN BENCH.LST 6\r\nASSIGN BENCH.PLT 12\r\nASSIGN weather.dat 10\r\n";
    deck += "CONSTANTS " + std::to_string(Variables + 30) + "\r\n";
    for (int k = 0; k < Variables + 30; ++k)
        deck += "Const" + std::to_string(k) + " = " + std::to_string(k * 1.25) + " ! constant " +
                std::to_string(k) + "\r\n";
    for (int i = 0; deck.size() < static_cast<std::size_t>(lines) * 42 && i < lines; ++i) {
        if (i % 10 == 0)
            deck += "* unit " + std::to_string(i / 10) + " of the plant model, its parameters follow\r\n";
        else
            deck += "  PARAMETERS " + std::to_string(i % 7) + " 1.0 2.0 3.0 " + std::to_string(i) + "\r\n";
    }
    deck += "END\r\n";
    return deck;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// The process's user and system CPU seconds so far.
std::pair<double, double> CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {s(u.ru_utime), s(u.ru_stime)};
}

void RemoveRunDecks(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".TMP")
            fs::remove(e.path());
    }
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : TableMaxRuns;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 1000;
    const bool ownDir = argc <= 3;
    const fs::path dir = ownDir ? fs::temp_directory_path() / ("rundeck-bench-" + std::to_string(::getpid()))
                                : fs::path(argv[3]);
    fs::create_directories(dir);
    const std::string deckPath = (dir / "bench.dck").string();
    const std::string deck = MakeDeck(lines);
    std::ofstream(deckPath, std::ios::binary) << deck;

    std::vector<std::string> names;
    for (int k = 0; k < Variables; ++k)
        names.push_back("CONST" + std::to_string(2 * k));
    TTable table = NewTable(deckPath, names, runs);
    for (int k = 0; k < Variables; ++k)
        for (int r = 1; r <= runs; ++r)
            table.Variables[static_cast<std::size_t>(k)].Values[static_cast<std::size_t>(r)] = r * 0.5L + k;

    // The plain writes put the same number of deck-sized files through the same writer with nothing to
    // compute: the floor the run decks can reach. The two alternate, so that both see the same state of
    // the disk and of the machine; the best round of each counts.
    double best = 1e30, floor = 1e30;
    double user = 0, system = 0, plainUser = 0, plainSystem = 0; // CPU seconds of all rounds
    std::uintmax_t bytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        auto cpu = CpuSeconds();
        auto start = std::chrono::steady_clock::now();
        const TRunDeckResult result = WriteTableDeck(table);
        best = std::min(best, Seconds(start));
        user += CpuSeconds().first - cpu.first;
        system += CpuSeconds().second - cpu.second;
        if (!result.Ok()) {
            std::fprintf(stderr, "%s %s\n", result.Message.c_str(), result.Reason.c_str());
            return 1;
        }
        bytes = 0;
        for (const std::string& name : result.Written)
            bytes += fs::file_size(name);
        RemoveRunDecks(dir);

        cpu = CpuSeconds();
        start = std::chrono::steady_clock::now();
        std::string error;
        for (int r = 1; r <= runs; ++r) {
            if (!WriteScratchFileAtomically(RunDeckName(deckPath, r), deck, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        }
        floor = std::min(floor, Seconds(start));
        plainUser += CpuSeconds().first - cpu.first;
        plainSystem += CpuSeconds().second - cpu.second;
        RemoveRunDecks(dir);
    }

    const double mb = static_cast<double>(bytes) / 1e6;
    const double plainMb = static_cast<double>(deck.size()) * runs / 1e6;
    std::printf("run decks: %d runs of a %d-line deck (%zu bytes), %.1f MB in %.3f s: %.1f MB/s\n", runs,
                lines, deck.size(), mb, best, mb / best);
    std::printf("plain writes of the same files: %.1f MB in %.3f s: %.1f MB/s\n", plainMb, floor,
                plainMb / floor);
    std::printf("run decks at %.2f of the plain writes' speed\n", (mb / best) / (plainMb / floor));
    std::printf(
        "CPU per round: run decks %.3f s user, %.3f s system; plain writes %.3f s user, %.3f s system\n",
        user / Rounds, system / Rounds, plainUser / Rounds, plainSystem / Rounds);
    if (ownDir)
        fs::remove_all(dir);
    else
        fs::remove(deckPath);
    return 0;
}
