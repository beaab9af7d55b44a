// Dialogs build their controls in code and name each one (objectName) after the control it is, so that
// tests and the window's own code find it by that name.
#pragma once

#include <QString>

namespace bramoli {

/// Gives a new widget its name and hands it back.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace bramoli
