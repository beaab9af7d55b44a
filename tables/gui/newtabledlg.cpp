/*
 * Builds the dialog that picks which deck parameters become table variables, either for a new
 * table with a run count or for an existing table's variables. Two TParameterList widgets show
 * lists_.Source and lists_.Destination. The buttons and drags between the lists only ask
 * MoveSelected or MoveAll to change lists_. Refresh then clears and refills both widgets from
 * lists_. OKBtnClick either sets the existing table's variables or builds a new table, which
 * TakeTable hands to the caller.
 */
#include "newtabledlg.h"

#include "listselection.h"
#include "platform.h"
#include "qtconv.h"
#include "widgetnames.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace bramoli {

namespace {} // namespace

// ---- TParameterList -----------------------------------------------------------------------------

TParameterList::TParameterList(QWidget* parent) : QListWidget(parent) {
    // Extended selection lets several parameters be moved at once with Shift and Ctrl.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A copy, never a move: the view would otherwise remove the dragged rows itself, while the dialog
    // moves the entries and fills both lists again.
    setDefaultDropAction(Qt::CopyAction);
}

// A format of its own keeps drags from other widgets or programs from being accepted.
QString TParameterList::MimeFormat() {
    return QStringLiteral("application/x-bramoli-table-parameters");
}

QStringList TParameterList::mimeTypes() const {
    return {MimeFormat()};
}

// The payload is only the sending list's object name, not the items. The receiver moves the
// sender's current selection, which holds the dragged rows.
QMimeData* TParameterList::mimeData(const QList<QListWidgetItem*>& /*items*/) const {
    auto* data = new QMimeData;
    data->setData(MimeFormat(), objectName().toUtf8());
    return data;
}

// Accepts only data sent by the partner list, so a drop back onto the same list or from elsewhere
// is refused. This needs the two lists to have different object names, which FormCreate gives
// them.
bool TParameterList::FromPartner(const QMimeData* data) const {
    return Partner != nullptr && data != nullptr && data->hasFormat(MimeFormat()) &&
           data->data(MimeFormat()) == Partner->objectName().toUtf8();
}

