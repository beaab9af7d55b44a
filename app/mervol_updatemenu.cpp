// Menu enabling from what the active document window declares it takes, and the routing of the Edit
// commands to it. Both read the window's Capabilities, so an enabled command always reaches the window.
#include "mervol.h"

#include "plotfollow.h"
#include "plotform.h"
#include "shellglobals.h"
#include "tableform.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>

namespace bramoli {

namespace {

TWindowCapabilities CapabilitiesOf(const TDocumentWindow* w) {
    return w ? w->Capabilities() : TWindowCapabilities{};
}

} // namespace

TDocumentWindow* TDORVANELFORM::UndoTarget() const {
    if (!AppState().CurrentForm)
        return nullptr;
    switch (AppState().CurrentForm->Capabilities().Undo) {
    case TUndoTarget::Self:
        return AppState().CurrentForm;
    case TUndoTarget::LastEditor:
        return AppState().EditForm;
    case TUndoTarget::None:
        break;
    }
    return nullptr;
}

void TDORVANELFORM::UpdateMenu() {
    // Cluster runs act on the active table window while no table run goes on.
    const bool clusterTable = qobject_cast<const TTableForm*>(AppState().CurrentForm.data()) &&
                              !DocumentWindows().isEmpty() && !AppState().TableRunning;
    for (QAction* a : {RunOnCluster1, Collect1})
        a->setEnabled(clusterTable);
    if (!AppState().CurrentForm || DocumentWindows().isEmpty()) {
        for (QAction* a : {RunTable1, Print1, Edit1->menuAction(), Parametrics1->menuAction(), OverlayPlot1,
                           ModifyPlot1, Save1, Saveas1, ExportPlot1, RunFailedRows1, ZoomMode1, PanMode1,
                           ZoomBack1, ZoomForward1, ResetZoom1, ApplyView1})
            a->setEnabled(false);
        for (QAction* a : {ZoomMode1, PanMode1})
            a->setChecked(false);
        // "Stop table" stays within reach while the table's runs go on.
        RunTable1->setEnabled(AppState().TableRunning);
        return;
    }
    // Save acts on every open window and Print offers those that print; the rest act on the active one.
    for (QAction* a :
         {Save1, Parametrics1->menuAction(), KALMOS1->menuAction(), Edit1->menuAction(), RebuildKALMOS1})
        a->setEnabled(true);
    bool anyPrintable = false;
    for (TDocumentWindow* w : DocumentWindows())
        anyPrintable = anyPrintable || w->Capabilities().Print;
    Print1->setEnabled(anyPrintable);

    const TWindowCapabilities c = AppState().CurrentForm->Capabilities();
    Saveas1->setEnabled(c.SaveAs);
    ExportPlot1->setEnabled(c.Export);
    Undo1->setEnabled(UndoTarget() != nullptr);
    // While a table runs, nothing changes its shape or values: the runs' record holds the rows as they
    // were given to the runs.
    const auto* table = qobject_cast<const TTableForm*>(AppState().CurrentForm.data());
    const bool tableFixed = table && AppState().TableRunning;
    Cut1->setEnabled(c.Cut && !tableFixed);
    Copy1->setEnabled(c.Copy);
    Paste1->setEnabled(c.Paste && !tableFixed);
    Find1->setEnabled(c.Find);
    Replace1->setEnabled(c.Replace);
    SearchAgain1->setEnabled(c.SearchAgain);
    NewTable1->setEnabled(c.Calculate && !AppState().TableRunning);
    Calculate1->setEnabled(c.Calculate);
    CompileModule1->setEnabled(c.Compile);
    RunTable1->setEnabled(c.RunTable || AppState().TableRunning);
    for (QAction* a : {AlterTable1, InsertDeleteRuns1, InsertDeleteVars1})
        a->setEnabled(c.AlterTable && !AppState().TableRunning);
    RunFailedRows1->setEnabled(table && !table->FailedRuns().empty() && !AppState().TableRunning);
    // The result commands: the table window current and no table running.
    for (QAction* a : {ResultQuantities1, CollectResults1, PlotResult1, OverlayColumn1})
        a->setEnabled(table && !AppState().TableRunning);
    ModifyPlot1->setEnabled(c.ModifyPlot);
    OverlayPlot1->setEnabled(c.OverlayPlot);
    // The view commands: a plot window active.
    auto* plot = qobject_cast<TPlotForm*>(AppState().CurrentForm.data());
    for (QAction* a : {ZoomMode1, PanMode1, ResetZoom1})
        a->setEnabled(plot != nullptr);
    ZoomMode1->setChecked(plot && plot->MouseMode() == TPlotMouseMode::Zoom);
    PanMode1->setChecked(plot && plot->MouseMode() == TPlotMouseMode::Pan);
    ZoomBack1->setEnabled(plot && plot->CanZoomBack());
    ZoomForward1->setEnabled(plot && plot->CanZoomForward());
    ApplyView1->setEnabled(plot && plot->Zoomed());
    const QSignalBlocker block(FollowData1);
    FollowData1->setEnabled(plot && (plot->Follow().Following() || plot->Follow().FollowData()));
    FollowData1->setChecked(plot && plot->Follow().FollowData());
}

void TDORVANELFORM::Plot1Click() {
    bool found = false;
    if (!CurrentDeckName.isEmpty()) {
        // Any letter case, ordinary files only; "KALMOS.OUT" counts here.
        const QDir deckDir = QFileInfo(CurrentDeckName).absoluteDir();
        found = !deckDir.entryList({QStringLiteral("*.PLT")}, QDir::Files).isEmpty() ||
                !deckDir.entryList({QStringLiteral("*.O*")}, QDir::Files).isEmpty();
    }
    NewPlot1->setEnabled(found);
}

void TDORVANELFORM::Undo1Click() {
    if (TDocumentWindow* target = UndoTarget())
        target->EditUndo();
}

void TDORVANELFORM::Cut1Click() {
    if (!AppState().CurrentForm)
        return;
    if (AppState().CurrentForm->Capabilities().Cut)
        AppState().CurrentForm->EditCut();
    UpdateMenu();
}

void TDORVANELFORM::Copy1Click() {
    if (CapabilitiesOf(AppState().CurrentForm).Copy)
        AppState().CurrentForm->EditCopy();
}

void TDORVANELFORM::Paste1Click() {
    if (!AppState().CurrentForm)
        return;
    if (AppState().CurrentForm->Capabilities().Paste)
        AppState().CurrentForm->EditPaste();
    UpdateMenu();
}

void TDORVANELFORM::Find1Click() {
    if (!AppState().CurrentForm)
        return;
    if (AppState().CurrentForm->Capabilities().Find)
        AppState().CurrentForm->ShowFind();
    LastSearchWasFind = true;
    LastSearchWasReplace = false;
    UpdateMenu();
}

void TDORVANELFORM::Replace1Click() {
    if (!CapabilitiesOf(AppState().CurrentForm).Replace)
        return;
    AppState().CurrentForm->ShowReplace();
    LastSearchWasFind = false;
    LastSearchWasReplace = true;
    UpdateMenu();
}

void TDORVANELFORM::SearchAgain1Click() {
    const TWindowCapabilities c = CapabilitiesOf(AppState().CurrentForm);
    if (c.SearchAgain) {
        if (!c.Replace) {
            // A window without a replace dialog repeats its find whichever dialog was used last.
            AppState().CurrentForm->RepeatFind();
        } else {
            if (LastSearchWasFind)
                AppState().CurrentForm->RepeatFind();
            if (LastSearchWasReplace)
                AppState().CurrentForm->RepeatReplace();
        }
    }
    UpdateMenu();
}

} // namespace bramoli
