// The platform layer for tests: every question is recorded, answers come from queues filled by the
// test. An unanswered message box returns its first button (OK or Yes); an unanswered dialog is
// cancelled.
#pragma once

#include "platform.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QVariant>

namespace bramoli {

struct Interaction {
    QString Kind;        ///< "message", "open", "save", "directory", "color", "picture", "input", "print",
                         ///< "printsetup", "url", "handler", "start", "beep"
    QString Text;        ///< the message text, title or program
    QStringList Details; ///< further arguments as text
    bool Answered = false;
};

class ScriptedPlatform : public Platform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform() override;

    /// Queues the answer for the next question of the kind. Answer types: message int; open/save
    /// QString or FileDialogResult via AnswerFile (a QStringList answers an open dialog that takes several
    /// files); directory/picture/input QString; color QColor;
    /// print/printsetup/url/handler/start bool. An invalid QVariant means "cancelled" (a message box
    /// answers as Escape would: Cancel where it offers it, else No, else OK).
    void Answer(const QString& kind, const QVariant& value);
    void AnswerFile(const QString& kind, const QString& fileName, int filterIndex = 1);
    void Cancel(const QString& kind) { Answer(kind, QVariant()); }

    QList<Interaction> Log;
    /// The recorded questions of one kind.
    QList<Interaction> Of(const QString& kind) const;
    /// The texts of all recorded message boxes.
    QStringList Messages() const;
    /// The file dialog requests seen, in order.
    QList<FileDialogRequest> FileRequests;
    /// Start error code returned by StartDetached when "start" is answered false.
    int StartErrorCode = 2;

    int MessageBox(const QString& text, MsgKind kind) override;
    void Beep() override;
    std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> SaveFileDialog(const FileDialogRequest& request) override;
    std::optional<QString> SelectDirectory(const QString& title, const QString& startDir) override;
    std::optional<QColor> SelectColor(const QColor& initial, const QList<QColor>& customColors) override;
    std::optional<QString> SelectPicture(const QString& title, const QString& filter) override;
    std::optional<QString> InputText(const QString& title, const QString& prompt,
                                     const QString& initial) override;
    bool PrintDialog(QPrinter& printer) override;
    bool PrintSetupDialog(QPrinter& printer) override;
    bool OpenUrl(const QUrl& url) override;
    bool HasHandler(const QString& mimeTypeOrScheme) override;
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir,
                       int& errorCode) override;

private:
    /// Records the question and takes its queued answer, if any.
    std::optional<QVariant> Take(const QString& kind, const QString& text, const QStringList& details);
    QHash<QString, QList<QVariant>> answers_;
};

/// Installs a scripted platform for the lifetime of the object.
class ScopedScriptedPlatform : public ScriptedPlatform {
public:
    ScopedScriptedPlatform() { SetPlatform(this); }
    ~ScopedScriptedPlatform() override { SetPlatform(nullptr); }
};

} // namespace bramoli

Q_DECLARE_METATYPE(bramoli::FileDialogResult)
