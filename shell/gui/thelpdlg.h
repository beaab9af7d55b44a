// THelpDlg, the help window of a form field (F1 in a form window): the topic of the field's help number
// from the form document's help file, in a read-only memo. Messages (no help file, no help number) are
// shown in the memo as well.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace bramoli {

class THelpDlg : public QDialog {
    Q_OBJECT
public:
    /// A fixed dialog with the caption "Dialog", an empty memo and OK.
    explicit THelpDlg(QWidget* parent = nullptr);

    /// Set by the caller before the dialog is shown: the focused field's help number (0: the field has
    /// none) and the form document's path.
    int HelpNumber = 0;
    QString FormFileName;
    /// The caption the form window found for the help number (the label of the first element with that
    /// number on its main page); empty keeps the caption.
    QString ElementCaption;

    /// Sets the caption, then fills the memo from the help file (run when the dialog is shown).
    void FormActivate();
    /// The topic text of number n in the help file read by FormActivate.
    std::string GetHelpText(int n) const;

    QPlainTextEdit* Info1;
    QPushButton* OKBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowText(const std::string& bytes);

    std::string text_;
};

} // namespace bramoli
