// Menu enabling by the kind of the active document window, and the routing of the Edit commands.
#include "mervol.h"

#include "paths.h"
#include "qtconv.h"
#include "shellglobals.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>

namespace bramoli {

namespace {

// One cell of the enabling table: Y, N, or unchanged.
enum Cell { Y, N, U };

void Apply(QAction* a, Cell c) {
    if (c != U)
        a->setEnabled(c == Y);
}

bool IsDeckExtension(const QString& fileName) {
    const std::string ext = ExtensionKey(ToStd(fileName));
    return ext == ".DCK" || ext == ".QVD" || ext == ".D15" || ext == ".D16";
}

bool IsView(int kind) { return kind == kindListingView || kind == kindLogView || kind == kindOutputView; }
bool IsText(int kind) { return kind == kindDeckEditor || kind == kindTextEditor; }

} // namespace

void TDORVANELFORM::UpdateMenu() {
    if (!CurrentForm || DocumentWindows().isEmpty()) {
        for (QAction* a : {RunTable1, Print1, Edit1->menuAction(), Parametrics1->menuAction(), OverlayPlot1,
                           ModifyPlot1, Save1, Saveas1})
            a->setEnabled(false);
        return;
    }
    for (QAction* a : {Save1, Saveas1, Print1, Parametrics1->menuAction(), KALMOS1->menuAction(),
                       Edit1->menuAction(), RebuildKALMOS1})
        a->setEnabled(true);
    for (QAction* a : {OverlayPlot1, ModifyPlot1, CompileModule1})
        a->setEnabled(false);

    const int kind = CurrentForm->Kind();
    struct Row {
        Cell find, replace, searchAgain, copy, cut, paste, calc, compile, runTable, table, modifyPlot, overlay;
    };
    Row r{U, U, U, U, U, U, U, U, U, U, U, U};
    Cell undo = U;
    if (IsText(kind)) {
        const Cell deck = IsDeckExtension(CurrentForm->FileName()) ? Y : N;
        const Cell fortran = ExtensionKey(ToStd(CurrentForm->FileName())) == ".FOR" ? Y : U;
        r = {Y, Y, Y, Y, Y, Y, deck, fortran, N, N, N, U};
        undo = EditForm ? Y : U;
    } else if (kind == kindFormSource) {
        r = {Y, Y, Y, Y, Y, Y, Y, N, N, N, N, U};
        undo = Y;
    } else if (kind == kindForm) {
        r = {N, N, N, Y, Y, Y, Y, N, N, N, N, U};
        undo = N;
    } else if (IsView(kind)) {
        r = {Y, N, Y, Y, N, N, N, N, N, N, N, U};
        undo = N;
    } else if (kind == kindPlot) {
        r = {N, N, N, Y, N, N, N, N, N, U, Y, Y};
        undo = N;
    } else if (kind == kindTable) {
        // Modify Plot works on plot windows only, so it stays off for a table.
        r = {N, N, Y, Y, Y, Y, N, N, Y, Y, N, U};
        undo = N;
    }
    Apply(Find1, r.find);
    Apply(Replace1, r.replace);
    Apply(SearchAgain1, r.searchAgain);
    Apply(Copy1, r.copy);
    Apply(Cut1, r.cut);
    Apply(Undo1, undo);
    Apply(Paste1, r.paste);
    Apply(NewTable1, r.calc);
    Apply(Calculate1, r.calc);
    Apply(CompileModule1, r.compile);
    Apply(RunTable1, r.runTable);
    Apply(AlterTable1, r.table);
    Apply(InsertDeleteRuns1, r.table);
    Apply(InsertDeleteVars1, r.table);
    Apply(ModifyPlot1, r.modifyPlot);
    Apply(OverlayPlot1, r.overlay);
}

void TDORVANELFORM::Undo1Click() {
    if (CurrentForm && CurrentForm->Kind() == kindFormSource)
        CurrentForm->EditUndo();
    else if (EditForm)
        EditForm->EditUndo();
}

void TDORVANELFORM::Cut1Click() {
    if (!CurrentForm)
        return;
    const int kind = CurrentForm->Kind();
    if (IsText(kind) || kind == kindForm || kind == kindFormSource || kind == kindTable)
        CurrentForm->EditCut();
    UpdateMenu();
}

void TDORVANELFORM::Copy1Click() {
    if (!CurrentForm)
        return;
    const int kind = CurrentForm->Kind();
    if (IsText(kind) || kind == kindForm || kind == kindFormSource || IsView(kind) || kind == kindTable)
        CurrentForm->EditCopy();
}

void TDORVANELFORM::Paste1Click() {
    if (!CurrentForm)
        return;
    const int kind = CurrentForm->Kind();
    if (IsText(kind) || kind == kindForm || kind == kindFormSource || kind == kindTable)
        CurrentForm->EditPaste();
    UpdateMenu();
}

void TDORVANELFORM::Find1Click() {
    if (!CurrentForm)
        return;
    const int kind = CurrentForm->Kind();
    if (IsText(kind) || kind == kindFormSource || IsView(kind))
        CurrentForm->ShowFind();
    LastSearchWasFind = true;
    LastSearchWasReplace = false;
    UpdateMenu();
}

void TDORVANELFORM::Replace1Click() {
    if (!CurrentForm)
        return;
    const int kind = CurrentForm->Kind();
    if (!IsText(kind) && kind != kindFormSource)
        return;
    CurrentForm->ShowReplace();
    LastSearchWasFind = false;
    LastSearchWasReplace = true;
    UpdateMenu();
}

void TDORVANELFORM::SearchAgain1Click() {
    if (CurrentForm) {
        const int kind = CurrentForm->Kind();
        if (IsText(kind) || kind == kindFormSource) {
            if (LastSearchWasFind)
                CurrentForm->RepeatFind();
            if (LastSearchWasReplace)
                CurrentForm->RepeatReplace();
        } else if (IsView(kind)) {
            CurrentForm->RepeatFind();
        }
    }
    UpdateMenu();
}

} // namespace bramoli
