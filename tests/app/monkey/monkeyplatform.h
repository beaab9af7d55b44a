// The outside world of a monkey session: every question the programs ask is answered at random from the
// running event's own random source, and every file or directory answer names a place inside the
// session's folder. Nothing is started, opened or printed outside that folder.
#pragma once

#include "messageseam.h"
#include "platform.h"

#include <QString>

#include <functional>

#include <random>

namespace bramoli::monkey {

/// The random source of the running event; each event reseeds it, so an event answers the same however
/// many events ran before it.
struct TAnswerSource {
    std::mt19937 Random;
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Random() % static_cast<unsigned>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
};

/// A file or directory inside root: an existing one, or a new name.
class TSessionFiles {
public:
    TSessionFiles(QString root, TAnswerSource& answers) : root_(std::move(root)), answers_(answers) {}
    const QString& Root() const { return root_; }
    /// An existing file (matching one of the patterns when any do, "*.DCK;*.QVD" style) or a new name
    /// with the extension.
    QString File(const QString& patterns, const QString& defaultExt);
    QString Directory();

private:
    QString root_;
    TAnswerSource& answers_;
};

class TMonkeyPlatform : public Platform {
public:
    TMonkeyPlatform(TSessionFiles& files, TAnswerSource& answers) : files_(files), answers_(answers) {}

    int MessageBox(const QString& text, MsgKind kind) override;
    void Beep() override {}
    std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> SaveFileDialog(const FileDialogRequest& request) override;
    std::optional<QString> SelectDirectory(const QString& title, const QString& startDir) override;
    std::optional<QColor> SelectColor(const QColor& initial, const QList<QColor>& customColors) override;
    std::optional<QString> SelectPicture(const QString& title, const QString& filter) override;
    std::optional<QString> InputText(const QString& title, const QString& prompt,
                                     const QString& initial) override;
    bool PrintDialog(QPrinter& printer) override;
    bool PrintSetupDialog(QPrinter& printer) override;
    /// Never opens anything: the desktop's handlers stay out of the session.
    bool OpenUrl(const QUrl& url) override;
    bool HasHandler(const QString& mimeTypeOrScheme) override;
    /// Never starts anything; answers as a start that worked or failed.
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir,
                       int& errorCode) override;

    /// Questions asked in the session.
    int Questions = 0;
    /// Called with a message that reports a fault of the program (an exception stopped a command).
    std::function<void(const QString&)> Fault;

private:
    std::optional<FileDialogResult> FileDialog(const FileDialogRequest& request);
    /// Every printer the session uses prints into a PDF file in the session's folder.
    void ToPdf(QPrinter& printer);

    TSessionFiles& files_;
    TAnswerSource& answers_;
};

/// CORVALINE's questions, answered the same way.
class TMonkeySeam : public corvaline::MessageSeam {
public:
    TMonkeySeam(TSessionFiles& files, TAnswerSource& answers) : files_(files), answers_(answers) {}
    void ShowMessage(const QString&) override {}
    std::optional<QString> ChooseFile(const QString& filter, const QString& initialPath) override;

private:
    TSessionFiles& files_;
    TAnswerSource& answers_;
};

/// Text a person might type or enter: letters, digits, blanks and a few signs, never a '/' (so no path
/// out of the working folder can be typed).
QString RandomText(TAnswerSource& answers, int maxLength);

} // namespace bramoli::monkey
