/*
 * Builds a stand-alone package in a fixed sequence: Pack checks the name, settles and perhaps
 * creates the destination, then drives one TPackCopier through the runtime folder, the user
 * library, Kalmos.ini and the listed files, and last writes a defaults file into the package. The
 * copier keeps the first hard failure in Error and the names it could not find in NotFound, and
 * Pack hands both on in its TPackResult. A failing step returns at once and leaves earlier copies
 * in place. EncodePackMemory and DecodePackMemory turn the dialog's destination and list into
 * lines and back.
 */
#include "packing.h"

#include "dftfile.h"
#include "paths.h"
#include "recentfiles.h"
#include "textio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace bramoli {

namespace fs = std::filesystem;

namespace {

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// An empty text stays empty and a trailing "/" is not doubled, so "out" gives "out/" and "" gives
// "".
std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace

bool PackNameHasDirectory(const std::string& name) {
    return name.find_first_of("/\\:") != std::string::npos;
}

std::string WithoutLeadingBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// An empty field gives the working directory; a field starting with "/" is taken as is and any
// other is joined to workingDir, so "pkg" in "/home/u" gives "/home/u/pkg/".
std::string PackDestination(const std::string& field, const std::string& workingDir) {
    if (field.empty())
        return WithSlash(workingDir);
    return WithSlash(field.front() == '/' ? field : JoinPath(workingDir, field));
}

TPackCopier::TPackCopier(std::string destination, std::string workingDir, std::string engineDir)
    : destination_(std::move(destination)), workingDir_(std::move(workingDir)),
      engineDir_(std::move(engineDir)) {}

bool TPackCopier::Copy(const std::string& from, const std::string& to) {
    std::string error;
    if (CopyFileAtomically(from, to, error))
        return true;
    Error = "Cannot copy " + from + " to " + to + ": " + error;
    return false;
}

// Looks in two places in order: the working directory (or the path as is when it starts with "/"),
// copied under its bare file name, then engineDir, copied under the name as listed. False only
// when a found file fails to copy; a name that is blank after trimming is ignored.
bool TPackCopier::CopyOne(const std::string& source) {
    std::string name = WithoutLeadingBlanks(source);
    if (!name.empty() && name.front() == '\\')
        name.erase(0, 1);
    if (name.empty())
        return true;
    const std::string here = ResolveCase(name.front() == '/' ? name : JoinPath(workingDir_, name));
    if (DerivedFileExists(here))
        return Copy(here, destination_ + FileNamePart(here));
    const std::string inEngineDir = ResolveCase(JoinPath(engineDir_, name));
    if (!engineDir_.empty() && DerivedFileExists(inEngineDir))
        return Copy(inEngineDir, destination_ + name);
    NotFound.push_back(name);
    return true;
}

// Names are gathered and sorted before copying so the order is fixed, and the first failing copy
// stops the rest; entries whose type cannot be read are skipped.
bool TPackCopier::CopyFolder(const std::string& folder, const std::string& target,
                             const std::vector<std::string>& leaveOut) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        Error = "Cannot open the folder " + folder + ": " + ec.message();
        return false;
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : it) {
        std::error_code typeError;
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(typeError) &&
            std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (!Copy(JoinPath(folder, name), target + name))
            return false;
    return true;
}

TPackResult Pack(const TPackRequest& request, const TPackCallbacks& callbacks) {
    TPackResult result;
    if (PackNameHasDirectory(request.ExeName)) {
        result.Outcome = TPackOutcome::NameRefused;
        return result;
    }
    const std::string dest = PackDestination(request.DestinationField, request.WorkingDir);
    result.Destination = dest;
    const auto stop = [&](std::string error) {
        result.Outcome = TPackOutcome::Stopped;
        result.Error = std::move(error);
        return result;
    };
    const auto createDirectory = [](const std::string& dir) {
        std::error_code ec;
        fs::create_directory(dir, ec);
        return !ec && IsDirectory(dir);
    };

    // Only a missing destination whose AskCreate answer is yes gets created; with no callback or a
    // no answer the run goes on to the copies.
    if (!IsDirectory(dest) && callbacks.AskCreate &&
        callbacks.AskCreate("Directory " + dest + " does not exist.  Create new directory?") &&
        !createDirectory(dest))
        return stop("Cannot create directory " + dest);
    // Remember runs before anything is copied, so the destination and list are kept even when a
    // later step stops the run.
    if (callbacks.Remember)
        callbacks.Remember();

    TPackCopier copier(dest, request.WorkingDir, request.Settings.EngineDir);
    // Routes every copier failure so the names not found so far reach the result along with the
    // error.
    const auto stopped = [&] {
        result.NotFound = copier.NotFound;
        return stop(copier.Error);
    };
    // The program's folder also holds what one user did with it; a package starts without that.
    if (!copier.CopyFolder(JoinPath(request.InstallDir, "EXE"), dest,
                           {RecentListFileName, PackMemoryFileName}))
        return stopped();

    const std::string name = WithoutLeadingBlanks(request.ExeName);
    if (!name.empty()) {
        // ResolveCase finds the copied program even under another letter case; when it already has
        // the chosen name no rename is tried, and otherwise name "tool" renames dest + "bramoli"
        // to dest + "tool".
        const std::string program = ResolveCase(dest + PackedProgramName);
        const std::string copy = dest + name;
        if (program != copy && std::rename(program.c_str(), copy.c_str()) != 0)
            return stop("Cannot rename " + program + " to " + copy + ": " + std::strerror(errno));
    }

    const std::string userLib = dest + "UserLib/";
    if (!IsDirectory(userLib) && !createDirectory(userLib))
        return stop("Cannot create directory " + userLib);
    if (!copier.CopyFolder(JoinPath(request.InstallDir, "USERLIB"), userLib))
        return stopped();

    if (!copier.CopyOne(JoinPath(request.InstallDir, "Kalmos.ini")))
        return stopped();
    for (const std::string& line : request.Files)
        if (!copier.CopyOne(line))
            return stopped();
    result.NotFound = copier.NotFound;

    // Only the engine directory changes, becoming the package folder so the package's defaults
    // point at the package itself.
    TSettingsRecord settings = request.Settings;
    settings.EngineDir = dest;
    const DftStatus status = WriteDftFile(dest + DftFileName, settings);
    if (!status.Ok())
        return stop(status.Message);
    return result;
}

std::string EncodePackMemory(const std::string& destination, const std::vector<std::string>& files) {
    std::vector<std::string> lines{destination};
    lines.insert(lines.end(), files.begin(), files.end());
    return JoinLinesCrLf(lines);
}

// The first line becomes the destination and the rest the list; empty content leaves both empty.
void DecodePackMemory(const std::string& content, std::string& destination, std::vector<std::string>& files) {
    files = SplitLines(content);
    destination.clear();
    if (!files.empty()) {
        destination = files.front();
        files.erase(files.begin());
    }
}

} // namespace bramoli
