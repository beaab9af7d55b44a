// "Select Windows to Print": the open document windows in "Windows:", the ones to print in "Print:"; OK
// prints the second list as one print job. Items move with the four buttons or by drag and drop.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace bramoli {

class TDocumentWindow;

class TPrintDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPrintDlg(QWidget* parent = nullptr);

    /// The open document windows and the current one; the caller sets them before each showing.
    void SetWindows(const QList<TDocumentWindow*>& windows, TDocumentWindow* current);
    /// SetWindows, then the dialog runs modally (it prints on OK).
    int Execute(const QList<TDocumentWindow*>& windows, TDocumentWindow* current);

    /// The list text of a window caption: "Plot 3: RUN.PLT" gives "Plot 3"; a path gives its last separator
    /// ("/" or "\") and what follows; anything else stays as it is.
    static QString ItemText(const QString& caption);

    /// Refills the lists: the current window in "Print:", every other one in "Windows:".
    void FormActivate();
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    /// Asks the platform's print dialog where to print (a printer or a PDF file), then prints the windows of
    /// "Print:" in order with the progress window shown, and closes the dialog.
    void OKBtnClick();

    /// Moves the selected items of from, bottom one first, to the end of to; then selects in from the item at
    /// the index of the first one moved.
    void MoveSelected(QListWidget* from, QListWidget* to);
    /// Index of the first selected item, -1 when none.
    int GetFirstSelection(QListWidget* list) const;
    /// Focuses the list and selects item i (0 for -1, at most the last one).
    void SetItem(QListWidget* list, int i);
    void SetButtons();

    /// The windows of "Print:" in list order (windows closed meanwhile left out).
    QList<TDocumentWindow*> WindowsToPrint() const;
    /// The document window an item of either list stands for.
    static TDocumentWindow* ItemWindow(const QListWidgetItem* item);

    QListWidget* SrcList;
    QListWidget* DstList;
    QPushButton *IncludeBtn, *IncAllBtn, *ExcludeBtn, *ExAllBtn;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QPointer<TDocumentWindow>> windows_;
    QPointer<TDocumentWindow> current_;
};

/// File > Print Setup: the platform's printer setup dialog on the program's printer.
void PrintSetup();

} // namespace bramoli
