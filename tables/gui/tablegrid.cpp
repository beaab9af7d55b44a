/*
 * Provides the table window's grid: a flat Qt model over a TTable and its result columns, headers
 * and cells drawn in the window's own style, a cell editor that writes every keystroke straight
 * into the table, and a view that handles Enter and Shift itself. The model turns 1-based grid
 * coordinates into 0-based model indexes and reads cells through GetS. The editor writes through
 * GridSetEditText, then CellsEdited repaints the cells and emits Edited. Failed-run marks live in
 * the model until SetFailedRuns replaces them or Reshaped clears them.
 */
#include "tablegrid.h"

#include "runprogress.h"
#include "shellglobals.h"

#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <climits>

namespace bramoli {

// Gives an empty string when there is no cell for (run, quantity) or the cell has no value. The
// formatting variable is built once and shared by every call.
std::string TTableResultColumns::Text(int quantity, int run) const {
    const TResultCell* cell = Values.Cell(run, static_cast<std::size_t>(quantity));
    if (!cell || !cell->Value)
        return {};
    // Shown as an automatic-format variable shows its values.
    static const TTableVariable shown = NewTableVariable({}, 0, 0);
    return CellText(shown, *cell->Value);
}

// Data cells and headers both use this shade. The header painter also relies on it being present:
// a horizontal section that answers BackgroundRole is drawn as a result column.
QColor ResultColumnShade() {
    return QColor(232, 236, 244);
}

// Holds references, not copies, so the table and the result columns must outlive the model.
TTableModel::TTableModel(TTable& table, const TTableResultColumns& results, QObject* parent)
    : QAbstractTableModel(parent), table_(table), results_(results) {}

int TTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.RunCount;
}

// Variables first, then result quantities. For example, 3 variables and 2 quantities give 5
// columns, and model columns 3 and 4 are results.
int TTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.Variables.size()) + results_.Count();
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (IsResultColumn(index.column())) {
        // With 3 variables, model column 4 is quantity 1; model row 0 is run 1.
        const int quantity = index.column() - static_cast<int>(table_.Variables.size());
        const int run = index.row() + 1;
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(results_.Text(quantity, run));
        case Qt::BackgroundRole:
            return ResultColumnShade();
        case Qt::ToolTipRole: {
            const TResultCell* cell = results_.Values.Cell(run, static_cast<std::size_t>(quantity));
            // A tooltip appears only for a cell that exists, has no value and carries a reason.
            if (cell && !cell->Value && !cell->Reason.empty())
                return QString::fromStdString(cell->Reason);
            return {};
        }
        default:
            return {};
        }
    }
    // Variable cells answer only the display and edit roles, and both give the same GetS text; the
    // editor starts from the edit role.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return QString::fromStdString(GetS(table_, index.column() + 1, index.row() + 1));
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section < 0)
        return {};
    if (orientation == Qt::Vertical) {
        // Run numbers are 1-based, so section 2 looks up run 3. If run 3 failed it shows "3 !".
        const auto failed = failed_.find(section + 1);
        if (role == Qt::DisplayRole)
            return failed == failed_.end() ? QVariant(section + 1)
                                           : QVariant(QString::number(section + 1) + " !");
        // Colour and tooltip are answered only for failed runs, so the header painter falls back
        // to black for all other runs.
        if (failed == failed_.end())
            return {};
        if (role == Qt::ForegroundRole)
            return QColor(Qt::red);
        if (role == Qt::ToolTipRole) {
            const auto why = failedWhy_.find(section + 1);
            // A run's own text wins over the text built from its exit code.
            return why != failedWhy_.end() ? why->second : RunFailedText(section + 1, failed->second);
        }
        return {};
    }
    if (section >= columnCount())
        return {};
    if (IsResultColumn(section)) {
        if (role == Qt::BackgroundRole)
            return ResultColumnShade();
        if (role == Qt::DisplayRole)
            return QString::fromStdString(
                results_.Quantities[static_cast<std::size_t>(section) - table_.Variables.size()].Caption);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    // Grid row 0 holds the variables' names.
    return QString::fromStdString(GetS(table_, section + 1, 0));
}

Qt::ItemFlags TTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // TableRunning is read at every call, so result columns, and every cell while a table runs,
    // can be selected but not edited.
    if (IsResultColumn(index.column()) || AppState().TableRunning)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void TTableModel::Reshaped() {
    // The marks are cleared inside the reset, so the views, which re-query everything on
    // endResetModel, never show old marks against the new rows.
    beginResetModel();
    failed_.clear();
    failedWhy_.clear();
    endResetModel();
}

