// TAddHelpDlg, the help text dialog of the project index: an entry's help file shown as flowing text
// in a read-only memo, with Copy for the selected text. A file made for the Windows help viewer goes to
// the desktop's viewer for it instead.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace bramoli {

class TAddHelpDlg : public QDialog {
    Q_OBJECT
public:
    /// A fixed dialog "Help" whose memo says that no help is available.
    explicit TAddHelpDlg(QWidget* parent = nullptr);

    /// Set by the caller before SetupWindow: the help file and the subject (the entry's name).
    QString HelpFileName;
    QString SubjectTitle;
    /// Set by SetupWindow when the file went to a help viewer: the dialog is then not shown.
    bool ShownInHelpViewer = false;

    /// Fills the memo from the help file; a file too large, or one for a help viewer, gives a message
    /// or goes to the viewer instead.
    void SetupWindow();
    /// Copies the memo's selected text to the clipboard.
    void CopyBClick();
    /// Copy is enabled exactly when the memo has selected text.
    void HelpMemoMouseMove();

    QPlainTextEdit* HelpMemo;
    QPushButton* OKBtn;
    QPushButton* CopyB;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Hands a file with the help viewer's signature to the desktop's viewer for it, or says that none
    /// is installed.
    void OpenInHelpViewer(const QString& path);
};

} // namespace bramoli
