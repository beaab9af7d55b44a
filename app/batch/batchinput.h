// The check every verb of bramoli-batch makes on the file it is given, before anything reads it. Plain C++.
#pragma once

#include "textio.h"

#include <cstdint>
#include <string>

namespace bramoli {

/// Empty when the file at path (the argument as the user wrote it) is a regular file of at most maxBytes;
/// else the message, naming the argument and what is wrong: "X.TBL: no such table file", "X.QVD: the form
/// document is a directory", "... is not a regular file (a FIFO)", "... is too large (N bytes; at most
/// M)", "... cannot be opened: Too many levels of symbolic links". A FIFO or device is never opened for
/// reading, so the answer comes at once.
std::string BatchInputProblem(const std::string& path, const std::string& argument, const std::string& what,
                              std::uint64_t maxBytes = MaxTextFileSize);

} // namespace bramoli
