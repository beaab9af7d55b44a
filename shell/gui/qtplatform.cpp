/*
 * Implements the Platform interface with Qt's modal dialogs and desktop services, each dialog
 * parented to DialogParent. MessageBox turns a MsgKind table row into a QMessageBox icon, title
 * and button set, then maps the clicked standard button back to an mr code. Open, save and picture
 * requests all go through RunFileDialog, which converts the '|'-separated filter string with
 * QtNameFilters and uses 1-based filter indexes both going in and coming out. SelectNewDirectory
 * uses a local QFileDialog subclass that also accepts a directory not yet on disk. HasHandler asks
 * the xdg-mime tool whether a default handler is registered.
 */
#include "qtplatform.h"

#include "qtconv.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <utility>

namespace bramoli {

int QtPlatform::MessageBox(const QString& text, MsgKind kind) {
    // A kind with no table row shows nothing and returns mrNone.
    const MsgKindRow* row = FindMsgKind(kind);
    if (!row)
        return mrNone;
    // Warning is the starting icon and title, so the Warning case keeps these values.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QString title = QStringLiteral("Warning");
    switch (row->Type) {
    case MsgDialogType::Error:
        icon = QMessageBox::Critical, title = QStringLiteral("Error");
        break;
    case MsgDialogType::Information:
        icon = QMessageBox::Information, title = QStringLiteral("Information");
        break;
    case MsgDialogType::Warning:
        break;
    }
    // Each MsgButton bit in row->Buttons adds its Qt standard button; for example,
    // mbYes|mbNo|mbCancel gives Yes, No and Cancel.
    QMessageBox::StandardButtons buttons;
    const std::pair<MsgButton, QMessageBox::StandardButton> standard[] = {{mbYes, QMessageBox::Yes},
                                                                          {mbNo, QMessageBox::No},
                                                                          {mbOK, QMessageBox::Ok},
                                                                          {mbCancel, QMessageBox::Cancel}};
    for (const auto& [button, qt] : standard)
        if (row->Buttons & button)
            buttons |= qt;
    QMessageBox box(icon, title, text, buttons, DialogParent);
    // A screen reader reads the box's question with its title, not only the buttons.
    box.setAccessibleName(title);
    box.setAccessibleDescription(text);
    // Escape gives the answer that commits to nothing: Cancel where it is offered, else No (or OK).
    switch (SafeAnswer(kind)) {
    case mrCancel:
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case mrNo:
        box.setEscapeButton(QMessageBox::No);
        break;
    // When the answer is neither Cancel nor No, no escape button is set here and Qt chooses one
    // itself.
    default:
        break;
    }
    // exec blocks in a nested event loop until a button or the window's close box ends the box.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return mrOK;
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    default:
        // Any other result counts as Cancel when the row offers Cancel, and as mrNone otherwise.
        return (row->Buttons & mbCancel) ? mrCancel : mrNone;
    }
}

void QtPlatform::Beep() {
    QApplication::beep();
}

// Reads the filter as alternating description and pattern fields; for example,
// "Bitmaps|*.bmp;*.dib|All|*" gives "Bitmaps (*.bmp *.dib)" and "All (*)".
QStringList QtNameFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The test i + 1 < size keeps only complete pairs, so a trailing description without a pattern
    // field is dropped, and a string without '|' gives no pair at all.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns inside one filter with spaces, not semicolons.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + QStringLiteral(")");
    }
    // An empty or pairless filter still gives the dialog one filter that shows every file.
    if (out.isEmpty())
        out << QStringLiteral("All files (*)");
    return out;
}

