#include "scriptedmessageseam.h"

namespace corvaline {

std::optional<QString> ScriptedMessageSeam::ChooseFile(const QString& filter, const QString& initialPath) {
    FileDialogs.push_back({filter, initialPath});
    if (FileAnswers.empty()) {
        ++Unanswered;
        return std::nullopt;
    }
    // Taken apart by hand: gcc misreads a copied optional<QString> as maybe uninitialised.
    const bool chosen = FileAnswers.front().has_value();
    const QString name = chosen ? *FileAnswers.front() : QString();
    FileAnswers.pop_front();
    if (!chosen)
        return std::nullopt;
    return name;
}

} // namespace corvaline
