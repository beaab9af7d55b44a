// The insert or delete runs dialog: inserts "No. of Rows" runs of "Enter value" or deletes that many
// runs, at the top, at the bottom or after a row. A refused entry keeps the dialog open with the edit
// focused. When it is accepted the caller acts on its outcome: ClosesTable() means every run was to be
// deleted and nothing changed (the caller closes the table window through its close question);
// otherwise the table changed and the caller refits its window.
#pragma once

#include "tableedit.h"
#include "tablemodel.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bramoli {

class TInsertRunsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInsertRunsDlg(TTable& table, QWidget* parent = nullptr);

    /// Shows the dialog state: 10 rows, insert, "At top", after row 2. Runs on construction.
    void FormActivate();
    /// Inserts or deletes the runs; closes the dialog unless an entry is refused.
    void OKBtnClick();

    /// After OK: every run was to be deleted; the table is unchanged and its window is to close.
    bool ClosesTable() const { return closesTable_; }

    QLineEdit* RowsEdit = nullptr;
    QRadioButton* InsertButton = nullptr;
    QRadioButton* DeleteButton = nullptr;
    QRadioButton* Attop = nullptr;
    QRadioButton* Atbottom = nullptr;
    QRadioButton* AfterRow = nullptr;
    QLineEdit* AfterRowEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void FormCreate();

    TTable& table_;
    bool closesTable_ = false;
};

} // namespace bramoli
