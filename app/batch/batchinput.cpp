/*
 * Turns UnreadableFileReason's text into a message naming the argument and the kind of file; a
 * missing file becomes "ARG: no such WHAT".
 */
#include "batchinput.h"

#include "textio.h"

namespace bramoli {

std::string BatchInputProblem(const std::string& path, const std::string& argument, const std::string& what,
                              std::uint64_t maxBytes) {
    const std::string reason = UnreadableFileReason(path, maxBytes);
    if (reason.empty())
        return {};
    if (reason == "does not exist")
        return argument + ": no such " + what;
    return argument + ": the " + what + " " + reason;
}

} // namespace bramoli
