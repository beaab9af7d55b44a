// A small program the tests start:
//   testprog                          exits at once
//   testprog record FILE ARGS...      writes each argument on a line of FILE, then exits
//   testprog sleep MS MARKER          sleeps MS milliseconds, then writes MARKER
//   testprog wait DIR                 writes its process id to DIR/started, waits until DIR/go exists,
//                                     then writes DIR/done
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2)
        return 0;
    const std::string mode = argv[1];
    if (mode == "record" && argc >= 3) {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i)
            out << argv[i] << '\n';
        return 0;
    }
    if (mode == "sleep" && argc >= 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
        std::ofstream out(argv[3], std::ios::binary);
        out << "done\n";
        return 0;
    }
    if (mode == "wait" && argc >= 3) {
        const std::filesystem::path dir = argv[2];
        std::ofstream(dir / "started.tmp", std::ios::binary) << getpid() << '\n';
        std::filesystem::rename(dir / "started.tmp", dir / "started");
        while (!std::filesystem::exists(dir / "go"))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ofstream(dir / "done", std::ios::binary) << "done\n";
        return 0;
    }
    return 3;
}
