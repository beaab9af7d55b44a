/*
 * Gives each test a fresh directory under the system temp directory. Helpers read and write files
 * by name relative to it. Decks run either in process through EngineRun or as the built program
 * through a shell started in the directory. The destructor deletes the whole tree. Deck builds
 * deck text with CR LF line ends.
 */
#include "enginetestdir.h"

#include "enginerun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace zephor::test {

EngineTestDir::EngineTestDir() {
    // The process-wide counter keeps names distinct when random_device repeats, as in
    // "zephor-test-<n>-0" then "-1".
    static std::atomic<int> counter{0};
    std::random_device rd;
    const fs::path base =
        fs::temp_directory_path() / ("zephor-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    fs::create_directories(base);
    root_ = base.string();
}

EngineTestDir::~EngineTestDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, ec);
}

void EngineTestDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
    // ASSERT in a void helper only leaves Write; the test goes on after the failure is recorded.
    ASSERT_TRUE(out.good()) << name;
}

void EngineTestDir::MakeDir(const std::string& name) const {
    fs::create_directories(Path(name));
}

bool EngineTestDir::Exists(const std::string& name) const {
    return fs::exists(Path(name));
}

std::string EngineTestDir::Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream s;
    // When the file cannot be opened nothing is copied, so the result is empty.
    s << in.rdbuf();
    return s.str();
}

std::string EngineTestDir::ReadText(const std::string& name) const {
    std::string text = Read(name);
    std::string out;
    // A CR is dropped only when an LF follows, so "a\r\nb\r" becomes "a\nb\r".
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

int EngineTestDir::Run(const std::string& deck) const {
    return EngineRun(Path(deck), true).Run();
}

int EngineTestDir::RunProgram(const std::string& args, std::string* out) const {
    // Test paths hold no single quote, so single quotes keep blanks inside one argument.
    const std::string command =
        "cd '" + root_ + "' && '" + std::string(ZEPHOR_EXE) + "' " + args + " 2>/dev/null";
    // Only stdout is read; the command's own redirect discards stderr.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (out)
        *out = text;
    // A child killed by a signal gives -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Deck(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        // The last line also gets CR LF; an empty list gives an empty string.
        text += "\r\n";
    }
    return text;
}

} // namespace zephor::test
