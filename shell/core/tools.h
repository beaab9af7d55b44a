// The external tools of the main window: the manuals, the product web site and the compile command.
// Plain C++; the windows start the programs through the platform layer.
#pragma once

#include <string>

namespace bramoli {

/// The manual of Help > BRAMOLI Help (QUIVAR Help in the stand-alone mode).
inline constexpr const char* BramoliManualName = "07-BRAMOLI.pdf";
/// The manual of Help > KALMOS Help.
inline constexpr const char* KalmosManualName = "00-Kalmos16-MainMenu.pdf";
/// The product web site opened by Help > KALMOS Website.
inline constexpr const char* KalmosWebsiteAddress = "https://example.org/kalmos/";
/// The engine's fixed file name in the engine directory.
inline constexpr const char* EngineFileName = "ZEPHOR.exe";

/// Where a manual is: the "Documentation" folder beside the program's folder first, then the program's
/// folder itself (each under a name differing only in letter case, too). Empty when it is in neither.
std::string FindManual(const std::string& programDir, const std::string& fileName);

/// The compile command for a module source: the command, a blank and the file name (in double quotes
/// when it holds a blank, so that it stays one argument; nothing after the blank when it is empty).
std::string CompileCommandLine(const std::string& compileCommand, const std::string& fileName);

/// The engine's path in an engine directory that may end with "/" or "\".
std::string EnginePath(const std::string& engineDir);

/// The command line that runs the engine on a deck: the engine's path (quoted when it holds a blank)
/// and the deck path in double quotes.
std::string EngineCommandLine(const std::string& enginePath, const std::string& deckPath);

/// Codes of a failed program start as the messages show them; any other failure shows its errno.
inline constexpr int StartErrorNoProgram = 2;
inline constexpr int StartErrorNoDirectory = 3;

/// Checks that a program can be started in a working directory (empty: the current one). 0 when it
/// can, with its absolute path in resolved; otherwise the start error code: StartErrorNoProgram for a
/// missing program (a name without "/" is looked for on the PATH), StartErrorNoDirectory when the
/// program's directory or the working directory is missing, EACCES for a directory or a file that is
/// not executable. The one mapping used by every way of starting a program.
int CheckProgramStart(const std::string& program, const std::string& workingDir, std::string& resolved);

} // namespace bramoli