void TTableModel::SetFailedRuns(std::map<int, int> failed, std::map<int, QString> why) {
    failed_ = std::move(failed);
    failedWhy_ = std::move(why);
    // The emit is skipped with no rows, because 0 .. -1 is no valid range.
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void TTableModel::CellsEdited(const TGridRect& r) {
    // Views repaint first; whoever listens to Edited then sees the table already redrawn.
    ValuesChanged(r);
    emit Edited(r);
}

void TTableModel::ValuesChanged(const TGridRect& r) {
    // This early return also keeps std::clamp from being given an upper bound below its lower
    // bound.
    if (rowCount() == 0 || columnCount() == 0)
        return;
    // The rectangle is in grid coordinates and clamped to the model. For example, (0,0)-(10,10) on
    // 5 runs and 3 columns becomes model indexes (0,0)-(4,2).
    const int top = std::clamp(r.Top, 1, rowCount()) - 1, bottom = std::clamp(r.Bottom, 1, rowCount()) - 1;
    const int left = std::clamp(r.Left, 1, columnCount()) - 1,
              right = std::clamp(r.Right, 1, columnCount()) - 1;
    emit dataChanged(index(top, left), index(bottom, right), {Qt::DisplayRole});
}

TTableHeader::TTableHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
    // Clicks on the headers are handled by the mouse overrides below, not by QHeaderView.
    setSectionsClickable(false);
    setHighlightSections(false);
}

void TTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().mid().color());
    // Only the right and bottom edges are drawn, so neighbouring sections share one line.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    if (orientation() == Qt::Vertical) {
        const QVariant color =
            model() ? model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole) : QVariant();
        // The model's foreground colour marks a failed run in red; every other run is drawn in
        // black.
        painter->setPen(color.isValid() ? color.value<QColor>() : QColor(Qt::black));
        painter->setFont(font());
        const QFontMetrics m(painter->font());
        painter->drawText(rect.left() + 10, rect.top() + 2 + m.ascent(), text);
    } else if (const QVariant shade =
                   model() ? model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole)
                           : QVariant();
               shade.isValid()) {
        // A result column: shaded, its caption centred; it has no column number.
        painter->fillRect(rect.adjusted(0, 0, -1, -1), shade.value<QColor>());
        QFont name(QStringLiteral("Arial"));
        name.setPointSize(9);
        name.setItalic(true);
        painter->setFont(name);
        painter->setPen(Qt::black);
        painter->drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text);
    } else {
        // The column number small and green in the corner, the name centred below it.
        QFont small(QStringLiteral("Arial"));
        small.setPointSize(6);
        painter->setFont(small);
        painter->setPen(QColor(0, 128, 0));
        painter->drawText(rect.left() + 2, rect.top() + 2 + QFontMetrics(small).ascent(),
                          QString::number(logicalIndex + 1));
        QFont name(QStringLiteral("Arial"));
        name.setPointSize(10);
        painter->setFont(name);
        painter->setPen(Qt::black);
        const QFontMetrics m(name);
        // Centres the name, but never starts it left of the cell. For example, a 120-pixel name in
        // a 91-pixel column gives (91 - 120) / 2 = -14, which becomes 1.
        const int x = std::max(1, (rect.width() - m.horizontalAdvance(text)) / 2);
        painter->drawText(rect.left() + x, rect.top() + 10 + m.ascent(), text);
    }
    painter->restore();
}

void TTableHeader::mousePressEvent(QMouseEvent* event) {
    // The press is not passed to QHeaderView, so a header click selects no row or column;
    // listeners get Pressed instead.
    event->accept();
    emit Pressed();
}

void TTableHeader::mouseMoveEvent(QMouseEvent* event) {
    // Swallowing moves, releases and double-clicks as well rules out drag selection and section
    // resizing.
    event->accept();
}

void TTableHeader::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TTableHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

TTableDelegate::TTableDelegate(TTableModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

void TTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const bool selected = o.state & QStyle::State_Selected;
    // The selection highlight takes the place of the result shade.
    if (selected)
        painter->fillRect(o.rect, o.palette.highlight());
    else if (const QVariant shade = index.data(Qt::BackgroundRole); shade.isValid())
        painter->fillRect(o.rect, shade.value<QColor>());
    painter->save();
    painter->setPen(selected ? o.palette.highlightedText().color() : o.palette.text().color());
    const QFontMetrics m(o.font);
    painter->setFont(o.font);
    // The clip keeps long text from spilling into the next cell.
    painter->setClipRect(o.rect);
    painter->drawText(o.rect.left() + 2, o.rect.top() + 2 + m.ascent(), o.text);
    painter->restore();
}

QWidget* TTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // Captured in grid coordinates, as GridSetEditText takes them.
    const int column = index.column() + 1, row = index.row() + 1;
    // Every change of the text is stored at once, as far as it reads as a value.
    connect(editor, &QLineEdit::textChanged, this, [this, column, row, editor](const QString& text) {
        // setEditorData calls setText before it sets "filled", so the text it loads is not written
        // back as an edit.
        if (!editor->property("filled").toBool())
            return;
        // Only text that GridSetEditText accepts is reported, as a one-cell rectangle.
        if (GridSetEditText(model_.Table(), column, row, text.toStdString()))
            model_.CellsEdited({column, row, column, row});
    });
    return editor;
}

void TTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Filled once, when editing starts; later changes of the value come from the editor itself and
    // must not rewrite what the user is typing.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || line->property("filled").toBool())
        return;
    line->setText(index.data(Qt::EditRole).toString());
    line->setProperty("filled", true);
}

// The editor's lambda has stored the text already, so there is nothing to commit here.
void TTableDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

bool TTableDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter is consumed so the base delegate does not commit and close the editor itself;
            // the grid closes it and moves down.
            emit EnterPressed(qobject_cast<QWidget*>(object));
            return true;
        }
        // Shift alone types the letters and signs of a number; with an arrow it selects cells.
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                           key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        if (arrow && key->modifiers().testFlag(Qt::ShiftModifier)) {
            emit ShiftArrowPressed(qobject_cast<QWidget*>(object), key->key());
            return true;
        }
    }
    // All other keys, plain Shift included, reach the editor as usual.
    return QStyledItemDelegate::eventFilter(object, event);
}

TTableGrid::TTableGrid(TTableModel& model, QWidget* parent)
    : QTableView(parent), model_(model), nameRow_(new TTableHeader(Qt::Horizontal, this)),
      runColumn_(new TTableHeader(Qt::Vertical, this)) {
    setHorizontalHeader(nameRow_);
    setVerticalHeader(runColumn_);
    setModel(&model_);
    auto* delegate = new TTableDelegate(model_, this);
    setItemDelegate(delegate);
    connect(delegate, &TTableDelegate::EnterPressed, this, [this](QWidget* editor) {
        EndEditing(editor);
        MoveDown();
    });
    // The editor is closed and editing switched off before the key is replayed. Calling
    // QTableView::keyPressEvent directly skips this class's override, so the replayed Shift+arrow
    // extends the selection instead of opening an editor.
    connect(delegate, &TTableDelegate::ShiftArrowPressed, this, [this](QWidget* editor, int key) {
        EndEditing(editor);
        SuspendEditing();
        QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
        QTableView::keyPressEvent(&press);
    });

    nameRow_->setSectionResizeMode(QHeaderView::Fixed);
    nameRow_->setDefaultSectionSize(TableColumnWidth);
    nameRow_->setFixedHeight(TableNameRowHeight);
    runColumn_->setSectionResizeMode(QHeaderView::Fixed);
    runColumn_->setDefaultSectionSize(TableRowHeight);
    runColumn_->setFixedWidth(TableRunColumnWidth);
    runColumn_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCornerButtonEnabled(false);
    // With a contiguous selection, the bounding rectangle that Selection returns covers exactly
    // the selected cells.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(true);
    // Kept so that keyReleaseEvent can restore these triggers after SuspendEditing.
    triggers_ = QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                QAbstractItemView::EditKeyPressed;
    setEditTriggers(triggers_);
}

QPoint TTableGrid::CurrentCell() const {
    const QModelIndex i = currentIndex();
    // Falls back to (1,1) when no cell is current, even for an empty table.
    return i.isValid() ? QPoint(i.column() + 1, i.row() + 1) : QPoint(1, 1);
}

void TTableGrid::SetCurrentCell(int column, int row) {
    setCurrentIndex(model_.index(row - 1, column - 1));
}

TGridRect TTableGrid::Selection() const {
    const QPoint current = CurrentCell();
    TGridRect r{current.x(), current.y(), current.x(), current.y()};
    const QItemSelection s = selectionModel() ? selectionModel()->selection() : QItemSelection();
    if (s.isEmpty())
        return r;
    // Starts from an empty bounding box so the first range sets every side. For example, rows 0..1
    // of column 2 give (3,1)-(3,2).
    r = {INT_MAX, INT_MAX, 0, 0};
    for (const QItemSelectionRange& range : s) {
        r.Left = std::min(r.Left, range.left() + 1);
        r.Top = std::min(r.Top, range.top() + 1);
        r.Right = std::max(r.Right, range.right() + 1);
        r.Bottom = std::max(r.Bottom, range.bottom() + 1);
    }
    return r;
}

void TTableGrid::MoveDown() {
    const QPoint c = CurrentCell();
    // On the last run the current cell stays where it is.
    if (c.y() < model_.rowCount())
        SetCurrentCell(c.x(), c.y() + 1);
}

void TTableGrid::EndEditing(QWidget* editor) {
    // The editor has stored its text already; closing it commits nothing more.
    if (editor && state() == EditingState)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Focus goes back to the grid so that the following keys reach its keyPressEvent.
    setFocus();
}

void TTableGrid::SuspendEditing() {
    setEditTriggers(NoEditTriggers);
}

void TTableGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves down without opening an editor.
        MoveDown();
        return;
    case Qt::Key_Shift:
        // With AnyKeyPressed on, a Shift+arrow would otherwise start editing; the triggers stay
        // off until Shift is released.
        SuspendEditing();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void TTableGrid::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift)
        setEditTriggers(triggers_);
    QTableView::keyReleaseEvent(event);
}

} // namespace bramoli
