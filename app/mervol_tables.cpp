// The Parametrics menu's table commands: New Table, Insert/Delete Vars, Alter Table and Insert/Delete
// Runs, each through its dialog on the one table there is.
#include "mervol.h"

#include "altervaluesdlg.h"
#include "appstate.h"
#include "insertrunsdlg.h"
#include "newtabledlg.h"
#include "platform.h"
#include "qtconv.h"
#include "tablefile.h"
#include "tableform.h"

#include <QAction>

#include <utility>

namespace bramoli {

namespace {

// Returns null when no table window is open, and also when the stored window is not a TTableForm,
// since qobject_cast gives null on a type mismatch.
TTableForm* CurrentTable() {
    return qobject_cast<TTableForm*>(AppState().TableForm.data());
}

} // namespace

// Both TableForm and CurrentForm are cleared before deleting, so neither is left pointing at a
// destroyed window. Deleting the parent widget removes the sub-window frame together with the form
// inside it.
void TDORVANELFORM::DiscardTableWindow() {
    // There is one table at a time: the open one goes without asking.
    if (TDocumentWindow* old = AppState().TableForm) {
        AppState().TableForm = nullptr;
        if (AppState().CurrentForm == old)
            AppState().CurrentForm = nullptr;
        delete old->parentWidget();
    }
}

void TDORVANELFORM::ShowNewTable(TTable table) {
    DiscardTableWindow();
    // The name is copied here because the table is moved into the form below and is not read after
    // that.
    const QString name = FromStd(table.FileName);
    // The grid is sized from the run count and the variable count before the table data is handed
    // over.
    auto* form = new TTableForm(table.RunCount, static_cast<int>(table.Variables.size()));
    form->SetTable(std::move(table));
    form->setWindowTitle(name);
    AddDocumentWindow(form);
    Table1->setText(QStringLiteral("Table ") + name);
    Table1->setEnabled(true);
}

void TDORVANELFORM::NewTable1Click() {
    // None of these commands change the table while its runs go on.
    if (AppState().TableRunning)
        return;
    TDocumentWindow* w = AppState().CurrentForm;
    // Only a deck editor, form or form-source window can start a table, because its file is the
    // deck that gets scanned.
    if (!w || !(w->Kind() == kindDeckEditor || w->Kind() == kindForm || w->Kind() == kindFormSource))
        return;
    const std::string deck = ToStd(w->FileName());
    const std::optional<TDeckConstantList> constants = DeckScanFor(AppState().Settings.UnitSystem)(deck);
    if (!constants) {
        ShowMsg(QStringLiteral("File ") + FromStd(deck) +
                    QStringLiteral(" does not have any KALMOS Constant statements."),
                MsgKind::WarningOkCancel, false);
        return;
    }
    TNewTableDlg dialog(deck, *constants, this);
    // A cancelled dialog, or one that yields no table, leaves any open table in place.
    if (dialog.exec() == QDialog::Accepted)
        if (std::optional<TTable> table = dialog.TakeTable())
            ShowNewTable(std::move(*table));
    UpdateMenu();
}

void TDORVANELFORM::InsertDeleteVars1Click() {
    if (AppState().TableRunning)
        return;
    TTableForm* form = CurrentTable();
    if (!form)
        return;
    // The dialog still opens on the existing table when the scan finds no constants; it then gets
    // an empty list.
    const std::optional<TDeckConstantList> constants =
        DeckScanFor(AppState().Settings.UnitSystem)(form->Table().DeckName.Text);
    TNewTableDlg dialog(form->Table(), constants.value_or(TDeckConstantList{}), this);
    if (dialog.exec() == QDialog::Accepted)
        form->TableChanged();
    UpdateMenu();
}

void TDORVANELFORM::AlterTable1Click() {
    if (AppState().TableRunning)
        return;
    TTableForm* form = CurrentTable();
    if (!form)
        return;
    TAlterValuesDlg dialog(form->Table(), this);
    // The form is refreshed on each change while the dialog is open, not only once after it
    // closes.
    dialog.OnTableChanged = [form] { form->TableChanged(); };
    dialog.exec();
    UpdateMenu();
}

void TDORVANELFORM::InsertDeleteRuns1Click() {
    if (AppState().TableRunning)
        return;
    TTableForm* form = CurrentTable();
    if (!form)
        return;
    TInsertRunsDlg dialog(form->Table(), this);
    if (dialog.exec() == QDialog::Accepted) {
        // When every run would be removed, the window is closed instead of refreshed.
        if (dialog.ClosesTable()) {
            // Every run would go: the table window closes, through its close question.
            if (QWidget* sub = form->parentWidget())
                sub->close();
        } else {
            form->TableChanged();
        }
    }
    UpdateMenu();
}

} // namespace bramoli
