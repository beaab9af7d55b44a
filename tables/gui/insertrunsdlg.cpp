/*
 * Builds the insert or delete runs dialog and passes its entries to InsertDeleteRuns, which edits
 * the table the dialog holds by reference. FormCreate lays out the widgets and wires them once,
 * then FormActivate loads the defaults of a TRunsRequest into them. OKBtnClick reads the widgets
 * back into a TRunsRequest. The TRunsError in the result decides whether the dialog closes or
 * which edit gets the focus back.
 */
#include "insertrunsdlg.h"

#include "platform.h"
#include "widgetnames.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bramoli {

namespace {

// The text is selected so the next keystrokes replace the refused entry.
void FocusRefused(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

} // namespace

TInsertRunsDlg::TInsertRunsDlg(TTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    FormCreate();
    FormActivate();
}

void TInsertRunsDlg::FormCreate() {
    setWindowTitle(QStringLiteral("Insert or Delete Table Runs"));

    RowsEdit = Named(new QLineEdit, "RowsEdit");
    InsertButton = Named(new QRadioButton(QStringLiteral("Insert Rows")), "InsertButton");
    DeleteButton = Named(new QRadioButton(QStringLiteral("Delete Rows")), "DeleteButton");
    Attop = Named(new QRadioButton(QStringLiteral("At top")), "Attop");
    Atbottom = Named(new QRadioButton(QStringLiteral("At bottom")), "Atbottom");
    AfterRow = Named(new QRadioButton(QStringLiteral("After row")), "AfterRow");
    AfterRowEdit = Named(new QLineEdit, "AfterRowEdit");
    OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");
    OKBtn->setDefault(true);

    auto* rows = new QHBoxLayout;
    auto* rowsLabel = new QLabel(QStringLiteral("No. of Rows"));
    rowsLabel->setBuddy(RowsEdit);
    rows->addWidget(rowsLabel);
    rows->addWidget(RowsEdit);

    auto* action = new QGroupBox;
    auto* actionLayout = new QVBoxLayout(action);
    actionLayout->addWidget(InsertButton);
    actionLayout->addWidget(DeleteButton);
    // Each set of radio buttons gets its own button group, so insert or delete and the position
    // are chosen independently.
    auto* actionGroup = new QButtonGroup(this);
    actionGroup->addButton(InsertButton);
    actionGroup->addButton(DeleteButton);

    auto* position = new QGroupBox;
    auto* positionLayout = new QGridLayout(position);
    positionLayout->addWidget(Attop, 0, 0);
    positionLayout->addWidget(Atbottom, 1, 0);
    positionLayout->addWidget(AfterRow, 2, 0);
    positionLayout->addWidget(AfterRowEdit, 2, 1);
    auto* positionGroup = new QButtonGroup(this);
    positionGroup->addButton(Attop);
    positionGroup->addButton(Atbottom);
    positionGroup->addButton(AfterRow);

    auto* choices = new QHBoxLayout;
    choices->addWidget(action);
    choices->addWidget(position);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(choices);
    layout->addLayout(bottom);

    // The row edit is usable only while "After row" is chosen. FormActivate also sets its first
    // state directly from the checked button.
    connect(AfterRow, &QRadioButton::toggled, AfterRowEdit, &QLineEdit::setEnabled);
    connect(OKBtn, &QPushButton::clicked, this, &TInsertRunsDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TInsertRunsDlg::FormActivate() {
    // The initial entries are a default-built TRunsRequest's own values, copied into the widgets.
    const TRunsRequest state;
    RowsEdit->setText(QString::fromStdString(state.Rows));
    (state.Insert ? InsertButton : DeleteButton)->setChecked(true);
    switch (state.Position) {
    case TRunsPosition::AtTop:
        Attop->setChecked(true);
        break;
    case TRunsPosition::AtBottom:
        Atbottom->setChecked(true);
        break;
    case TRunsPosition::AfterRow:
        AfterRow->setChecked(true);
        break;
    }
    AfterRowEdit->setText(QString::fromStdString(state.AfterRow));
    AfterRowEdit->setEnabled(AfterRow->isChecked());
}

void TInsertRunsDlg::OKBtnClick() {
    TRunsRequest request;
    request.Rows = RowsEdit->text().toStdString();
    // The default is insert unless Delete is checked, and at top unless another position is, so
    // the request is complete even when no button in a group is checked.
    request.Insert = !DeleteButton->isChecked();
    request.Position = AfterRow->isChecked()   ? TRunsPosition::AfterRow
                       : Atbottom->isChecked() ? TRunsPosition::AtBottom
                                               : TRunsPosition::AtTop;
    request.AfterRow = AfterRowEdit->text().toStdString();

    // The wait cursor is shown for the length of the table edit and restored right after.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TRunsResult result = InsertDeleteRuns(table_, request);
    QApplication::restoreOverrideCursor();

    switch (result.Error) {
    case TRunsError::None:
        // A request to delete every run leaves the table unchanged and sets CloseTable. The dialog
        // still closes normally, and the caller reads ClosesTable.
        closesTable_ = result.CloseTable;
        accept();
        return;
    case TRunsError::Rows:
    // Both errors concern the row count. The message is shown, or a beep sounds when there is
    // none, and the focus goes back to the rows edit.
    case TRunsError::TooManyRuns:
        if (!result.Message.empty())
            ShowMsg(QString::fromStdString(result.Message), MsgKind::Error);
        else
            Beep();
        FocusRefused(RowsEdit);
        return;
    // A refused row number is handled the same way, with the focus on the after-row edit.
    case TRunsError::AfterRow:
        if (!result.Message.empty())
            ShowMsg(QString::fromStdString(result.Message), MsgKind::Error);
        else
            Beep();
        FocusRefused(AfterRowEdit);
        return;
    }
}

} // namespace bramoli
