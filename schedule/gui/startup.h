// Start-up of the schedule editor: the command line decides the window, or ends the program.
#pragma once

#include <memory>
#include <string_view>

namespace corvaline {

class MessageSeam;
class frmMain;

/// The window for the command line text, not yet shown. A value that is not a number is reported (naming
/// the key and the text) and gives no window; exitStatus is then the program's non-zero exit status.
std::unique_ptr<frmMain> StartUp(std::string_view commandLine, MessageSeam& messages, int& exitStatus);

} // namespace corvaline