// Copy is forced here and in the move and drop events, so the view never removes the dragged rows
// itself.
void TParameterList::dragEnterEvent(QDragEnterEvent* event) {
    if (FromPartner(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TParameterList::dragMoveEvent(QDragMoveEvent* event) {
    if (FromPartner(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TParameterList::dropEvent(QDropEvent* event) {
    if (!FromPartner(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The dialog connects this signal to the move in the matching direction.
    emit DroppedFromPartner();
}

// ---- TNewTableDlg -------------------------------------------------------------------------------

TNewTableDlg::TNewTableDlg(const std::string& deck, const TDeckConstantList& constants, QWidget* parent)
    : QDialog(parent), deck_(deck), constants_(constants) {
    // With no table given, OK builds a new table for the deck.
    FormCreate();
    FormActivate();
}

TNewTableDlg::TNewTableDlg(TTable& table, const TDeckConstantList& constants, QWidget* parent)
    : QDialog(parent), deck_(table.DeckName.Text), constants_(constants), table_(&table) {
    FormCreate();
    FormActivate();
}

void TNewTableDlg::FormCreate() {
    setWindowTitle(QStringLiteral("New Parametric Table"));

    Runs = Named(new QLineEdit(QStringLiteral("10")), "Runs");
    SrcList = Named(new TParameterList, "SrcList");
    DstList = Named(new TParameterList, "DstList");
    SrcList->Partner = DstList;
    DstList->Partner = SrcList;
    IncludeBtn = Named(new QPushButton(QStringLiteral(">")), "IncludeBtn");
    IncAllBtn = Named(new QPushButton(QStringLiteral(">>")), "IncAllBtn");
    ExcludeBtn = Named(new QPushButton(QStringLiteral("<")), "ExcludeBtn");
    ExAllBtn = Named(new QPushButton(QStringLiteral("<<")), "ExAllBtn");
    // With auto-default off, a focused arrow button does not take over Enter from OK.
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        b->setAutoDefault(false);
    auto* panel = Named(new QFrame, "Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    Label1 = Named(new QLabel, "Label1");
    Label2 = Named(new QLabel, "Label2");
    OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");
    OKBtn->setDefault(true);

    auto* runs = new QHBoxLayout;
    auto* runsLabel = new QLabel(QStringLiteral("No. of Runs"));
    runsLabel->setBuddy(Runs);
    runs->addWidget(runsLabel);
    runs->addWidget(Runs);
    runs->addStretch(1);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Parameters in File")), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Parameters in Table")), 0, 2);
    lists->addWidget(SrcList, 1, 0);
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(DstList, 1, 2);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(Label1);
    panelLayout->addWidget(Label2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(runs);
    layout->addLayout(lists, 1);
    layout->addWidget(panel);
    layout->addLayout(bottom);

    connect(IncludeBtn, &QPushButton::clicked, this, &TNewTableDlg::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TNewTableDlg::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TNewTableDlg::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TNewTableDlg::ExAllBtnClick);
    // A drop on the source list came from the table list, so it excludes; a drop on the table list
    // includes.
    connect(SrcList, &TParameterList::DroppedFromPartner, this, &TNewTableDlg::ExcludeBtnClick);
    connect(DstList, &TParameterList::DroppedFromPartner, this, &TNewTableDlg::IncludeBtnClick);
    // The item chosen (by a click, the keys or an accessibility client) shows its range and label.
    for (QListWidget* list : {static_cast<QListWidget*>(SrcList), static_cast<QListWidget*>(DstList)}) {
        CurrentFollowsSelection(list);
        // A null item, as when Fill clears a list, shows nothing.
        connect(list, &QListWidget::currentItemChanged, this, [this, list](QListWidgetItem* item) {
            if (item)
                ShowItem(list, item);
        });
    }
    connect(OKBtn, &QPushButton::clicked, this, &TNewTableDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewTableDlg::FormActivate() {
    // The starting lists are either the table's variables against the rest or the deck constants
    // for a new table.
    lists_ = VariablesMode() ? VariableLists(*table_, constants_) : NewTableLists(constants_);
    // The run count belongs to the table in variables mode: the runs are changed by their own dialog.
    if (VariablesMode())
        Runs->setText(QString::number(table_->RunCount));
    Runs->setEnabled(!VariablesMode());
    // The proposed run count is replaced by what the user types.
    Runs->selectAll();
    Fill(SrcList, lists_.Source);
    Fill(DstList, lists_.Destination);
    Label1->clear();
    Label2->clear();
    SetButtons();
}

// Items are added in vector order, so a widget row is also an index into lists_, which ShowItem
// relies on.
void TNewTableDlg::Fill(QListWidget* list, const std::vector<TTableItem>& items) {
    list->clear();
    for (const TTableItem& item : items)
        list->addItem(FromStoredText(item.Name));
}

void TNewTableDlg::ShowItem(QListWidget* list, QListWidgetItem* item) {
    const auto& items = list == SrcList ? lists_.Source : lists_.Destination;
    const int row = list->row(item);
    // A row outside the vector is ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= items.size())
        return;
    Label1->setText(FromStoredText(items[static_cast<std::size_t>(row)].RangeText));
    Label2->setText(FromStoredText(items[static_cast<std::size_t>(row)].Label));
}

void TNewTableDlg::SetButtons() {
    const bool source = SrcList->count() > 0;
    const bool destination = DstList->count() > 0;
    IncludeBtn->setEnabled(source);
    IncAllBtn->setEnabled(source);
    ExcludeBtn->setEnabled(destination);
    ExAllBtn->setEnabled(destination);
    // OK needs at least one parameter in the table list.
    OKBtn->setEnabled(destination);
}

void TNewTableDlg::MoveSelection(bool toTable) {
    QListWidget* from = toTable ? SrcList : DstList;
    std::vector<int> selected;
    // Collects the rows of the selected items in the list they leave. With nothing selected,
    // nothing moves.
    for (const QModelIndex& index : from->selectionModel()->selectedRows())
        selected.push_back(index.row());
    if (selected.empty())
        return;
    // The returned row is selected in the list the items left, so repeated clicks carry on through
    // that list.
    Refresh(toTable, MoveSelected(lists_, toTable, selected));
}

void TNewTableDlg::Refresh(bool toTable, int row) {
    Fill(SrcList, lists_.Source);
    Fill(DstList, lists_.Destination);
    QListWidget* left = toTable ? SrcList : DstList;
    left->setFocus();
    // A row of -1 or past the end, for example when that list is now empty, leaves nothing
    // selected.
    if (row >= 0 && row < left->count()) {
        left->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    SetButtons();
}

void TNewTableDlg::IncludeBtnClick() {
    MoveSelection(true);
}

void TNewTableDlg::ExcludeBtnClick() {
    MoveSelection(false);
}

void TNewTableDlg::IncAllBtnClick() {
    Refresh(true, MoveAll(lists_, true));
}

void TNewTableDlg::ExAllBtnClick() {
    Refresh(false, MoveAll(lists_, false));
}

void TNewTableDlg::OKBtnClick() {
    if (lists_.Destination.empty())
        return;
    if (VariablesMode()) {
        // In variables mode the run count is not read: the table's variables are replaced and the
        // dialog closes.
        SetTableVariables(*table_, TableNames(lists_));
        accept();
        return;
    }
    std::string message;
    const std::optional<int> runs = ParseRunCount(Runs->text().toStdString(), message);
    if (!runs) {
        // A bad count keeps the dialog open with the count selected for retyping.
        ShowMsg(QString::fromStdString(message), MsgKind::Error);
        Runs->setFocus();
        Runs->selectAll();
        return;
    }
    TTable table = NewTable(deck_, TableNames(lists_), *runs);
    table.FileName = TableFileNameForDeck(deck_);
    // A new table is changed until it is saved.
    table.Changed = true;
    result_ = std::move(table);
    accept();
}

std::optional<TTable> TNewTableDlg::TakeTable() {
    // Moving out of the optional leaves it holding a moved-from table, so it is reset; a second
    // call returns none.
    std::optional<TTable> table = std::move(result_);
    result_.reset();
    return table;
}

} // namespace bramoli
