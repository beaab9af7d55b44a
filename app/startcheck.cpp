/*
 * Provides a mode that runs without anyone at the screen. The mode comes from BRAMOLI_CHECK, and a
 * Platform prints each message box and dialog request and then declines it. An application-wide
 * filter rejects modal dialogs once they are shown, and a report on the started window is printed
 * at the end. StartCheckFromEnvironment and MakeCheckPlatform are called before start-up,
 * CancelDialogsWhenShown before anything modal can appear, and RunStartCheck on the finished main
 * window. Every line goes to standard output as "key: value" through Print.
 */
#include "startcheck.h"

#include "aboutbox.h"
#include "documentwindow.h"
#include "mervol.h"
#include "platform.h"
#include "qtconv.h"
#include "shellglobals.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialog>

#include <cstdlib>
#include <iostream>

namespace bramoli {

namespace {

void Print(const char* key, const QString& value) {
    // std::endl flushes each line, so the report printed so far survives if the process stops
    // later.
    std::cout << key << ": " << value.toStdString() << std::endl;
}

class TCheckPlatform : public Platform {
public:
    int MessageBox(const QString& text, MsgKind kind) override {
        Print("message", text);
        // The text is printed first, and the reply is whatever SafeAnswer gives for this kind of
        // box.
        return SafeAnswer(kind);
    }
    void Beep() override {}
    std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest& request) override {
        Print("dialog", QStringLiteral("open ") + request.Title);
        // Returning nullopt makes every caller take its cancelled-dialog path.
        return std::nullopt;
    }
    std::optional<FileDialogResult> SaveFileDialog(const FileDialogRequest& request) override {
        Print("dialog", QStringLiteral("save ") + request.Title);
        return std::nullopt;
    }
    std::optional<QString> SelectDirectory(const QString& title, const QString&) override {
        Print("dialog", QStringLiteral("directory ") + title);
        return std::nullopt;
    }
    std::optional<QColor> SelectColor(const QColor&, const QList<QColor>&) override {
        Print("dialog", QStringLiteral("color"));
        return std::nullopt;
    }
    std::optional<QString> SelectPicture(const QString& title, const QString&) override {
        Print("dialog", QStringLiteral("picture ") + title);
        return std::nullopt;
    }
    std::optional<QString> InputText(const QString& title, const QString&, const QString&) override {
        Print("dialog", QStringLiteral("input ") + title);
        return std::nullopt;
    }
    // Both printer dialogs report a cancel, so nothing is printed.
    bool PrintDialog(QPrinter&) override { return false; }
    bool PrintSetupDialog(QPrinter&) override { return false; }
    bool OpenUrl(const QUrl& url) override {
        Print("open-url", url.toString());
        return false;
    }
    bool HasHandler(const QString&) override { return false; }
    bool StartDetached(const QString& program, const QStringList&, const QString&, int& errorCode) override {
        Print("start", program);
        // The call reports failure with this error code, and the program is never started.
        errorCode = 2;
        return false;
    }
};

} // namespace

TStartCheck StartCheckFromEnvironment() {
    const char* value = std::getenv("BRAMOLI_CHECK");
    // An unset variable becomes the empty string. The empty string and any unknown value fall
    // through to None, and the comparisons are exact and case-sensitive.
    const std::string check = value ? value : "";
    if (check == "start")
        return TStartCheck::Start;
    if (check == "calculate")
        return TStartCheck::Calculate;
    return TStartCheck::None;
}

std::unique_ptr<Platform> MakeCheckPlatform() {
    return std::make_unique<TCheckPlatform>();
}

namespace {

/// Answers the modal dialogs of a check run as they are shown: the about box closes, every other dialog
/// (the project index of a stand-alone copy, the program's own dialogs) is named and cancelled.
class TDialogCanceller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // Only application-modal top-level dialogs are touched, and only on their Show event.
        if (event->type() == QEvent::Show && dialog && dialog->isWindow() &&
            dialog->windowModality() == Qt::ApplicationModal) {
            if (!qobject_cast<TAboutBox*>(dialog))
                Print("dialog", dialog->windowTitle());
            // Once its modal loop runs.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        // The event is always passed on, so the dialog still shows; the queued reject ends it
        // afterwards.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void CancelDialogsWhenShown() {
    // The filter is parented to qApp, which owns it, and installing it on qApp lets it see the
    // events of every object.
    qApp->installEventFilter(new TDialogCanceller(qApp));
}

int RunStartCheck(TDORVANELFORM& window, TStartCheck check) {
    Print("mode", AppState().StandaloneMode ? QStringLiteral("stand-alone") : QStringLiteral("normal"));
    Print("program-dir", AppState().ProgramDir);
    if (check == TStartCheck::Calculate) {
        QAction* calculate = window.ActionNamed(QStringLiteral("Calculate1"));
        // Calculate runs only when its action is enabled; otherwise "calculate: disabled" is
        // printed.
        if (calculate && calculate->isEnabled()) {
            calculate->trigger();
            // The listing action's text is read after trigger returns.
            Print("listing", window.ActionNamed(QStringLiteral("Listing1"))->text());
        } else {
            Print("calculate", QStringLiteral("disabled"));
        }
    }
    Print("engine-dir", FromStd(AppState().Settings.EngineDir));
    Print("document", window.CurrentDeckName);
    for (TDocumentWindow* w : window.DocumentWindows())
        Print("window", QString::number(w->Kind()) + QLatin1Char(' ') + w->FileName());
    // The result is always 0, so the printed report, not the exit code, carries the outcome.
    return 0;
}

} // namespace bramoli
