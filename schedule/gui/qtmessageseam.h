// Message boxes and the file dialog on the desktop.
#pragma once

#include "messageseam.h"

namespace corvaline {

class QtMessageSeam : public MessageSeam {
public:
    void ShowMessage(const QString& text) override;
    std::optional<QString> ChooseFile(const QString& filter, const QString& initialPath) override;

    /// "Duduz7 Files |*.sl7;*.SL7" in Qt's form "Duduz7 Files (*.sl7 *.SL7)".
    static QString QtFilter(const QString& filter);
};

} // namespace corvaline
