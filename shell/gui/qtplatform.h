// The platform layer on Qt: real message boxes, dialogs, processes and desktop services.
#pragma once

#include "platform.h"

#include <QColor>

namespace bramoli {

// The Qt form of Platform: each override shows a modal dialog over DialogParent or calls a desktop
// service, and returns once the user or the tool has answered.
class QtPlatform : public Platform {
public:
    // Returns one of the mr codes, or mrNone when the kind has no table row.
    int MessageBox(const QString& text, MsgKind kind) override;
    void Beep() override;
    // Returns nullopt when cancelled; the result's filter index is 1-based.
    std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> SaveFileDialog(const FileDialogRequest& request) override;
    std::optional<QString> SelectDirectory(const QString& title, const QString& startDir) override;
    std::optional<QString> SelectNewDirectory(const QString& title, const QString& startDir) override;
    std::optional<QColor> SelectColor(const QColor& initial, const QList<QColor>& customColors) override;
    std::optional<QString> SelectPicture(const QString& title, const QString& filter) override;
    std::optional<QString> InputText(const QString& title, const QString& prompt,
                                     const QString& initial) override;
    bool PrintDialog(QPrinter& printer) override;
    bool PrintSetupDialog(QPrinter& printer) override;
    bool OpenUrl(const QUrl& url) override;
    bool HasHandler(const QString& mimeTypeOrScheme) override;
};

/// "Decks (*.DCK)|*.DCK|All|*.*" as Qt name filters "Decks (*.DCK)", "All (*.*)".
QStringList QtNameFilters(const QString& filter);

} // namespace bramoli
