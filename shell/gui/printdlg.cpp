/*
 * Runs the dialog that picks which open document windows to print, and in what order. Every list
 * item is a TWindowItem holding a guarded pointer to its window. Buttons and drops move items
 * between the two lists, and SetButtons keeps each button's enabled state matching the list
 * contents. Each showing refills both lists from the windows passed to SetWindows, discarding
 * earlier moves. OK hands the Print list to the application's print job.
 */
#include "printdlg.h"

#include "appstate.h"
#include "documentwindow.h"
#include "platform.h"
#include "printjob.h"
#include "printprogress.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace bramoli {

namespace {

/// A list item standing for a document window; sorted lists order them by text, letter case ignored.
class TWindowItem : public QListWidgetItem {
public:
    TWindowItem(const QString& text, TDocumentWindow* window) : QListWidgetItem(text), Window(window) {}
    // Used when a list sorts; for example "b.txt" sorts after "A.txt".
    bool operator<(const QListWidgetItem& other) const override {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
    // Becomes null when the window is destroyed, so ItemWindow returns null and WindowsToPrint
    // skips the item.
    QPointer<TDocumentWindow> Window;
};

/// A list that accepts every drag and reports a drop; the dialog moves the items itself, so the drag's
/// source never removes anything.
class TWindowList : public QListWidget {
public:
    // Set by the dialog; called after every accepted drop.
    std::function<void()> OnDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        // A copy action keeps the source view from removing the dragged rows itself. The move is
        // done by OnDrop, which moves the other list's selected items, just like the arrow
        // buttons.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        if (OnDrop)
            OnDrop();
    }
};

TWindowList* MakeList(QWidget* parent) {
    auto* list = new TWindowList;
    list->setParent(parent);
    // Extended selection lets Shift and Ctrl pick several windows to move at once.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::CopyAction);
    return list;
}

} // namespace

