#include "scriptedmessageseam.h"

namespace corvaline {

std::optional<QString> ScriptedMessageSeam::ChooseFile(const QString& filter, const QString& initialPath) {
    FileDialogs.push_back({filter, initialPath});
    if (FileAnswers.empty()) {
        ++Unanswered;
        return std::nullopt;
    }
    auto answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
}

} // namespace corvaline