// Runs one Qt file dialog and returns the first chosen file, the 1-based index of the chosen
// filter and the full list of chosen files, or nullopt when the dialog is cancelled.
static std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest& r, bool save, QWidget* parent) {
    QFileDialog dialog(parent, r.Title);
    // A name that need not exist takes the save dialog's way of accepting names (desktop dialogs refuse
    // new names in their open mode), with no question about replacing a file: nothing is written here.
    const bool anyName = save || r.NewFileAllowed;
    dialog.setAcceptMode(anyName ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(anyName ? QFileDialog::AnyFile
                               : (r.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    // Only an open request that allows new names gets the relabelled button and skips the replace
    // question; a real save keeps Qt's overwrite confirmation.
    if (!save && r.NewFileAllowed) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Open"));
    }
    const QStringList filters = QtNameFilters(r.Filter);
    dialog.setNameFilters(filters);
    // FilterIndex is 1-based and clamped into the list, so 0 or below picks the first filter and 5
    // with two filters picks the second.
    const int index = qBound(1, r.FilterIndex, static_cast<int>(filters.size()));
    dialog.selectNameFilter(filters.value(index - 1));
    if (!r.InitialDir.isEmpty())
        dialog.setDirectory(r.InitialDir);
    if (!r.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(r.DefaultExt);
    if (!r.FileName.isEmpty())
        dialog.selectFile(r.FileName);
    // An accepted dialog with an empty selection also counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // indexOf gives -1 when the selected filter text is not in the list, so the returned index is
    // then 0.
    return FileDialogResult{dialog.selectedFiles().first(),
                            static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1,
                            dialog.selectedFiles()};
}

std::optional<FileDialogResult> QtPlatform::OpenFileDialog(const FileDialogRequest& request) {
    return RunFileDialog(request, false, DialogParent);
}

std::optional<FileDialogResult> QtPlatform::SaveFileDialog(const FileDialogRequest& request) {
    return RunFileDialog(request, true, DialogParent);
}

std::optional<QString> QtPlatform::SelectDirectory(const QString& title, const QString& startDir) {
    // Qt returns an empty string on cancel, which becomes nullopt.
    const QString dir = QFileDialog::getExistingDirectory(DialogParent, title, startDir);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

namespace {

/// The directory dialog that also takes the name of a directory that does not exist yet: Qt's own
/// refuses such a name ("Directory not found") and disables its button for it.
class NewDirectoryDialog : public QFileDialog {
public:
    // The child names fileNameEdit and buttonBox belong to Qt's non-native dialog; if either is
    // not found, the button keeps Qt's own enabling.
    NewDirectoryDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title) {
        // Qt's own dialog, whose name field and button are known, on every desktop.
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (name && buttons)
            // After the dialog's own update of its button, which disables it for a name not found.
            connect(name, &QLineEdit::textChanged, this, [this, buttons](const QString& text) {
                // Typed() reads the dialog's selection rather than the raw field text, and the
                // button is re-enabled only for a non-blank name that does not exist.
                if (QPushButton* choose = buttons->button(QDialogButtonBox::Open))
                    if (!text.trimmed().isEmpty() && !QFileInfo::exists(Typed()))
                        choose->setEnabled(true);
            });
    }
    /// The directory chosen or typed.
    QString Chosen() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

    // A typed name that does not exist is kept in chosen_, and the dialog closes through
    // QDialog::accept, bypassing QFileDialog::accept, which would refuse it; an existing path
    // still goes through Qt's own checks.
    void accept() override {
        const QString typed = Typed();
        if (!typed.isEmpty() && !QFileInfo::exists(typed)) {
            // cleanPath removes doubled and trailing separators, so "/data//new/" becomes
            // "/data/new".
            chosen_ = QDir::cleanPath(typed);
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    QString Typed() const { return selectedFiles().value(0); }
    // Stays empty until accept stores a new name; Chosen() then falls back to the dialog's
    // selection.
    QString chosen_;
};

} // namespace

std::optional<QString> QtPlatform::SelectNewDirectory(const QString& title, const QString& startDir) {
    NewDirectoryDialog dialog(DialogParent, title);
    // A start that does not exist yet (a destination typed before) opens at its nearest existing folder.
    QString start = startDir.isEmpty() ? QDir::currentPath() : QDir(startDir).absolutePath();
    // Walks up through the parent folders until one exists, stopping at the root, whose
    // absolutePath equals itself; for example, /home/u/a/b opens at /home/u when only /home/u
    // exists.
    while (!QFileInfo(start).isDir() && QFileInfo(start).absolutePath() != start)
        start = QFileInfo(start).absolutePath();
    dialog.setDirectory(start);
    // An accepted dialog with an empty Chosen() counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty())
        return std::nullopt;
    return dialog.Chosen();
}

std::optional<QColor> QtPlatform::SelectColor(const QColor& initial, const QList<QColor>& customColors) {
    // Only as many custom slots as Qt offers are filled, and extra colours are skipped; the custom
    // colours are static in QColorDialog, so they stay set after this call.
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, customColors[i]);
    const QColor c = QColorDialog::getColor(initial, DialogParent);
    // getColor returns an invalid colour on cancel.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QString> QtPlatform::SelectPicture(const QString& title, const QString& filter) {
    // A request with only the title and filter set; the result is the first chosen file's name.
    FileDialogRequest r;
    r.Title = title;
    r.Filter = filter;
    auto res = RunFileDialog(r, false, DialogParent);
    if (!res)
        return std::nullopt;
    return res->FileName;
}

std::optional<QString> QtPlatform::InputText(const QString& title, const QString& prompt,
                                             const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(DialogParent, title, prompt, QLineEdit::Normal, initial, &ok);
    // ok is false only on cancel, so an accepted empty text comes back as an empty string, not as
    // nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

bool QtPlatform::PrintDialog(QPrinter& printer) {
    // The dialog works on the caller's printer object; the result only says whether the user
    // accepted.
    QPrintDialog dialog(&printer, DialogParent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPlatform::PrintSetupDialog(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, DialogParent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPlatform::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// Answers through the xdg-mime tool and returns false when that tool is not on the PATH. A bare
// scheme such as "mailto" is queried as "x-scheme-handler/mailto"; anything containing a slash is
// taken as a MIME type.
bool QtPlatform::HasHandler(const QString& mimeTypeOrScheme) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return false;
    const QString type = mimeTypeOrScheme.contains(QLatin1Char('/'))
                             ? mimeTypeOrScheme
                             : QStringLiteral("x-scheme-handler/") + mimeTypeOrScheme;
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), type});
    // The query blocks the caller for up to five seconds, and a tool that has not finished by then
    // counts as no handler.
    if (!query.waitForFinished(5000))
        return false;
    // Any non-blank output from the query means a default handler is registered.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace bramoli
