// Packing a stand-alone distributable: a program copy under a name of the user's choice, the runtime
// folder, the user library, the engine's settings, chosen documents and data, and a defaults file whose
// engine directory is the package itself. Plain C++; the dialog asks the questions through callbacks.
#pragma once

#include "settings.h"

#include <functional>
#include <string>
#include <vector>

namespace bramoli {

/// The message for a program-copy name that holds directory information.
inline constexpr const char* PackNameMessage = "Do not include directory information in the .EXE name";

/// The program's own file name in the runtime folder; the copy in the package is renamed from it.
inline constexpr const char* PackedProgramName = "bramoli";

/// The file beside the program that keeps the packing dialog's destination and file list.
inline constexpr const char* PackMemoryFileName = "BRAMOLI.PKG";

/// Whether the name for the program copy holds directory information ("/", "\" or ":").
bool PackNameHasDirectory(const std::string& name);

/// The text without its leading blanks.
std::string WithoutLeadingBlanks(const std::string& text);

/// The destination field as a directory with a trailing "/"; an empty field stays empty. A relative
/// directory is taken in workingDir.
std::string PackDestination(const std::string& field, const std::string& workingDir);

/// Copies files into a package folder the way the packing does. A file that is found but cannot be
/// copied stops the packing: the call gives false and Error names the file and the reason.
class TPackCopier {
public:
    /// destination ends with "/"; workingDir is where bare names are looked for first, engineDir second.
    TPackCopier(std::string destination, std::string workingDir, std::string engineDir);

    /// Copies one listed file into the destination. Leading blanks and one leading "\" are dropped. A
    /// name with a directory part is taken as written (relative to the working directory), a bare name
    /// from the working directory; either is copied under its file name. Failing that, engineDir + name is
    /// copied to destination + name. A file found nowhere is skipped and noted in NotFound.
    bool CopyOne(const std::string& source);

    /// Copies every regular file of folder into target (a folder ending with "/") but those named in
    /// leaveOut. A missing folder is an error.
    bool CopyFolder(const std::string& folder, const std::string& target,
                    const std::vector<std::string>& leaveOut = {});

    const std::string& Destination() const { return destination_; }
    /// What stopped the packing, naming the file.
    std::string Error;
    /// Listed files that were found nowhere, as listed.
    std::vector<std::string> NotFound;

private:
    bool Copy(const std::string& from, const std::string& to);

    std::string destination_, workingDir_, engineDir_;
};

/// What the packing is given.
struct TPackRequest {
    std::string ExeName;            ///< the name field as typed
    std::string DestinationField;   ///< the destination field as typed
    std::vector<std::string> Files; ///< the lines of the file list
    std::string InstallDir;         ///< the folder holding EXE/, USERLIB/ and Kalmos.ini
    std::string WorkingDir;         ///< where bare listed names are looked for first
    TSettingsRecord Settings;       ///< the settings in use; their engine directory is the second place
};

enum class TPackOutcome {
    Done,        ///< everything was copied and the defaults file written
    NameRefused, ///< the name holds directory information; nothing was done
    Stopped,     ///< a step failed (Error says which); what was copied so far stays
};

struct TPackResult {
    TPackOutcome Outcome = TPackOutcome::Done;
    std::string Destination;           ///< the package folder, ending with "/" (empty when none was given)
    std::string Error;                 ///< the failure, naming the file or folder
    std::vector<std::string> NotFound; ///< listed files found nowhere (skipped)
};

/// The questions and notices of a packing run.
struct TPackCallbacks {
    /// The destination does not exist: create it? (the question names it).
    std::function<bool(const std::string& question)> AskCreate;
    /// The destination and list are final: keep them for the next use.
    std::function<void()> Remember;
};

/// Packs as the request says, in this order: the name check, the destination (created on request), the
/// runtime folder EXE/ (without the user's recent-file list and packing memory kept there), the program copy
/// renamed to the name (an empty name keeps the program's own), UserLib/ with the user library, Kalmos.ini,
/// the listed files, and BRAMOLI.DFT with the destination as engine directory.
TPackResult Pack(const TPackRequest& request, const TPackCallbacks& callbacks);

/// The remembered destination and file list: the destination on the first line, then one file a line.
std::string EncodePackMemory(const std::string& destination, const std::vector<std::string>& files);
void DecodePackMemory(const std::string& content, std::string& destination, std::vector<std::string>& files);

} // namespace bramoli
