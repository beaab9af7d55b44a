/*
 * Turns the command line text into the editor's main window. A parse error is reported through the
 * message seam and gives no window with exit status 2; otherwise the status is 0 and a new frmMain
 * is returned.
 */
#include "startup.h"

#include "commandline.h"
#include "frmmain.h"
#include "messageseam.h"

namespace corvaline {

std::unique_ptr<frmMain> StartUp(std::string_view commandLine, MessageSeam& messages, int& exitStatus) {
    const auto parsed = ParseCommandLine(commandLine);
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) {
        messages.ShowMessage(
            QStringLiteral("The value of \"%1\" on the command line is not a number: \"%2\"")
                .arg(QString::fromStdString(error->Key), QString::fromStdString(error->Text)));
        exitStatus = 2;
        return nullptr;
    }
    exitStatus = 0;
    return std::make_unique<frmMain>(std::get<ScheduleArguments>(parsed), messages);
}

} // namespace corvaline