TPrintDlg::TPrintDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Windows to Print"));

    auto* src = MakeList(this);
    auto* dst = MakeList(this);
    // Only the window list is sorted; the Print list keeps insertion order, which is the print
    // order.
    src->setSortingEnabled(true);
    src->OnDrop = [this] { ExcludeBtnClick(); };
    dst->OnDrop = [this] { IncludeBtnClick(); };
    SrcList = src;
    DstList = dst;

    IncludeBtn = new QPushButton(QStringLiteral(">"), this);
    IncAllBtn = new QPushButton(QStringLiteral(">>"), this);
    ExcludeBtn = new QPushButton(QStringLiteral("<"), this);
    ExAllBtn = new QPushButton(QStringLiteral("<<"), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    // No help text exists for this dialog.
    HelpBtn->setEnabled(false);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        moves->addWidget(b);
    moves->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Windows:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Print:"), this), 0, 2);
    grid->addWidget(SrcList, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(DstList, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);

    connect(IncludeBtn, &QPushButton::clicked, this, &TPrintDlg::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TPrintDlg::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TPrintDlg::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TPrintDlg::ExcAllBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TPrintDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // With both lists still empty, every move button and OK start disabled until the first show
    // fills the lists.
    SetButtons();
}

QString TPrintDlg::ItemText(const QString& caption) {
    // For example, "Plot 3: RUN.PLT" has its colon at index 6, giving "Plot 3"; a plot caption
    // without a colon stays whole.
    if (caption.contains(QStringLiteral("Plot "))) {
        const qsizetype colon = caption.indexOf(QLatin1Char(':'));
        return colon < 0 ? caption : caption.left(colon);
    }
    const qsizetype separator =
        std::max(caption.lastIndexOf(QLatin1Char('/')), caption.lastIndexOf(QLatin1Char('\\')));
    // mid keeps the separator itself, so "C:\data\run.txt" gives "\run.txt".
    return separator < 0 ? caption : caption.mid(separator);
}

void TPrintDlg::SetWindows(const QList<TDocumentWindow*>& windows, TDocumentWindow* current) {
    // Stored as guarded pointers, so windows closed before the dialog shows are skipped by
    // FormActivate.
    windows_.clear();
    for (TDocumentWindow* w : windows)
        windows_ << w;
    current_ = current;
}

int TPrintDlg::Execute(const QList<TDocumentWindow*>& windows, TDocumentWindow* current) {
    SetWindows(windows, current);
    return exec();
}

void TPrintDlg::showEvent(QShowEvent* event) {
    // Filled before the base class shows the dialog, so the lists are complete when it appears.
    FormActivate();
    QDialog::showEvent(event);
}

void TPrintDlg::FormActivate() {
    SrcList->clear();
    DstList->clear();
    for (const auto& w : windows_) {
        // Closed windows and the current one are skipped; the current window goes alone into
        // Print.
        if (!w || w == current_)
            continue;
        SrcList->addItem(new TWindowItem(ItemText(w->windowTitle()), w));
    }
    if (current_)
        DstList->addItem(new TWindowItem(ItemText(current_->windowTitle()), current_));
    SetButtons();
}

TDocumentWindow* TPrintDlg::ItemWindow(const QListWidgetItem* item) {
    const auto* windowItem = dynamic_cast<const TWindowItem*>(item);
    return windowItem ? windowItem->Window.data() : nullptr;
}

QList<TDocumentWindow*> TPrintDlg::WindowsToPrint() const {
    QList<TDocumentWindow*> out;
    for (int i = 0; i < DstList->count(); ++i)
        if (TDocumentWindow* w = ItemWindow(DstList->item(i)))
            out << w;
    return out;
}

int TPrintDlg::GetFirstSelection(QListWidget* list) const {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return i;
    return -1;
}

void TPrintDlg::MoveSelected(QListWidget* from, QListWidget* to) {
    const int first = GetFirstSelection(from);
    // Walks backwards so takeItem never shifts a row still to be visited. For example, with rows 1
    // and 3 selected, row 3 is appended before row 1.
    for (int i = from->count() - 1; i >= 0; --i) {
        if (!from->item(i)->isSelected())
            continue;
        QListWidgetItem* item = from->takeItem(i);
        to->addItem(item);
        // Clears the carried selection so a later move out of the target list takes only what is
        // selected there.
        item->setSelected(false);
    }
    // For example, with rows 1 and 3 moved from four items, row 1 now holds the old row 2, and
    // that item gets selected.
    SetItem(from, first);
}

void TPrintDlg::SetItem(QListWidget* list, int i) {
    list->setFocus();
    if (i == -1)
        i = 0;
    // For example, with 2 items left, i = 3 becomes 1; with an empty list i becomes -1 and nothing
    // is selected.
    i = std::min(i, list->count() - 1);
    list->clearSelection();
    if (i >= 0) {
        // NoUpdate moves the current row without touching the selection, which is then set to just
        // this item.
        list->setCurrentRow(i, QItemSelectionModel::NoUpdate);
        list->item(i)->setSelected(true);
    }
    SetButtons();
}

void TPrintDlg::SetButtons() {
    // OK needs at least one window to print; each move direction needs items in the list it moves
    // from.
    const bool printing = DstList->count() > 0;
    const bool windows = SrcList->count() > 0;
    OKBtn->setEnabled(printing);
    IncludeBtn->setEnabled(windows);
    IncAllBtn->setEnabled(windows);
    ExcludeBtn->setEnabled(printing);
    ExAllBtn->setEnabled(printing);
}

void TPrintDlg::IncludeBtnClick() {
    MoveSelected(SrcList, DstList);
}
void TPrintDlg::ExcludeBtnClick() {
    MoveSelected(DstList, SrcList);
}

void TPrintDlg::IncAllBtnClick() {
    // Taking row 0 each time keeps the source's order in the Print list.
    while (SrcList->count() > 0)
        DstList->addItem(SrcList->takeItem(0));
    SetItem(SrcList, 0);
}

void TPrintDlg::ExcAllBtnClick() {
    while (DstList->count() > 0)
        SrcList->addItem(DstList->takeItem(0));
    // On the now empty list this only focuses it and refreshes the buttons.
    SetItem(DstList, 0);
}

void TPrintDlg::OKBtnClick() {
    if (DstList->count() == 0)
        return;
    QPrinter& printer = ThePrinter();
    // Where to print: a printer, or a PDF file when there is none.
    if (!ThePlatform().PrintDialog(printer))
        return;
    TPrintProgress progress(this);
    progress.ShowNow();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = AppState().PrintJob.Run(printer, WindowsToPrint(), error);
    // Restored before any error message, so the message does not show a busy cursor.
    QApplication::restoreOverrideCursor();
    progress.close();
    if (!ok)
        ShowMsg(QStringLiteral("Printing failed: ") + error + QStringLiteral("."), MsgKind::Error, true);
    // The dialog closes after a failure too, once the message has been shown.
    accept();
}

void PrintSetup() {
    ThePlatform().PrintSetupDialog(ThePrinter());
}

} // namespace bramoli
