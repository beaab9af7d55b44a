// The Plot menu: new plots and overlays through the plot setup dialog, and the modify dialog for a plot
// window.
#include "mervol.h"

#include "appstate.h"
#include "modplot.h"
#include "platform.h"
#include "plotform.h"
#include "plotsetup.h"

#include <QMdiSubWindow>

#include <utility>

namespace bramoli {

TPlotSetup* TDORVANELFORM::PlotSetup() {
    if (!PlotSetupDlg)
        PlotSetupDlg = new TPlotSetup(this);
    return PlotSetupDlg;
}

void TDORVANELFORM::ShowPlotWindow(TPlotForm* plot) {
    QMdiSubWindow* sub = AddDocumentWindow(plot, false);
    // A plot window opens at its own size, not at the size of the frame.
    sub->resize(sub->sizeHint());
    ShowDocumentWindow(sub);
}

TPlotForm* TDORVANELFORM::MakePlotWindow(TPlotDocument&& doc) {
    auto* plot = new TPlotForm();
    plot->SetDocument(std::move(doc));
    ShowPlotWindow(plot);
    return plot;
}

void TDORVANELFORM::NewPlot1Click() {
    TPlotSetup* setup = PlotSetup();
    setup->MakePlotWindow = [this](TPlotDocument&& doc) { MakePlotWindow(std::move(doc)); };
    setup->OverlayDone = nullptr;
    setup->StartNewPlot(CurrentDeckName);
    setup->exec();
    UpdateMenu();
}

void TDORVANELFORM::OverlayPlot1Click() {
    // The plot window made last; with more than one, two beeps say that the choice was not the user's.
    TPlotForm* target = nullptr;
    int plots = 0;
    for (TDocumentWindow* w : DocumentWindows())
        if (auto* plot = qobject_cast<TPlotForm*>(w); plot && w->Kind() == kindPlot) {
            target = plot;
            ++plots;
        }
    if (!target)
        return;
    if (plots > 1) {
        Beep();
        Beep();
    }
    TPlotSetup* setup = PlotSetup();
    setup->MakePlotWindow = nullptr;
    setup->OverlayDone = [target] { target->RecordChanged(); };
    setup->StartOverlay(PlotFileName, target->Document());
    setup->exec();
    UpdateMenu();
}

namespace {

TPlotForm* ActivePlot() {
    return qobject_cast<TPlotForm*>(AppState().CurrentForm);
}

} // namespace

void TDORVANELFORM::ZoomMode1Click() {
    if (TPlotForm* plot = ActivePlot())
        plot->SetMouseMode(ZoomMode1->isChecked() ? TPlotMouseMode::Zoom : TPlotMouseMode::Normal);
    UpdateMenu();
}

void TDORVANELFORM::PanMode1Click() {
    if (TPlotForm* plot = ActivePlot())
        plot->SetMouseMode(PanMode1->isChecked() ? TPlotMouseMode::Pan : TPlotMouseMode::Normal);
    UpdateMenu();
}

void TDORVANELFORM::ZoomBack1Click() {
    if (TPlotForm* plot = ActivePlot())
        plot->ZoomBack();
}

void TDORVANELFORM::ZoomForward1Click() {
    if (TPlotForm* plot = ActivePlot())
        plot->ZoomForward();
}

void TDORVANELFORM::ResetZoom1Click() {
    if (TPlotForm* plot = ActivePlot())
        plot->ResetZoom();
}

void TDORVANELFORM::ApplyView1Click() {
    if (TPlotForm* plot = ActivePlot())
        plot->ApplyViewToLimits();
    UpdateMenu();
}

void TDORVANELFORM::LinkXAxes1Click() {
    if (TPlotForm* plot = ActivePlot())
        PlotViewChanged(plot);
}

void TDORVANELFORM::PlotViewChanged(TPlotForm* source) {
    if (LinkXAxes1->isChecked())
        for (TDocumentWindow* w : DocumentWindows())
            if (auto* plot = qobject_cast<TPlotForm*>(w); plot && plot != source)
                plot->ShowX(source->View().XMin, source->View().XMax);
    UpdateMenu();
}

void TDORVANELFORM::ModifyPlot1Click() {
    if (auto* plot = qobject_cast<TPlotForm*>(AppState().CurrentForm))
        ModifyPlot(plot);
}

void TDORVANELFORM::ModifyPlot(TPlotForm* plot) {
    TModPlot dialog(plot->Document(), this);
    const int result = dialog.exec();
    if (dialog.ClosesPlot()) {
        // Released without its close question, once the event that opened the dialog (the plot's own
        // double click) has returned.
        if (AppState().CurrentForm == plot)
            AppState().CurrentForm = nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(plot->parentWidget())) {
            sub->hide();
            sub->deleteLater();
        } else {
            plot->deleteLater();
        }
    } else if (result == QDialog::Accepted || dialog.LineDeleted()) {
        plot->RecordChanged();
    }
    UpdateMenu();
}

} // namespace bramoli
