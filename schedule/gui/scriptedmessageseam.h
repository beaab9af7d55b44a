// The message seam for tests: records every message and file dialog, and answers the file dialogs from a
// queue the test fills.
#pragma once

#include "messageseam.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace corvaline {

class ScriptedMessageSeam : public MessageSeam {
public:
    struct FileDialog {
        QString Filter;
        QString InitialPath;
    };

    void ShowMessage(const QString& text) override { Messages.append(text); }
    std::optional<QString> ChooseFile(const QString& filter, const QString& initialPath) override;

    /// Every message shown, in order.
    QStringList Messages;
    /// Every file dialog opened, in order.
    std::vector<FileDialog> FileDialogs;
    /// Answers for the next file dialogs (nullopt: the user cancels).
    std::deque<std::optional<QString>> FileAnswers;
    /// File dialogs that found no queued answer (they were cancelled).
    int Unanswered = 0;
};

} // namespace corvaline
