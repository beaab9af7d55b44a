// The grid of the table window: a view over the table's values without a widget per cell. Model rows
// and columns are runs and variables; the grid's row 0 (names) is the horizontal header and its column
// 0 (run numbers) the vertical header, so only data cells can be selected or edited.
//
// Grid coordinates (column c >= 1 is variable c, row r >= 1 is run r) are those of tablecells.h; the
// model index of grid cell (c, r) is (r - 1, c - 1).
#pragma once

#include "tablecells.h"
#include "tablemodel.h"
#include "tableresults.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <map>

namespace bramoli {

/// Default sizes of the grid, each including the one-pixel grid line after the cell.
inline constexpr int TableColumnWidth = 90 + 1;
inline constexpr int TableRowHeight = 20 + 1;
inline constexpr int TableNameRowHeight = 30 + 1;
inline constexpr int TableRunColumnWidth = 45 + 1;

/// The result columns shown right of the variables: the quantities chosen and their values.
struct TTableResultColumns {
    std::vector<TResultQuantity> Quantities;
    TCollectedResults Values;
    int Count() const { return static_cast<int>(Quantities.size()); }
    /// The text of the result cell (run from 1): the value as the grid shows numbers, "" for none.
    std::string Text(int quantity, int run) const;
};

/// The shade of the result columns and their header.
QColor ResultColumnShade();

class TTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TTableModel(TTable& table, const TTableResultColumns& results, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    /// Display: the cell text (GetS); headers: the variable's name and the run number. Result columns
    /// follow the variables: read-only, shaded, headed by their caption; a missing result is an empty
    /// cell whose tooltip says why.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// The table's shape changed (runs or variables added or removed, another table read). The marks
    /// of failed runs go with the old shape.
    void Reshaped();
    /// Marks runs whose engine failed (run number and exit code, -1 for a crash): their numbers show
    /// in red with a "!" and say why in their tooltip: by the exit code, or by the run's text in why
    /// where it has one (an engine that was not found on a cluster node).
    void SetFailedRuns(std::map<int, int> failed, std::map<int, QString> why = {});
    const std::map<int, int>& FailedRuns() const { return failed_; }
    /// Values of the grid rectangle changed.
    void ValuesChanged(const TGridRect& r);
    /// The user changed values of the grid rectangle (typing, pasting, clearing): ValuesChanged, then
    /// Edited.
    void CellsEdited(const TGridRect& r);

    TTable& Table() { return table_; }
    /// Cells cannot be edited while a table runs: the runs' record holds the values they were given.
    /// Whether the model column (from 0) is a result column.
    bool IsResultColumn(int column) const { return column >= static_cast<int>(table_.Variables.size()); }

signals:
    /// The user changed values of the grid rectangle.
    void Edited(const TGridRect& r);

private:
    TTable& table_;
    const TTableResultColumns& results_;
    std::map<int, int> failed_;
    std::map<int, QString> failedWhy_;
};

/// The header row and the run-number column, drawn as the table window draws them.
class TTableHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TTableHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    /// A mouse button went down on the header (the press itself is swallowed: it selects nothing).
    void Pressed();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

/// Draws a cell's text 2 pixels in from its top-left corner, and gives the cell editor: it starts with
/// the cell text and stores what it holds on every change (GridSetEditText).
class TTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TTableDelegate(TTableModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    /// Nothing: the editor has stored its text already.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    /// Enter was pressed in the editor.
    void EnterPressed(QWidget* editor);
    /// An arrow key with Shift was pressed in the editor.
    void ShiftArrowPressed(QWidget* editor, int key);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TTableModel& model_;
};

/// The grid view: Enter moves down the column; while Shift is held the grid does not start editing, so
/// Shift with the arrow keys extends the selection. In an open cell editor Shift types as usual (the
/// "E" and "+" of a number) and Shift with an arrow ends the editing and extends the selection.
class TTableGrid : public QTableView {
    Q_OBJECT
public:
    TTableGrid(TTableModel& model, QWidget* parent = nullptr);

    /// The grid cell that has the focus (column, row), at least (1, 1).
    QPoint CurrentCell() const;
    void SetCurrentCell(int column, int row);
    /// The selected cells as one rectangle (the current cell when nothing is selected).
    TGridRect Selection() const;
    /// Moves to the next row of the same column, when there is one.
    void MoveDown();
    /// Whether a cell editor is open.
    bool Editing() const { return state() == EditingState; }
    /// Closes the cell editor.
    void EndEditing(QWidget* editor);
    /// Turns the editing option off while Shift is held; it comes back on release.
    void SuspendEditing();

    TTableHeader* NameRow() const { return nameRow_; }
    TTableHeader* RunColumn() const { return runColumn_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TTableModel& model_;
    TTableHeader* nameRow_;
    TTableHeader* runColumn_;
    EditTriggers triggers_;
};

} // namespace bramoli
