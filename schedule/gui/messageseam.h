// The one place the schedule editor asks the desktop something: message boxes and the file dialog.
// The program uses QtMessageSeam; tests answer through ScriptedMessageSeam.
#pragma once

#include <QString>

#include <optional>

namespace corvaline {

class MessageSeam {
public:
    virtual ~MessageSeam() = default;

    /// A plain message box with an OK button.
    virtual void ShowMessage(const QString& text) = 0;

    /// The file dialog for a schedule file. filter is "description |patterns" with patterns separated by
    /// ";"; the dialog starts at initialPath. The chosen path, or nullopt when the user cancels.
    virtual std::optional<QString> ChooseFile(const QString& filter, const QString& initialPath) = 0;
};

} // namespace corvaline
