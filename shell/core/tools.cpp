/*
 * Builds the strings and checks the main window needs for its external tools: finding a manual on
 * disk, assembling the compile and engine command lines, and deciding whether a program can be
 * started. CheckProgramStart searches the PATH for a bare program name and maps each kind of
 * failure to a start error code or to EACCES.
 */
#include "tools.h"

#include "cmdline.h"
#include "lib1.h"
#include "paths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace bramoli {

std::string FindManual(const std::string& programDir, const std::string& fileName) {
    // The Documentation folder beside the program's folder is tried before the program's folder
    // itself, and the first hit wins; ResolveCase gives back the name as it is spelt on disk.
    for (const std::string& dir : {JoinPath(ParentOfDir(programDir), "Documentation"), programDir}) {
        const std::string path = JoinPath(dir, fileName);
        if (DerivedFileExists(path))
            return ResolveCase(path);
    }
    return {};
}

std::string CompileCommandLine(const std::string& compileCommand, const std::string& fileName) {
    // An empty file name is left unquoted, so the result is the command followed by a single
    // blank.
    return compileCommand + " " + (fileName.empty() ? fileName : QuoteIfNeeded(fileName));
}

std::string EnginePath(const std::string& engineDir) {
    std::string dir = engineDir;
    // Trailing separators are stripped, but a lone "/" is kept because size must stay above 1; for
    // example "/opt/engine//" becomes "/opt/engine", while "/" stays the root.
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    return JoinPath(dir, EngineFileName);
}

std::string EngineCommandLine(const std::string& enginePath, const std::string& deckPath) {
    return QuoteIfNeeded(enginePath) + " " + QuoteArgument(deckPath);
}

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// The program's absolute path (also for a name relative to the current directory).
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

} // namespace

int CheckProgramStart(const std::string& program, const std::string& workingDir, std::string& resolved) {
    resolved.clear();
    if (program.empty())
        return StartErrorNoProgram;
    if (!workingDir.empty() && !IsDirectory(workingDir))
        return StartErrorNoDirectory;
    // Only a name without "/" is searched for on the PATH; a name with a slash is taken as it
    // stands, relative to the current directory.
    if (program.find('/') == std::string::npos) {
        const char* pathVar = std::getenv("PATH");
        std::string dirs = pathVar ? pathVar : "";
        std::size_t start = 0;
        // The loop runs while start <= size, so a trailing ':' still yields a final empty entry;
        // for example "/bin:" tries "/bin" and then ".".
        while (start <= dirs.size()) {
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            // An empty PATH entry is the current directory.
            const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
            const std::string candidate = JoinPath(dir, program);
            struct stat st {};
            // A hit must be a regular file that is executable; a directory or a non-executable
            // file of that name is skipped and the search goes on.
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0) {
                resolved = Absolute(candidate);
                return 0;
            }
            start = end + 1;
        }
        return StartErrorNoProgram;
    }
    struct stat st {};
    if (::stat(program.c_str(), &st) != 0)
        return IsDirectory(DirPart(Absolute(program))) ? StartErrorNoProgram : StartErrorNoDirectory;
    if (S_ISDIR(st.st_mode) || ::access(program.c_str(), X_OK) != 0)
        return EACCES;
    resolved = Absolute(program);
    return 0;
}

} // namespace bramoli
