// New, Save and Save as of the document windows. Each window saves itself; what it takes comes from its
// Capabilities and the save dialog's rows from the file-kind table.
#include "mervol.h"

#include "editform.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "shellglobals.h"

#include <QAction>

namespace bramoli {

void TDORVANELFORM::New1Click() {
    auto* editor = new TEditForm();
    AddDocumentWindow(editor);
    UpdateMenu();
}

void TDORVANELFORM::Save1Click() {
    for (TDocumentWindow* w : DocumentWindows()) {
        if (auto* form = qobject_cast<TQUIVARForm*>(w)) {
            SaveFormWindow(form);
            continue;
        }
        if (!w->Capabilities().Save)
            continue;
        if (!w->FileName().isEmpty())
            w->Save();
        else
            SaveWithDialog(w, w->windowTitle());
    }
    UpdateMenu();
}

bool TDORVANELFORM::SaveWithDialog(TDocumentWindow* window, const QString& caption) {
    FileDialogRequest request;
    request.Title = QStringLiteral("Saving window ") + caption;
    request.Filter = FromStd(SaveFilter());
    const std::string ext = window->Capabilities().DefaultExt;
    if (!ext.empty())
        request.FileName = QStringLiteral("*") + FromStd(ext);
    const auto chosen = ThePlatform().SaveFileDialog(request);
    if (!chosen)
        return false;
    if (auto* form = qobject_cast<TQUIVARForm*>(window)) {
        // The window takes the name only when its source was written under it.
        const QString oldName = form->FileName();
        form->SetFileName(chosen->FileName);
        if (SaveFormSource(form)) {
            form->setWindowTitle(chosen->FileName);
            return true;
        }
        form->SetFileName(oldName);
        return false;
    }
    return window->SaveAs(chosen->FileName);
}

void TDORVANELFORM::Saveas1Click() {
    TDocumentWindow* w = AppState().CurrentForm;
    if (!w)
        return;
    const TWindowCapabilities c = w->Capabilities();
    if (!c.SaveAs)
        return;
    auto* form = qobject_cast<TQUIVARForm*>(w);
    // A form window proposes its own document and saves nothing while its focused field is wrong.
    if (form && !form->CheckactiveInput())
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Save as");
    request.Filter = FromStd(SaveFilter());
    switch (c.SaveAsName) {
    case TSaveAsName::OwnFileName:
        request.FileName = w->FileName();
        break;
    case TSaveAsName::DeckName:
        request.FileName = form ? form->FileName() : CurrentDeckName;
        break;
    case TSaveAsName::PlotFileName:
        // The deck's plot file under the plot file extension: saving a plot under the engine's ".PLT"
        // name would overwrite the engine's output with the plot.
        request.FileName = PlotFileName.isEmpty()
                               ? QString()
                               : FromStd(UpToLastDot(ToStd(PlotFileName))) + QStringLiteral(".DVP");
        break;
    case TSaveAsName::Caption:
        request.FileName = w->windowTitle();
        break;
    case TSaveAsName::None:
        break;
    }
    if (const int row = SaveRowFor(ToStd(request.FileName))) {
        const TSaveRow& r = SaveRows()[static_cast<std::size_t>(row - 1)];
        request.FilterIndex = row;
        request.DefaultExt = QString::fromLatin1(r.Ext).mid(1);
        // The kind stays changed even when the dialog is cancelled. A window that cannot be of the
        // row's kind (a text editor proposed under ".QVD") keeps its own, and a form window's kind
        // follows the page it shows.
        if (!form && r.Kind != kindNone && r.Kind != w->Kind() && w->TakesKind(r.Kind))
            w->SetKind(r.Kind);
    }
    const auto chosen = ThePlatform().SaveFileDialog(request);
    if (chosen) {
        const QString name = chosen->FileName;
        if (form) {
            SaveFormAs(form, name);
            UpdateMenu();
            return;
        }
        const WindowKind kind = w->Kind();
        if (kind == kindTextEditor && EditorKindFor(ToStd(name)) == kindDeckEditor)
            w->SetKind(kindDeckEditor);
        // A failed write has been reported; the window, the Windows menu and the current deck keep
        // the old name.
        if (!w->SaveAs(name)) {
            w->SetKind(kind);
            UpdateMenu();
            return;
        }
        if (c.HoldsDeck) {
            Input1->setText(QStringLiteral("Input ") + name);
            CurrentDeckName = name;
        }
    }
    UpdateMenu();
}

void TDORVANELFORM::ExportPlot1Click() {
    TDocumentWindow* w = AppState().CurrentForm;
    if (w && w->Capabilities().Export)
        w->Export();
    UpdateMenu();
}

} // namespace bramoli
