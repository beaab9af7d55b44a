#include "consoleplatform.h"

#include <ostream>

namespace bramoli {

int ConsolePlatform::MessageBox(const QString& text, int kind) {
    err_ << text.toStdString() << '\n' << std::flush;
    switch (kind) {
    case 0:
    case 1:
    case 4:
        return mrOK;
    case 2:
    case 7:
        return mrCancel;
    default:
        return mrNo;
    }
}

ScopedConsolePlatform::ScopedConsolePlatform(std::ostream& err) : platform_(err), previous_(&ThePlatform()) {
    SetPlatform(&platform_);
}

ScopedConsolePlatform::~ScopedConsolePlatform() {
    SetPlatform(previous_);
}

} // namespace bramoli
