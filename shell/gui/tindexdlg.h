// TIndexDlg, the project index dialog "Select Project": the projects of an index file (".IDX") in a list,
// each with a picture and a help text, and the chosen project's document opened on OK.
#pragma once

#include "indexfile.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace bramoli {

class TIndexDlg : public QDialog {
    Q_OBJECT
public:
    /// The dialog with an empty list; OK and Help disabled (FormCreate).
    explicit TIndexDlg(QWidget* parent = nullptr);

    /// Set by the caller before the dialog is shown: the index file (surrounding double quotes allowed).
    QString IndexFileName;
    /// Opens a document in the main window; set by the caller.
    std::function<void(const QString&)> OpenDocument;
    /// Set while the chosen document opens: a reactivated dialog then leaves its list alone.
    bool Busy = false;

    /// Reads the index file into the headings and the list, unless busy. OK and Help are disabled.
    void FormActivate();
    /// A list entry was chosen: OK, Help and the picture follow the entry's files.
    void theListClick();
    /// OK, then the dialog closes in any case.
    void theListDblClick();
    /// Opens the chosen entry's document and closes the dialog; a missing document gives a message and
    /// the dialog stays. True when the document was opened.
    bool OKBtnClick();
    /// Shows the chosen entry's help text (TAddHelpDlg).
    void HelpBtnClick();

    /// The files of the list entry in row; null for a row that is not in the list.
    const myObject* Entry(int row) const;

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QListWidget* theList;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The entry of the selected row; null when none is selected.
    myObject* Selected();
    /// A path of the index file as this program finds it: relative paths count from the index file's
    /// directory, and a name differing only in letter case is found too.
    std::string Resolved(const std::string& path) const;
    void ShowPicture(const QString& path);

    std::vector<myObject> entries_;
};

} // namespace bramoli
