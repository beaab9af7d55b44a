// The new-table dialog: the deck's constants in "Parameters in File", the chosen ones in "Parameters in
// Table", moved between them with the four buttons or by dragging. It has two modes:
// - new table: OK makes a new table of "No. of Runs" runs with one variable per chosen constant; the
//   caller takes it with TakeTable(), discards its open table window without asking and shows the new
//   table (its caption is the table's file name);
// - variables (the table is given): the lists start from the table's variables and the deck's other
//   constants; OK rebuilds the table's variables in place and the caller refits its window.
// Made for one use: construct it, exec() it, act when it was accepted.
#pragma once

#include "deckconstants.h"
#include "tableedit.h"
#include "tablemodel.h"

#include <QDialog>
#include <QListWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bramoli {

/// One of the two parameter lists. It drags its selected entries to the other list and takes drops
/// from it only; a drop asks the dialog to move them, so the lists never change on their own.
class TParameterList : public QListWidget {
    Q_OBJECT
public:
    explicit TParameterList(QWidget* parent = nullptr);

    /// The list whose entries this one accepts.
    TParameterList* Partner = nullptr;
    /// The mime format of a drag between the lists; its data is the objectName of the list dragged from.
    static QString MimeFormat();

signals:
    /// Entries of the partner list were dropped here.
    void DroppedFromPartner();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool FromPartner(const QMimeData* data) const;
};

class TNewTableDlg : public QDialog {
    Q_OBJECT
public:
    /// New-table mode for the deck whose constants are given.
    TNewTableDlg(const std::string& deck, const TDeckConstantList& constants, QWidget* parent = nullptr);
    /// Variables mode: reshapes table, whose deck gave the constants.
    TNewTableDlg(TTable& table, const TDeckConstantList& constants, QWidget* parent = nullptr);

    /// Fills both lists for the mode and clears the panel. Runs on construction.
    void FormActivate();
    /// ">" and "<": the selected entries go to the other list, from the bottom upwards.
    void IncludeBtnClick();
    void ExcludeBtnClick();
    /// ">>" and "<<": every entry goes to the other list, in list order.
    void IncAllBtnClick();
    void ExAllBtnClick();
    /// Enables the buttons for the lists' contents.
    void SetButtons();
    /// Makes or reshapes the table; closes the dialog unless "No. of Runs" is refused.
    void OKBtnClick();

    bool VariablesMode() const { return table_ != nullptr; }
    /// The two lists as the dialog holds them.
    const TTableLists& Lists() const { return lists_; }
    /// New-table mode, after OK: the new table, named after the deck and marked changed.
    std::optional<TTable> TakeTable();

    QLineEdit* Runs = nullptr;
    TParameterList* SrcList = nullptr;
    TParameterList* DstList = nullptr;
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* ExAllBtn = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void FormCreate();
    /// Moves the selected entries of one list to the other and selects near the first one moved.
    void MoveSelection(bool toTable);
    /// After a move: the lists show lists_, the list left gets the focus with row selected (-1: none).
    void Refresh(bool toTable, int row);
    static void Fill(QListWidget* list, const std::vector<TTableItem>& items);
    /// Shows the pressed entry's RangeText and Label.
    void ShowItem(QListWidget* list, QListWidgetItem* item);

    std::string deck_;
    TDeckConstantList constants_;
    TTable* table_ = nullptr;
    TTableLists lists_;
    std::optional<TTable> result_;
};

} // namespace bramoli
