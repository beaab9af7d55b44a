// Replays saved inputs through a fuzz target without libFuzzer: the empty input, then every file
// named on the command line and every file below every directory named, in name order, each once
// through LLVMFuzzerTestOneInput. Arguments starting with '-' are libFuzzer options and are
// skipped, so a target's usual command line replays its corpus. The target gets a temporary
// directory of its own (TMPDIR) and must leave it empty when the process ends.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

std::string& TemporaryDirectory() {
    static std::string dir;
    return dir;
}

// Runs after the target's own exit handlers (it is registered before the target runs).
void CheckTemporaryDirectoryIsEmpty() {
    std::error_code ec;
    bool empty = true;
    for (const auto& entry : fs::directory_iterator(TemporaryDirectory(), ec)) {
        std::fprintf(stderr, "fuzz replay: left behind in the temporary directory: %s\n",
                     entry.path().c_str());
        empty = false;
    }
    fs::remove_all(TemporaryDirectory(), ec);
    if (!empty)
        std::_Exit(1);
}

bool MakeTemporaryDirectory() {
    const char* parent = std::getenv("TMPDIR");
    std::string pattern = std::string(parent && *parent ? parent : "/tmp") + "/fuzz-replay-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "fuzz replay: cannot make a temporary directory: %s\n", std::strerror(errno));
        return false;
    }
    TemporaryDirectory() = pattern;
    setenv("TMPDIR", pattern.c_str(), 1);
    std::atexit(CheckTemporaryDirectoryIsEmpty);
    return true;
}

bool ReadWhole(const fs::path& file, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    if (!MakeTemporaryDirectory())
        return 1;
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_regular_file(arg, ec)) {
            files.push_back(arg);
        } else if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file())
                    found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            std::fprintf(stderr, "fuzz replay: %s is neither a file nor a directory\n", argv[i]);
            return 1;
        }
        if (ec) {
            std::fprintf(stderr, "fuzz replay: %s: %s\n", argv[i], ec.message().c_str());
            return 1;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "fuzz replay: no inputs to replay\n");
        return 1;
    }

    static const std::uint8_t nothing = 0;
    LLVMFuzzerTestOneInput(&nothing, 0);
    std::vector<std::uint8_t> bytes;
    for (const fs::path& file : files) {
        if (!ReadWhole(file, bytes)) {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", file.c_str());
            return 1;
        }
        // Named before it runs, so that a crash shows which input caused it.
        std::fprintf(stderr, "Running %s (%zu bytes)\n", file.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "fuzz replay: %zu inputs handled\n", files.size());
    return 0;
}
