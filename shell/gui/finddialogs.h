// The find and replace dialogs of the text windows: modeless, searching down only. A window connects their
// signals to its Find and Replace handlers and reads the options from the dialog that sent them.
#pragma once

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace bramoli {

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    bool MatchCase() const;
    void SetMatchCase(bool on);
    bool WholeWord() const;
    void SetWholeWord(bool on);

    /// Shows the dialog (or brings it to the front) with the search text selected.
    void Execute();

    QLineEdit* FindEdit;
    QCheckBox* WholeWordBox;
    QCheckBox* MatchCaseBox;
    QPushButton* FindNextBtn;
    QPushButton* CancelBtn;

signals:
    /// "Find Next" was pressed.
    void FindRequested();

protected:
    /// For the replace dialog: the grid the find dialog lays its rows into.
    QGridLayout* Grid;
    QVBoxLayout* Buttons;

private:
    void UpdateButtons();
};

class TReplaceDialog : public TFindDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent = nullptr);

    QString ReplaceText() const;
    void SetReplaceText(const QString& text);
    /// Whether the last replace request came from "Replace All".
    bool ReplaceAll() const { return replaceAll_; }
    void SetReplaceAll(bool on) { replaceAll_ = on; }

    QLineEdit* ReplaceEdit;
    QPushButton* ReplaceBtn;
    QPushButton* ReplaceAllBtn;

signals:
    /// "Replace" or "Replace All" was pressed; ReplaceAll() tells which.
    void ReplaceRequested();

private:
    bool replaceAll_ = false;
};

} // namespace bramoli
