// Replacing a file so that it holds either its old content or the complete new one, whatever fails:
// the bytes go to a temporary file in the same directory, which is synced and renamed over the target,
// and the directory is synced after the rename.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvaline {

/// Writes bytes as the new content of the file at path. Nothing on success, else the reason
/// ("No space left on device", "the file is read-only", ...); the file at path is then unchanged,
/// unless only the sync of the directory after the rename failed.
/// An existing target must be a regular file that its mode bits let this process write, checked as
/// for a user without the administrator's override, so running as root never replaces a read-only
/// file. The new file keeps the old one's mode and, where allowed, its owner. A symbolic link is
/// followed: the file it names is replaced and the link stays. The temporary file is X.tmp-XXXXXX beside
/// the file X, locked while it is written; after a save, such files of X that killed saves left
/// (unchanged for ten minutes and unlocked) are removed.
std::optional<std::string> ReplaceFileContent(const std::string& path, std::string_view bytes);

} // namespace corvaline
