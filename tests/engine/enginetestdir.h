// A temporary directory for engine runs: write decks and input files, run the engine on a deck in
// process or as the installed program, read what it wrote. Removed with its contents afterwards.
#pragma once

#include <string>

namespace zephor::test {

class EngineTestDir {
public:
    EngineTestDir();
    ~EngineTestDir();
    EngineTestDir(const EngineTestDir&) = delete;
    EngineTestDir& operator=(const EngineTestDir&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }

    /// Writes bytes as they are (make directories first with MakeDir).
    void Write(const std::string& name, const std::string& bytes) const;
    void MakeDir(const std::string& name) const;
    bool Exists(const std::string& name) const;
    /// The file's bytes; empty when it does not exist.
    std::string Read(const std::string& name) const;
    /// The file's bytes with CR LF turned into LF, for comparing text.
    std::string ReadText(const std::string& name) const;

    /// Runs the engine in process on the deck (as with "/N": nothing on the console); the exit code.
    int Run(const std::string& deck) const;
    /// Runs ZEPHOR.exe with the arguments, each passed as one argument; the exit code, stdout in *out.
    int RunProgram(const std::string& args, std::string* out = nullptr) const;

private:
    std::string root_;
};

/// The deck's lines joined with CR LF, ending with one.
std::string Deck(std::initializer_list<const char*> lines);

} // namespace zephor::test
