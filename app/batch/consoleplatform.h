// The platform layer of bramoli-batch: nobody is there to answer. Messages go to a stream as lines,
// every question is answered with Cancel (or No when Cancel is not offered), dialogs are cancelled and
// no document is opened; programs still start as the program starts them. bramoli-batch uses it while no
// other platform is installed.
#pragma once

#include "platform.h"

#include <QColor>

#include <iosfwd>

namespace bramoli {

class ConsolePlatform : public Platform {
public:
    explicit ConsolePlatform(std::ostream& err) : err_(err) {}

    int MessageBox(const QString& text, MsgKind kind) override;
    void Beep() override {}
    std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileDialogResult> SaveFileDialog(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SelectDirectory(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QColor> SelectColor(const QColor&, const QList<QColor>&) override { return std::nullopt; }
    std::optional<QString> SelectPicture(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> InputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool PrintDialog(QPrinter&) override { return false; }
    bool PrintSetupDialog(QPrinter&) override { return false; }
    bool OpenUrl(const QUrl&) override { return false; }
    bool HasHandler(const QString&) override { return false; }

private:
    std::ostream& err_;
};

/// Installs a ConsolePlatform writing to err for the lifetime of the object, and puts the one that
/// was installed back afterwards.
class ScopedConsolePlatform {
public:
    explicit ScopedConsolePlatform(std::ostream& err);
    ~ScopedConsolePlatform();
    ScopedConsolePlatform(const ScopedConsolePlatform&) = delete;
    ScopedConsolePlatform& operator=(const ScopedConsolePlatform&) = delete;

private:
    ConsolePlatform platform_;
    Platform* previous_;
};

} // namespace bramoli
