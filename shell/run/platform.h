// The platform layer: the one place that talks to the desktop. Message boxes, file, directory, colour,
// picture and input dialogs, starting programs and opening documents. The program installs the Qt
// implementation (QtPlatform); tests install a ScriptedPlatform that answers from a queue and records
// every question. The interface and ShowMsg need Qt Core only; bramoli-batch installs its console
// platform, the windowed program and the GUI tests the Qt one.
#pragma once

#include "msgkinds.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QColor;
class QWidget;
class QPrinter;

namespace bramoli {

/// A request for an open or save file dialog.
struct FileDialogRequest {
    QString Title;
    QString Filter;      ///< "Decks (*.DCK)|*.DCK|All files (*.*)|*.*" style: description|patterns pairs
    int FilterIndex = 1; ///< 1-based selected filter
    QString InitialDir;
    QString FileName;         ///< preset file name
    QString DefaultExt;       ///< without the dot
    bool MultiSelect = false; ///< an open dialog that takes several files at once
    /// An open dialog that also takes the name of a file that does not exist yet (a new output file),
    /// without asking about replacing one that does.
    bool NewFileAllowed = false;
};

struct FileDialogResult {
    QString FileName;
    int FilterIndex = 1;
    QStringList FileNames{}; ///< every chosen file (FileName is the first) when MultiSelect was asked
};

class Platform {
public:
    virtual ~Platform() = default;

    /// A modal message box of one of the kinds of the MsgKinds table; returns the button pressed.
    virtual int MessageBox(const QString& text, MsgKind kind) = 0;
    /// The message beep.
    virtual void Beep() = 0;

    virtual std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogResult> SaveFileDialog(const FileDialogRequest& request) = 0;
    /// Directory selection starting at startDir.
    virtual std::optional<QString> SelectDirectory(const QString& title, const QString& startDir) = 0;
    /// Directory selection in which a directory that does not exist yet may be typed too: it is returned
    /// as typed and not made (the caller makes it). Test doubles answer it as SelectDirectory.
    virtual std::optional<QString> SelectNewDirectory(const QString& title, const QString& startDir) {
        return SelectDirectory(title, startDir);
    }
    /// The colour dialog, preset to initial, with custom colour slots.
    virtual std::optional<QColor> SelectColor(const QColor& initial, const QList<QColor>& customColors) = 0;
    /// The picture dialog (open a bitmap).
    virtual std::optional<QString> SelectPicture(const QString& title, const QString& filter) = 0;
    /// A one-line input box.
    virtual std::optional<QString> InputText(const QString& title, const QString& prompt,
                                             const QString& initial) = 0;
    /// The printer dialog; true when the user confirmed (the printer then holds the choices).
    virtual bool PrintDialog(QPrinter& printer) = 0;
    /// The print setup dialog.
    virtual bool PrintSetupDialog(QPrinter& printer) = 0;

    /// Opens a document or URL with the desktop's handler; false when that failed.
    virtual bool OpenUrl(const QUrl& url) = 0;
    /// Whether the desktop has a handler for the MIME type ("application/pdf") or URL scheme ("https").
    virtual bool HasHandler(const QString& mimeTypeOrScheme) = 0;
    /// Starts a program without waiting for it. On failure returns false and sets errorCode
    /// (2 missing program, 3 missing directory, else errno). Test doubles answer it themselves.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDir, int& errorCode);

    /// The window dialogs are centred on (may be null).
    QWidget* DialogParent = nullptr;
};

/// The platform layer in use: the installed one, else the default one.
Platform& ThePlatform();
/// Installs a platform layer (not owned); null goes back to the default one.
void SetPlatform(Platform* platform);
/// The platform layer used while none is installed (not owned): the Qt one in the windowed program and
/// the GUI tests, the console one in bramoli-batch. Without one, asking the platform ends the program.
void SetDefaultPlatform(Platform* platform);

/// The common message box: beeps first when asked, then shows the box of the kind; returns the button
/// (mrOK, mrCancel, mrYes, mrNo) or mrNone for a number that is no kind, which shows nothing.
int ShowMsg(const QString& text, MsgKind kind, bool beep = true);

/// The message beep through the platform layer.
void Beep();

} // namespace bramoli
