#include "tools.h"

#include "cmdline.h"
#include "lib1.h"
#include "paths.h"

namespace bramoli {

std::string FindManual(const std::string& programDir, const std::string& fileName) {
    for (const std::string& dir : {JoinPath(ParentOfDir(programDir), "Documentation"), programDir}) {
        const std::string path = JoinPath(dir, fileName);
        if (DerivedFileExists(path))
            return ResolveCase(path);
    }
    return {};
}

std::string CompileCommandLine(const std::string& compileCommand, const std::string& fileName) {
    return compileCommand + " " + (fileName.empty() ? fileName : QuoteIfNeeded(fileName));
}

std::string EnginePath(const std::string& engineDir) {
    std::string dir = engineDir;
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    return JoinPath(dir, EngineFileName);
}

std::string EngineCommandLine(const std::string& enginePath, const std::string& deckPath) {
    return QuoteIfNeeded(enginePath) + " " + QuoteArgument(deckPath);
}

} // namespace bramoli
