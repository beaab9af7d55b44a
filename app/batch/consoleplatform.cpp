/*
 * Writes each message box's text to the error stream as a flushed line answered by SafeAnswer;
 * ScopedConsolePlatform installs it and restores the previous platform.
 */
#include "consoleplatform.h"

#include <ostream>

namespace bramoli {

int ConsolePlatform::MessageBox(const QString& text, MsgKind kind) {
    err_ << text.toStdString() << '\n' << std::flush;
    return SafeAnswer(kind);
}

ScopedConsolePlatform::ScopedConsolePlatform(std::ostream& err) : platform_(err), previous_(&ThePlatform()) {
    SetPlatform(&platform_);
}

ScopedConsolePlatform::~ScopedConsolePlatform() {
    SetPlatform(previous_);
}

} // namespace bramoli
